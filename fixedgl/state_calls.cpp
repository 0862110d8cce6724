// The state calls: switches, the light and material, fog, texture environment and coordinate
// generation kept by the layer for its programs; blending, depth, culling, masks, scissor and
// viewport passed on to ES; and the attribute stack over both.
#include <algorithm>
#include <cmath>

#include "fixedgl/context.h"
#include "fixedgl/es.h"

namespace {

// The layer's own switch for a capability, or null for one that ES keeps.
bool* LayerSwitch(FixedState& s, GLenum cap) {
  switch (cap) {
    case GL_LIGHTING: return &s.lighting;
    case GL_LIGHT0: return &s.light0.enabled;
    case GL_COLOR_MATERIAL: return &s.colorMaterial;
    case GL_NORMALIZE: return &s.normalize;
    case GL_FOG: return &s.fog;
    case GL_TEXTURE_2D: return &s.texture2d;
    case GL_TEXTURE_GEN_S: return &s.genS;
    case GL_TEXTURE_GEN_T: return &s.genT;
    case GL_DEPTH_TEST: return &s.depthTest;
    default: return nullptr;
  }
}

// Capabilities that ES keeps but the layer also records, so that glIsEnabled can answer from the
// record instead of asking ES; any capability not listed here or in LayerSwitch gets no answer
// from glIsEnabled.
bool* EsSwitch(FixedContext& c, GLenum cap) {
  switch (cap) {
    case GL_BLEND: return &c.blend;
    case GL_CULL_FACE: return &c.cull;
    case GL_SCISSOR_TEST: return &c.scissor;
    default: return nullptr;
  }
}

// When BeginStateCall refuses the call, nothing changes, neither the layer's record nor ES. A
// layer switch only changes the state the programs are chosen from, so it is not passed on to ES,
// except for the depth test.
void SetCapability(GLenum cap, bool on, const char* call) {
  FixedContext& c = Current();
  if (!BeginStateCall(c, call)) return;
  if (bool* layer = LayerSwitch(c.s, cap)) {
    *layer = on;
    // Depth testing is done by ES, so this one layer switch is sent to ES as well; it is kept in
    // FixedState so that glPopAttrib can put it back.
    if (cap == GL_DEPTH_TEST) (on ? es.Enable : es.Disable)(cap);
    return;
  }
  // Any other capability is ES's to take or refuse: one that only desktop GL has raises
  // GL_INVALID_ENUM there, which the checking build reports naming the call.
  if (bool* mirrored = EsSwitch(c, cap)) *mirrored = on;
  (on ? es.Enable : es.Disable)(cap);
}

// Reads exactly four floats, so every caller's params must hold at least four.
void Copy4(const GLfloat* from, float* to) { std::copy(from, from + 4, to); }

// Sends every ES setting that Restore may have changed, whatever the popped mask was; a group that
// was not restored still holds its current value, so sending it again leaves ES as it was.
void ApplyMirroredEs(const FixedState& s) {
  (s.depthTest ? es.Enable : es.Disable)(GL_DEPTH_TEST);
  es.DepthFunc(s.depthFunc);
  es.ClearDepthf(s.clearDepth);
  es.Viewport(s.viewport[0], s.viewport[1], s.viewport[2], s.viewport[3]);
}

// The groups glPushAttrib accepts; a mask with any other bit is refused whole and nothing is
// pushed.
constexpr GLbitfield SavedGroups = GL_CURRENT_BIT | GL_POLYGON_STIPPLE_BIT | GL_PIXEL_MODE_BIT | GL_LIGHTING_BIT |
                                   GL_DEPTH_BUFFER_BIT | GL_ACCUM_BUFFER_BIT | GL_VIEWPORT_BIT | GL_LIST_BIT;

// Puts back the groups of the mask from a saved state; the groups with nothing the layer
// offers (stipple, pixel modes, accumulation) have nothing to put back.
void Restore(FixedState& s, const FixedState& saved, GLbitfield mask) {
  // The current group includes the raster position, its colour and its validity, so a bitmap drawn
  // after the pop lands where it would have before the push.
  if (mask & GL_CURRENT_BIT) {
    std::copy(saved.color, saved.color + 4, s.color);
    std::copy(saved.normal, saved.normal + 3, s.normal);
    std::copy(saved.tex, saved.tex + 2, s.tex);
    std::copy(saved.rasterPos, saved.rasterPos + 4, s.rasterPos);
    std::copy(saved.rasterColor, saved.rasterColor + 4, s.rasterColor);
    s.rasterValid = saved.rasterValid;
  }
  // The shade model is restored with the lighting group, and only the one light the layer offers.
  if (mask & GL_LIGHTING_BIT) {
    s.lighting = saved.lighting;
    s.colorMaterial = saved.colorMaterial;
    s.flat = saved.flat;
    s.light0 = saved.light0;
    s.material = saved.material;
    std::copy(saved.modelAmbient, saved.modelAmbient + 4, s.modelAmbient);
  }
  if (mask & GL_DEPTH_BUFFER_BIT) {
    s.depthTest = saved.depthTest;
    s.depthFunc = saved.depthFunc;
    s.clearDepth = saved.clearDepth;
  }
  if (mask & GL_VIEWPORT_BIT) std::copy(saved.viewport, saved.viewport + 4, s.viewport);
  if (mask & GL_LIST_BIT) s.listBase = saved.listBase;
}

}  // namespace

extern "C" {

void glEnable(GLenum cap) { SetCapability(cap, true, "glEnable"); }
void glDisable(GLenum cap) { SetCapability(cap, false, "glDisable"); }

// Answers from the layer's records and never from ES, and without BeginStateCall, so a query does
// not end the batch.
GLboolean glIsEnabled(GLenum cap) {
  FixedContext& c = Current();
  if (bool* layer = LayerSwitch(c.s, cap)) return *layer;
  if (bool* mirrored = EsSwitch(c, cap)) return *mirrored;
  Unsupported("glIsEnabled", cap);
  return GL_FALSE;
}

void glLightfv(GLenum light, GLenum pname, const GLfloat* params) {
  FixedContext& c = Current();
  if (!BeginStateCall(c, "glLightfv")) return;
  if (light != GL_LIGHT0) return Unsupported("glLightfv", light);
  LightState& l = c.s.light0;
  switch (pname) {
    case GL_AMBIENT: return Copy4(params, l.ambient);
    case GL_DIFFUSE: return Copy4(params, l.diffuse);
    case GL_SPECULAR: return Copy4(params, l.specular);
    // Transformed by the modelview current at this call, so later matrix calls do not move the
    // light.
    case GL_POSITION: return Transform(c.modelview.Top(), params, l.position);  // kept in eye coordinates
    default: return Unsupported("glLightfv", pname);
  }
}

void glLightModeli(GLenum pname, GLint param) {
  FixedContext& c = Current();
  if (!BeginStateCall(c, "glLightModeli")) return;
  // Only one-sided lighting is accepted; any other name or value is reported and nothing is
  // stored.
  if (pname != GL_LIGHT_MODEL_TWO_SIDE || param != GL_FALSE) Unsupported("glLightModeli", pname);
}

void glLightModelfv(GLenum pname, const GLfloat* params) {
  FixedContext& c = Current();
  if (!BeginStateCall(c, "glLightModelfv")) return;
  if (pname != GL_LIGHT_MODEL_AMBIENT) return Unsupported("glLightModelfv", pname);
  Copy4(params, c.s.modelAmbient);
}

// One-sided lighting reads only the front material, so a back-only material changes nothing.
void glMaterialfv(GLenum face, GLenum pname, const GLfloat* params) {
  FixedContext& c = Current();
  if (!BeginStateCall(c, "glMaterialfv")) return;
  // Ignored without a report, since only the front material is ever read.
  if (face == GL_BACK) return;
  if (face != GL_FRONT && face != GL_FRONT_AND_BACK) return Unsupported("glMaterialfv", face);
  MaterialState& m = c.s.material;
  switch (pname) {
    case GL_AMBIENT: return Copy4(params, m.ambient);
    case GL_DIFFUSE: return Copy4(params, m.diffuse);
    case GL_SPECULAR: return Copy4(params, m.specular);
    case GL_EMISSION: return Copy4(params, m.emission);
    // Clamped to the range GL allows, so for example 200 becomes 128 and -1 becomes 0.
    case GL_SHININESS: m.shininess = std::clamp(params[0], 0.0f, 128.0f); return;
    case GL_AMBIENT_AND_DIFFUSE:
      Copy4(params, m.ambient);
      Copy4(params, m.diffuse);
      return;
    default: return Unsupported("glMaterialfv", pname);
  }
}

void glMaterialf(GLenum face, GLenum pname, GLfloat param) {
  // Passes the address of the one value; glMaterialfv reads only params[0] for shininess.
  if (pname != GL_SHININESS) return Unsupported("glMaterialf", pname);
  glMaterialfv(face, pname, &param);
}

void glShadeModel(GLenum mode) {
  FixedContext& c = Current();
  if (!BeginStateCall(c, "glShadeModel")) return;
  if (mode != GL_FLAT && mode != GL_SMOOTH) return Unsupported("glShadeModel", mode);
  c.s.flat = mode == GL_FLAT;
}

void glFogf(GLenum pname, GLfloat param) {
  FixedContext& c = Current();
  if (!BeginStateCall(c, "glFogf")) return;
  switch (pname) {
    case GL_FOG_START: c.s.fogStart = param; return;
    case GL_FOG_END: c.s.fogEnd = param; return;
    case GL_FOG_MODE:
      // Linear is the only mode, so there is nothing to store; any other mode arrives as a float
      // and is reported as an integer.
      if (param != GL_LINEAR) Unsupported("glFog mode", static_cast<unsigned>(param));
      return;
    default: return Unsupported("glFogf", pname);
  }
}

// Enum values such as GL_LINEAR are small enough to stay exact as floats, so the mode check in
// glFogf still matches.
void glFogi(GLenum pname, GLint param) { glFogf(pname, static_cast<GLfloat>(param)); }

void glFogfv(GLenum pname, const GLfloat* params) {
  FixedContext& c = Current();
  // Any name other than the colour goes to glFogf, which makes its own BeginStateCall, so each
  // call makes the check only once.
  if (pname != GL_FOG_COLOR) return glFogf(pname, params[0]);
  if (!BeginStateCall(c, "glFogfv")) return;
  Copy4(params, c.s.fogColor);
}

void glTexEnvi(GLenum target, GLenum pname, GLint param) {
  FixedContext& c = Current();
  if (!BeginStateCall(c, "glTexEnvi")) return;
  // Anything but the mode of the one environment, set to modulate or decal, is reported and leaves
  // the mode as it was.
  if (target != GL_TEXTURE_ENV || pname != GL_TEXTURE_ENV_MODE || (param != GL_MODULATE && param != GL_DECAL))
    return Unsupported("glTexEnvi", static_cast<unsigned>(param));
  c.s.envMode = static_cast<GLenum>(param);
}

// Coordinate generation with the initial planes: s and t are x and y of the object or of the
// eye, the same mode for both.
void glTexGeni(GLenum coord, GLenum pname, GLint param) {
  FixedContext& c = Current();
  if (!BeginStateCall(c, "glTexGeni")) return;
  if ((coord != GL_S && coord != GL_T) || pname != GL_TEXTURE_GEN_MODE ||
      (param != GL_OBJECT_LINEAR && param != GL_EYE_LINEAR))
    return Unsupported("glTexGeni", static_cast<unsigned>(param));
  // A single mode serves both coordinates, so setting it for t changes it for s too.
  c.s.genMode = static_cast<GLenum>(param);
}

void glHint(GLenum target, GLenum mode) {
  FixedContext& c = Current();
  if (!BeginStateCall(c, "glHint")) return;
  if (target != GL_PERSPECTIVE_CORRECTION_HINT && target != GL_FOG_HINT) Unsupported("glHint", target);
  (void)mode;  // the programs interpolate in perspective and fog per fragment in any case
}

void glBlendFunc(GLenum sfactor, GLenum dfactor) {
  FixedContext& c = Current();
  if (!BeginStateCall(c, "glBlendFunc")) return;
  es.BlendFunc(sfactor, dfactor);
}

void glDepthFunc(GLenum func) {
  FixedContext& c = Current();
  if (!BeginStateCall(c, "glDepthFunc")) return;
  c.s.depthFunc = func;
  es.DepthFunc(func);
}

void glClearDepth(GLclampd depth) {
  FixedContext& c = Current();
  if (!BeginStateCall(c, "glClearDepth")) return;
  c.s.clearDepth = static_cast<float>(depth);
  es.ClearDepthf(c.s.clearDepth);
}

void glClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
  FixedContext& c = Current();
  if (!BeginStateCall(c, "glClearColor")) return;
  es.ClearColor(red, green, blue, alpha);
}

void glClear(GLbitfield mask) {
  FixedContext& c = Current();
  if (!BeginStateCall(c, "glClear")) return;
  es.Clear(mask);
}

void glColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha) {
  FixedContext& c = Current();
  if (!BeginStateCall(c, "glColorMask")) return;
  // While alphaKeptAtOne is set, alpha writes stay off whatever the caller asks.
  es.ColorMask(red, green, blue, c.alphaKeptAtOne ? GL_FALSE : alpha);
}

void glCullFace(GLenum mode) {
  FixedContext& c = Current();
  if (!BeginStateCall(c, "glCullFace")) return;
  es.CullFace(mode);
}

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  FixedContext& c = Current();
  if (!BeginStateCall(c, "glViewport")) return;
  // Recorded so that glGetIntegerv can answer from the record and glPopAttrib can restore it.
  c.s.viewport[0] = x;
  c.s.viewport[1] = y;
  c.s.viewport[2] = width;
  c.s.viewport[3] = height;
  es.Viewport(x, y, width, height);
}

void glScissor(GLint x, GLint y, GLsizei width, GLsizei height) {
  FixedContext& c = Current();
  if (!BeginStateCall(c, "glScissor")) return;
  es.Scissor(x, y, width, height);
}

void glPointSize(GLfloat size) {
  FixedContext& c = Current();
  if (!BeginStateCall(c, "glPointSize")) return;
  // Only recorded for the programs; nothing is sent to ES.
  c.s.pointSize = size;
}

void glPushAttrib(GLbitfield mask) {
  FixedContext& c = Current();
  if (!BeginStateCall(c, "glPushAttrib")) return;
  if (mask & ~SavedGroups) return Unsupported("glPushAttrib", mask & ~SavedGroups);
  // At most 16 levels; a seventeenth push is reported as an overflow and pushes nothing.
  if (c.attribStack.size() >= 16) return Unsupported("glPushAttrib", GL_STACK_OVERFLOW);
  // The whole state is saved with its mask kept beside it; the two stacks are always pushed and
  // popped together, so they stay the same length.
  c.attribStack.push_back(c.s);
  c.attribMasks.push_back(mask);
}

void glPopAttrib(void) {
  FixedContext& c = Current();
  if (!BeginStateCall(c, "glPopAttrib")) return;
  if (c.attribStack.empty()) return Unsupported("glPopAttrib", GL_STACK_UNDERFLOW);
  // Restores from back() before either stack is popped, since the pop would invalidate that
  // reference.
  Restore(c.s, c.attribStack.back(), c.attribMasks.back());
  c.attribStack.pop_back();
  c.attribMasks.pop_back();
  // The restored state is then sent on to ES.
  ApplyMirroredEs(c.s);
}

void glGetBooleanv(GLenum pname, GLboolean* data) {
  // Only the colour write mask can be queried, and it is read from ES, so it shows the alpha write
  // that alphaKeptAtOne holds off.
  if (pname != GL_COLOR_WRITEMASK) return Unsupported("glGetBooleanv", pname);
  es.GetBooleanv(pname, data);
}

void glGetIntegerv(GLenum pname, GLint* data) {
  FixedContext& c = Current();
  // The viewport comes from the layer's record; any other name goes straight to ES.
  if (pname == GL_VIEWPORT) {
    std::copy(c.s.viewport, c.s.viewport + 4, data);
    return;
  }
  es.GetIntegerv(pname, data);
}

// Returns null when ES provides no GetString entry.
const GLubyte* glGetString(GLenum name) { return es.GetString ? es.GetString(name) : nullptr; }

// Reports no error when ES provides no GetError entry.
GLenum glGetError(void) { return es.GetError ? es.GetError() : GL_NO_ERROR; }

}  // extern "C"

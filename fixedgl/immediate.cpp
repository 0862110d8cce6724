// Immediate mode: glBegin/glEnd vertices are cut into triangles, lines or points as the
// reference driver cuts them and gathered into one batch, drawn from a vertex buffer when the
// state next changes (or a frame is read), with the uniforms of the state it was made under.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "fixedgl/context.h"
#include "fixedgl/es.h"
#include "fixedgl/programs.h"
#include "fixedgl/reference.h"

namespace {

GLenum BatchModeOf(GLenum mode) {
  switch (mode) {
    case GL_POINTS: return GL_POINTS;
    case GL_LINES: return GL_LINES;
    default: return GL_TRIANGLES;
  }
}

bool Drawable(GLenum mode) {
  switch (mode) {
    case GL_POINTS:
    case GL_LINES:
    case GL_TRIANGLES:
    case GL_TRIANGLE_FAN:
    case GL_QUADS:
    case GL_QUAD_STRIP:
    case GL_POLYGON: return true;
    default: return false;
  }
}

// Under flat shading every vertex of a triangle takes the colour and normal of the one that
// gives the triangle its colour (the provoking vertex).
void Emit(FixedContext& c, const Vertex& a, const Vertex& b, const Vertex& p, const Vertex& provoking) {
  const Vertex* corners[3] = {&a, &b, &p};
  for (const Vertex* v : corners) {
    c.batch.push_back(*v);
    if (c.s.flat) {
      Vertex& last = c.batch.back();
      std::copy(provoking.color, provoking.color + 4, last.color);
      std::copy(provoking.normal, provoking.normal + 3, last.normal);
    }
  }
}

// The triangles of corners from the primitive's vertex `first` on, each taking its colour
// under flat shading from the vertex `provoking`.
void EmitCut(FixedContext& c, const Vertex* v, size_t first, const Corners (&cut)[2], const Vertex& provoking) {
  for (const Corners& t : cut) Emit(c, v[first + t.a], v[first + t.b], v[first + t.c], provoking);
}

// The triangles of each primitive, cut as the reference cuts them (reference.h); flat shading
// takes the colour of the provoking vertex OpenGL names all the same: a quad's last, a
// polygon's first.
void Decompose(FixedContext& c, GLenum mode, const Vertex* v, size_t n, bool quadsAcrossOneThree) {
  switch (mode) {
    case GL_POINTS:
      c.batch.insert(c.batch.end(), v, v + n);
      break;
    case GL_LINES:
      for (size_t i = 0; i + 1 < n; i += 2) {
        c.batch.push_back(v[i]);
        c.batch.push_back(v[i + 1]);
        if (c.s.flat) std::copy(v[i + 1].color, v[i + 1].color + 4, c.batch[c.batch.size() - 2].color);
      }
      break;
    case GL_TRIANGLES:
      for (size_t i = 0; i + 2 < n; i += 3) Emit(c, v[i], v[i + 1], v[i + 2], v[i + 2]);
      break;
    case GL_QUADS:
      for (size_t i = 0; i + 3 < n; i += 4)
        EmitCut(c, v, i, quadsAcrossOneThree ? QuadAlongOneThree : QuadAlongZeroTwo, v[i + 3]);
      break;
    case GL_QUAD_STRIP:
      for (size_t i = 0; i + 3 < n; i += 2) EmitCut(c, v, i, QuadStripStep, v[i + 3]);
      break;
    case GL_TRIANGLE_FAN:
      for (size_t i = 1; i + 1 < n; ++i) Emit(c, v[0], v[i], v[i + 1], v[i + 1]);
      break;
    case GL_POLYGON:
      for (size_t i = 0; i + 2 < n; ++i) {
        const Corners t = PolygonStep(static_cast<int>(i));
        Emit(c, v[t.a], v[t.b], v[t.c], v[0]);
      }
      break;
  }
}

void Product(const float a[4], const float b[4], float out[4]) {
  for (int i = 0; i < 4; ++i) out[i] = a[i] * b[i];
}

void Normalized3(const float in[3], float out[3]) {
  const float length = std::sqrt(in[0] * in[0] + in[1] * in[1] + in[2] * in[2]);
  for (int i = 0; i < 3; ++i) out[i] = length > 0 ? in[i] / length : 0;
}

void SetLighting(const FixedState& s, const Program& p) {
  const MaterialState& m = s.material;
  const LightState& l = s.light0;
  const float none[4] = {0, 0, 0, 0};
  const float* lightAmbient = l.enabled ? l.ambient : none;
  const float* lightDiffuse = l.enabled ? l.diffuse : none;
  const float* lightSpecular = l.enabled ? l.specular : none;
  float scene[4], ambient[4], diffuse[4], specular[4];
  Product(s.modelAmbient, m.ambient, scene);
  for (int i = 0; i < 3; ++i) scene[i] += m.emission[i];
  Product(lightAmbient, m.ambient, ambient);
  Product(lightDiffuse, m.diffuse, diffuse);
  diffuse[3] = m.diffuse[3];
  Product(lightSpecular, m.specular, specular);
  es.Uniform4fv(p.scene, 1, scene);
  es.Uniform4fv(p.ambientProduct, 1, ambient);
  es.Uniform4fv(p.diffuseProduct, 1, diffuse);
  es.Uniform4fv(p.specularProduct, 1, specular);
  es.Uniform4fv(p.modelAmbient, 1, s.modelAmbient);
  es.Uniform4fv(p.emission, 1, m.emission);
  es.Uniform4fv(p.lightAmbient, 1, lightAmbient);
  es.Uniform4fv(p.lightDiffuse, 1, lightDiffuse);
  es.Uniform1f(p.shininess, m.shininess);
  if (l.position[3] != 0) {
    es.Uniform4fv(p.lightPosition, 1, l.position);
    return;
  }
  // A directional light: its direction and the half vector toward a viewer at infinity.
  float direction[4] = {0, 0, 0, 0}, half[3];
  Normalized3(l.position, direction);
  const float sum[3] = {direction[0], direction[1], direction[2] + 1};
  Normalized3(sum, half);
  es.Uniform4fv(p.lightPosition, 1, direction);
  es.Uniform3fv(p.halfVector, 1, half);
}

void SetUniforms(FixedContext& c, const Program& p, uint32_t key) {
  const FixedState& s = c.s;
  const float viewport[4] = {static_cast<float>(s.viewport[0]), static_cast<float>(s.viewport[1]),
                             static_cast<float>(s.viewport[2]), static_cast<float>(s.viewport[3])};
  if (key & (variant::BitmapText | variant::Points)) es.Uniform4fv(p.viewport, 1, viewport);
  if (key & variant::BitmapText) return;
  const Mat4& modelview = c.modelview.Top();
  const Mat4 mvp = Multiply(c.projection.Top(), modelview);
  es.UniformMatrix4fv(p.mvp, 1, GL_FALSE, mvp.m);
  es.UniformMatrix4fv(p.modelview, 1, GL_FALSE, modelview.m);
  if (key & variant::Lit) {
    const auto normals = NormalMatrix(modelview);
    es.UniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, normals.data());
    SetLighting(s, p);
  }
  if (key & variant::Fogged) {
    const float range = s.fogEnd - s.fogStart;
    es.Uniform4fv(p.fogColor, 1, s.fogColor);
    es.Uniform2f(p.fogParams, -1.0f / range, s.fogEnd / range);
  }
  if (key & variant::CurrentColor) {
    // Every vertex of such a batch has the colour current when it was gathered.
    float color[4];
    for (int i = 0; i < 4; ++i) color[i] = std::clamp(c.batch.front().color[i], 0.0f, 1.0f);
    es.Uniform4fv(p.color, 1, color);
  }
  // Points that are not smoothed are squares of a whole number of pixels.
  if (key & variant::Points) es.Uniform1f(p.pointSize, std::max(1.0f, std::floor(s.pointSize + 0.5f)));
}

void SetAttributes() {
  const auto slot = [](GLuint index, GLint size, size_t offset) {
    es.EnableVertexAttribArray(index);
    es.VertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offset));
  };
  slot(PositionSlot, 3, offsetof(Vertex, pos));
  slot(ColorSlot, 4, offsetof(Vertex, color));
  slot(NormalSlot, 3, offsetof(Vertex, normal));
  slot(TexSlot, 2, offsetof(Vertex, tex));  // read as (s, t, 0, 1)
}

Vertex CurrentVertex(const FixedContext& c, float x, float y, float z) {
  Vertex v;
  v.pos[0] = x;
  v.pos[1] = y;
  v.pos[2] = z;
  std::copy(c.s.color, c.s.color + 4, v.color);
  std::copy(c.s.normal, c.s.normal + 3, v.normal);
  v.tex[0] = c.s.tex[0];
  v.tex[1] = c.s.tex[1];
  return v;
}

}  // namespace

namespace {

// Draws the batch with the program and uniforms of the state it was gathered under.
void DrawBatch(FixedContext& c) {
  const uint32_t key = ProgramKey(c, c.batchMode, c.batchBitmap);
  const Program& program = ProgramFor(c, key);
  if (!program.name) return;
  if (c.usedProgram != program.name) es.UseProgram(program.name);
  c.usedProgram = program.name;
  SetUniforms(c, program, key);
  // Nothing else binds an array buffer, so the buffer and the attribute layout are set once.
  if (!c.attributesSet) {
    es.BindBuffer(GL_ARRAY_BUFFER, c.vertexBuffer);
    SetAttributes();
    c.attributesSet = true;
  }
  es.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(c.batch.size() * sizeof(Vertex)), c.batch.data(),
                GL_STREAM_DRAW);
  if (c.batchBitmap) es.BindTexture(GL_TEXTURE_2D, c.atlas);
  es.DrawArrays(c.batchMode, 0, static_cast<GLsizei>(c.batch.size()));
  if (c.batchBitmap) es.BindTexture(GL_TEXTURE_2D, c.boundTexture);
}

}  // namespace

void FlushBatch(FixedContext& c) {
  if (!c.batch.empty() && HaveCurrent()) DrawBatch(c);
  c.batch.clear();
  c.batchMode = 0;
  c.batchBitmap = false;
  // What is gathered next is another draw: a run of quads of its own, and vertices that take
  // the current colour until one is given inside glBegin.
  c.quadRunOpen = false;
  c.colorPerVertex = false;
}

// Starts or continues the batch for vertices of this kind.
void JoinBatch(FixedContext& c, GLenum batchMode, bool bitmap) {
  if (!c.batch.empty() && (c.batchMode != batchMode || c.batchBitmap != bitmap)) {
    // Another kind of primitive changes no state: the vertices keep their colours.
    const bool colorPerVertex = c.colorPerVertex;
    FlushBatch(c);
    c.colorPerVertex = colorPerVertex;
  }
  c.batchMode = batchMode;
  c.batchBitmap = bitmap;
}

void AddBitmapQuad(FixedContext& c, const Vertex corners[4]) {
  JoinBatch(c, GL_TRIANGLES, true);
  Decompose(c, GL_QUADS, corners, 4, c.callDepth > 0);
}

extern "C" {

void glBegin(GLenum mode) {
  FixedContext& c = Current();
  if (c.compiling) {
    c.recording.push_back({Op::Begin, mode, {}});
    return;
  }
  if (c.inBegin || !Drawable(mode)) {
    Unsupported("glBegin", mode);
    return;
  }
  c.inBegin = true;
  c.beginMode = mode;
  c.primitive.clear();
}

void glEnd(void) {
  FixedContext& c = Current();
  if (c.compiling) {
    c.recording.push_back({Op::End, 0, {}});
    return;
  }
  if (!c.inBegin) {
    Unsupported("glEnd", 0);
    return;
  }
  c.inBegin = false;
  JoinBatch(c, BatchModeOf(c.beginMode), false);
  const bool quads = c.beginMode == GL_QUADS;
  const bool acrossOneThree = quads && QuadsAcrossOneThree(c);
  if (!quads) c.quadRunOpen = false;
  Decompose(c, c.beginMode, c.primitive.data(), c.primitive.size(), acrossOneThree);
}

void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
  FixedContext& c = Current();
  if (c.compiling) {
    c.recording.push_back({Op::Vertex, 0, {x, y, z, 1}});
    return;
  }
  if (c.inBegin) c.primitive.push_back(CurrentVertex(c, x, y, z));
}

void glVertex2f(GLfloat x, GLfloat y) { glVertex3f(x, y, 0); }
void glVertex3fv(const GLfloat* v) { glVertex3f(v[0], v[1], v[2]); }

void glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
  FixedContext& c = Current();
  if (c.compiling) {
    c.recording.push_back({Op::Color, 0, {red, green, blue, alpha}});
    return;
  }
  const bool changes = red != c.s.color[0] || green != c.s.color[1] || blue != c.s.color[2] || alpha != c.s.color[3];
  if (ColourEndsTheDraw(c, changes)) FlushBatch(c);
  if (c.inBegin) c.colorPerVertex = true;
  c.s.color[0] = red;
  c.s.color[1] = green;
  c.s.color[2] = blue;
  c.s.color[3] = alpha;
}

void glColor3f(GLfloat red, GLfloat green, GLfloat blue) { glColor4f(red, green, blue, 1); }
void glColor3fv(const GLfloat* v) { glColor4f(v[0], v[1], v[2], 1); }

void glNormal3fv(const GLfloat* v) {
  FixedContext& c = Current();
  if (c.compiling) {
    c.recording.push_back({Op::Normal, 0, {v[0], v[1], v[2], 0}});
    return;
  }
  std::copy(v, v + 3, c.s.normal);
}

void glTexCoord2f(GLfloat s, GLfloat t) {
  FixedContext& c = Current();
  if (c.compiling) {
    c.recording.push_back({Op::TexCoord, 0, {s, t, 0, 1}});
    return;
  }
  c.s.tex[0] = s;
  c.s.tex[1] = t;
}

void glTexCoord2fv(const GLfloat* v) { glTexCoord2f(v[0], v[1]); }

void glFinish(void) {
  FixedContext& c = Current();
  FlushBatch(c);
  es.Finish();
}

void glFlush(void) {
  FixedContext& c = Current();
  FlushBatch(c);
  es.Flush();
}

}  // extern "C"

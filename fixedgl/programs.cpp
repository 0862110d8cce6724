// The GLSL ES 1.00 programs: the vertex stage lights one light per vertex and generates
// texture coordinates as the fixed pipeline does; the fragment stage applies the texture
// environment and linear fog from the eye distance carried per vertex.
#include "fixedgl/programs.h"

#include <cstdio>
#include <string>

#include "fixedgl/es.h"
#include "fixedgl/reference.h"

namespace {

// With MATRIX_ARRAY, each vertex carries the index of its matrices in uniform arrays, so one batch
// can span several modelview changes. BITMAP maps window pixels to clip space through u_viewport
// (origin xy, size zw): in a 640-wide viewport at 0, x=320 gives 320/640*2-1 = 0. COLOR_MATERIAL
// uses the vertex colour in place of the material's ambient and diffuse. Specular is added only
// when the surface faces the light. Under CURRENT_COLOR without lighting, v_color is left unset
// because the fragment stage reads u_color instead.
const char* const VertexSource = R"(
attribute vec3 a_pos;
attribute vec4 a_color;
attribute vec3 a_normal;
attribute vec4 a_tex;  // (s, t, 0, 1) from two components
#ifdef MATRIX_ARRAY
attribute float a_matrix;  // the vertex's row of the batch's matrices
uniform mat4 u_mvp[MATRICES];
uniform mat4 u_modelview[MATRICES];
uniform mat3 u_normalMatrix[MATRICES];
#define MVP u_mvp[int(a_matrix)]
#define MODELVIEW u_modelview[int(a_matrix)]
#define NORMAL_MATRIX u_normalMatrix[int(a_matrix)]
#else
uniform mat4 u_mvp;
uniform mat4 u_modelview;
uniform mat3 u_normalMatrix;
#define MVP u_mvp
#define MODELVIEW u_modelview
#define NORMAL_MATRIX u_normalMatrix
#endif
uniform vec4 u_scene;
uniform vec4 u_ambientProduct;
uniform vec4 u_diffuseProduct;
uniform vec4 u_specularProduct;
uniform vec4 u_lightPosition;
uniform vec3 u_halfVector;
uniform float u_shininess;
uniform vec4 u_modelAmbient;
uniform vec4 u_emission;
uniform vec4 u_lightAmbient;
uniform vec4 u_lightDiffuse;
uniform float u_pointSize;
uniform vec4 u_viewport;
varying vec4 v_color;
varying vec4 v_tex;
varying float v_fog;
void main() {
  vec4 obj = vec4(a_pos, 1.0);
#ifdef BITMAP
  gl_Position = vec4((a_pos.xy - u_viewport.xy) / u_viewport.zw * 2.0 - 1.0, a_pos.z * 2.0 - 1.0, 1.0);
  v_color = a_color;
  v_tex = a_tex;
  v_fog = 0.0;
#else
  gl_Position = MVP * obj;
  vec4 eye = MODELVIEW * obj;
#ifdef LIGHTING
  vec3 n = NORMAL_MATRIX * a_normal;
#ifdef NORMALIZE
  n = normalize(n);
#endif
#ifdef COLOR_MATERIAL
  vec4 scene = u_emission + u_modelAmbient * a_color;
  vec4 ambient = u_lightAmbient * a_color;
  vec4 diffuse = u_lightDiffuse * a_color;
  float alpha = a_color.a;
#else
  vec4 scene = u_scene;
  vec4 ambient = u_ambientProduct;
  vec4 diffuse = u_diffuseProduct;
  float alpha = u_diffuseProduct.a;
#endif
#ifdef POSITIONAL
  vec3 vp = normalize(u_lightPosition.xyz - eye.xyz);
  vec3 h = normalize(vp + vec3(0.0, 0.0, 1.0));
#else
  vec3 vp = u_lightPosition.xyz;
  vec3 h = u_halfVector;
#endif
  float nDotL = dot(n, vp);
  float nDotH = dot(n, h);
  vec3 lit = scene.rgb + ambient.rgb;
  if (nDotL > 0.0) {
    lit += nDotL * diffuse.rgb;
    lit += pow(max(nDotH, 0.0), u_shininess) * u_specularProduct.rgb;
  }
  v_color = clamp(vec4(lit, alpha), 0.0, 1.0);
#elif !defined(CURRENT_COLOR)
  v_color = clamp(a_color, 0.0, 1.0);
#endif
#if defined(GEN_OBJECT)
  v_tex = vec4(a_pos.xy, 0.0, a_tex.w);
#elif defined(GEN_EYE)
  v_tex = vec4(eye.xy, 0.0, a_tex.w);
#elif defined(TEXTURED)
  v_tex = a_tex;
#endif
#ifdef FOG
  v_fog = abs(eye.z);
#endif
#endif
#ifdef POINTS
  gl_PointSize = u_pointSize;
  NUDGE_POINT(gl_Position);
#endif
}
)";

// BITMAP discards texels whose alpha is below one half, so only the glyph's set pixels are drawn.
// DECAL blends towards the texel by its alpha and keeps the fragment's alpha, while the other mode
// multiplies. Fog keeps the colour at f=1 and gives the fog colour at f=0; with params (-0.1,
// 1.5), a distance of 10 gives f=0.5, half and half.
const char* const FragmentSource = R"(
precision highp float;
uniform TEXEL_PRECISION sampler2D u_sampler;
uniform vec4 u_fogColor;
uniform vec2 u_fogParams;
uniform vec4 u_color;
varying vec4 v_color;
varying vec4 v_tex;
varying float v_fog;
void main() {
#ifdef CURRENT_COLOR
  vec4 c = u_color;
#else
  vec4 c = v_color;
#endif
#ifdef BITMAP
  if (texture2D(u_sampler, v_tex.xy).a < 0.5) discard;
#endif
#ifdef TEXTURED
  vec4 t = texture2D(u_sampler, v_tex.xy);
#ifdef DECAL
  c.rgb = mix(c.rgb, t.rgb, t.a);
#else
  c *= t;
#endif
#endif
#ifdef FOG
  float f = clamp(v_fog * u_fogParams.x + u_fogParams.y, 0.0, 1.0);
  c.rgb = mix(u_fogColor.rgb, c.rgb, f);
#endif
  gl_FragColor = c;
}
)";

// Builds one #define per bit set in the key, in table order. For example, Lit|Fogged gives
// "#define LIGHTING\n#define FOG\n".
std::string Defines(uint32_t key) {
  static const struct {
    uint32_t bit;
    const char* name;
  } names[] = {
      {variant::Lit, "LIGHTING"},          {variant::Positional, "POSITIONAL"}, {variant::ColorMaterial, "COLOR_MATERIAL"},
      {variant::Normalize, "NORMALIZE"},   {variant::Textured, "TEXTURED"},     {variant::Decal, "DECAL"},
      {variant::GenObject, "GEN_OBJECT"},  {variant::GenEye, "GEN_EYE"},        {variant::Fogged, "FOG"},
      {variant::Points, "POINTS"},         {variant::BitmapText, "BITMAP"},     {variant::CurrentColor, "CURRENT_COLOR"},
      {variant::MatrixArray, "MATRIX_ARRAY"},
  };
  std::string defines;
  for (const auto& n : names)
    if (key & n.bit) defines += std::string("#define ") + n.name + "\n";
  // The array length comes from MatrixRoom: 10 for lit programs and 14 for unlit ones. It must
  // match the room the batch allows per draw, or the indices would overrun the arrays.
  if (key & variant::MatrixArray) defines += "#define MATRICES " + std::to_string(MatrixRoom(key & variant::Lit)) + "\n";
  return defines;
}

// Each stage: the variant's defines, then the lines the reference's rules give it
// (TEXEL_PRECISION, NUDGE_POINT; reference.h), then the body.
GLuint Compile(GLenum stage, const std::string& defines, const char* body) {
  // A failed compile is only logged, and the shader is still returned. The link that follows then
  // fails and returns a program named 0.
  const GLuint shader = es.CreateShader(stage);
  const char* reference = stage == GL_VERTEX_SHADER ? ReferenceVertexLines : ReferenceFragmentLines;
  // "#version 100" must come first. The defines must precede the reference lines and the body so
  // that every #ifdef in them sees the variant's macros.
  const char* parts[] = {"#version 100\n", defines.c_str(), reference, body};
  es.ShaderSource(shader, 4, parts, nullptr);
  es.CompileShader(shader);
  GLint ok = 0;
  es.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = "";
    es.GetShaderInfoLog(shader, sizeof log, nullptr, log);
    std::fprintf(stderr, "fixedgl: a shader did not compile: %s\n", log);
  }
  return shader;
}

Program Link(uint32_t key) {
  const std::string defines = Defines(key);
  const GLuint vertex = Compile(GL_VERTEX_SHADER, defines, VertexSource);
  const GLuint fragment = Compile(GL_FRAGMENT_SHADER, defines, FragmentSource);
  Program p;
  p.name = es.CreateProgram();
  es.AttachShader(p.name, vertex);
  es.AttachShader(p.name, fragment);
  // Attribute slots are bound before linking, which is when the binding takes effect. This gives
  // every variant the same slots, so one vertex layout serves every program.
  es.BindAttribLocation(p.name, PositionSlot, "a_pos");
  es.BindAttribLocation(p.name, ColorSlot, "a_color");
  es.BindAttribLocation(p.name, NormalSlot, "a_normal");
  es.BindAttribLocation(p.name, TexSlot, "a_tex");
  es.BindAttribLocation(p.name, MatrixSlot, "a_matrix");
  es.LinkProgram(p.name);
  // Deleting after the link only marks the shaders. They stay attached until the program itself is
  // deleted.
  es.DeleteShader(vertex);
  es.DeleteShader(fragment);
  GLint ok = 0;
  es.GetProgramiv(p.name, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = "";
    es.GetProgramInfoLog(p.name, sizeof log, nullptr, log);
    std::fprintf(stderr, "fixedgl: a program did not link: %s\n", log);
    // A failed program is cached under its key with name 0, so the same key is not linked again.
    es.DeleteProgram(p.name);
    p.name = 0;
    return p;
  }
  // Uniforms a variant does not use (u_fogColor without FOG, for example) get location -1, which
  // glUniform* calls ignore.
  const auto at = [&](const char* name) { return es.GetUniformLocation(p.name, name); };
  p.mvp = at("u_mvp");
  p.modelview = at("u_modelview");
  p.normalMatrix = at("u_normalMatrix");
  p.scene = at("u_scene");
  p.ambientProduct = at("u_ambientProduct");
  p.diffuseProduct = at("u_diffuseProduct");
  p.specularProduct = at("u_specularProduct");
  p.lightPosition = at("u_lightPosition");
  p.halfVector = at("u_halfVector");
  p.shininess = at("u_shininess");
  p.modelAmbient = at("u_modelAmbient");
  p.emission = at("u_emission");
  p.lightAmbient = at("u_lightAmbient");
  p.lightDiffuse = at("u_lightDiffuse");
  p.pointSize = at("u_pointSize");
  p.fogColor = at("u_fogColor");
  p.fogParams = at("u_fogParams");
  p.viewport = at("u_viewport");
  p.sampler = at("u_sampler");
  p.color = at("u_color");
  // Setting the sampler requires the program to be current. That is why ProgramFor clears its
  // record of the program in use.
  es.UseProgram(p.name);
  es.Uniform1i(p.sampler, 0);
  return p;
}

}  // namespace

// A bitmap draw ignores all other state. A light counts as positional when its w is not 0. Texture
// generation counts only when texturing is on and both S and T are enabled; for example, lit,
// fogged, untextured triangles give Lit|Fogged.
uint32_t ProgramKey(const FixedContext& c, GLenum batchMode, bool bitmap) {
  const FixedState& s = c.s;
  if (bitmap) return variant::BitmapText;
  uint32_t key = 0;
  if (ColourIsConstant(c)) key |= variant::CurrentColor;
  if (s.lighting) {
    key |= variant::Lit;
    if (s.light0.position[3] != 0) key |= variant::Positional;
    if (s.colorMaterial) key |= variant::ColorMaterial;
    if (s.normalize) key |= variant::Normalize;
  }
  if (s.texture2d) {
    key |= variant::Textured;
    if (s.envMode == GL_DECAL) key |= variant::Decal;
    if (s.genS && s.genT) key |= s.genMode == GL_OBJECT_LINEAR ? variant::GenObject : variant::GenEye;
  }
  if (s.fog) key |= variant::Fogged;
  if (batchMode == GL_POINTS) key |= variant::Points;
  if (c.batch.layout.matrix) key |= variant::MatrixArray;
  return key;
}

// The number of matrices a batch can hold. Lit programs declare a further normal-matrix array per
// entry, which leaves room for fewer.
int MatrixRoom(bool lit) { return lit ? 10 : 14; }

// Programs are linked on first use and kept per key for the context's life. The returned reference
// remains valid as long as the map holds the entry.
const Program& ProgramFor(FixedContext& c, uint32_t key) {
  auto found = c.programs.find(key);
  if (found != c.programs.end()) return found->second;
  c.usedProgram = 0;  // linking made the new program current to set its sampler
  return c.programs.emplace(key, Link(key)).first->second;
}

// Drawing a gathered batch: the program of the state it was made under, its uniforms (the
// matrices of every row of its table among them), its vertices into the one vertex buffer.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "fixedgl/batch.h"
#include "fixedgl/es.h"
#include "fixedgl/programs.h"
#include "fixedgl/reference.h"

namespace {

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

// The matrices of each row of the batch's table: the product for the position, the modelview
// for the eye and the normal matrix for lighting, each worked as for a draw of its own.
void SetMatrices(const Batch& b, const Program& p, bool lit) {
  Mat4 mvp[Batch::MaxMatrices], modelview[Batch::MaxMatrices];
  float normals[Batch::MaxMatrices][9];
  const int rows = b.layout.matrix ? b.matrixCount : 1;
  for (int i = 0; i < rows; ++i) {
    modelview[i] = b.matrices[i].modelview;
    mvp[i] = Multiply(b.matrices[i].projection, modelview[i]);
    if (lit) {
      const auto n = NormalMatrix(modelview[i]);
      std::copy(n.begin(), n.end(), normals[i]);
    }
  }
  es.UniformMatrix4fv(p.mvp, rows, GL_FALSE, mvp[0].m);
  es.UniformMatrix4fv(p.modelview, rows, GL_FALSE, modelview[0].m);
  if (lit) es.UniformMatrix3fv(p.normalMatrix, rows, GL_FALSE, normals[0]);
}

void SetUniforms(FixedContext& c, const Program& p, uint32_t key) {
  const FixedState& s = c.s;
  const float viewport[4] = {static_cast<float>(s.viewport[0]), static_cast<float>(s.viewport[1]),
                             static_cast<float>(s.viewport[2]), static_cast<float>(s.viewport[3])};
  if (key & (variant::BitmapText | variant::Points)) es.Uniform4fv(p.viewport, 1, viewport);
  if (key & variant::BitmapText) return;
  SetMatrices(c.batch, p, key & variant::Lit);
  if (key & variant::Lit) SetLighting(s, p);
  if (key & variant::Fogged) {
    const float range = s.fogEnd - s.fogStart;
    es.Uniform4fv(p.fogColor, 1, s.fogColor);
    es.Uniform2f(p.fogParams, -1.0f / range, s.fogEnd / range);
  }
  if (key & variant::CurrentColor) {
    // Every vertex of such a batch has the colour current when it was gathered.
    float color[4];
    for (int i = 0; i < 4; ++i) color[i] = std::clamp(c.batch.color[i], 0.0f, 1.0f);
    es.Uniform4fv(p.color, 1, color);
  }
  // Points that are not smoothed are squares of a whole number of pixels.
  if (key & variant::Points) es.Uniform1f(p.pointSize, std::max(1.0f, std::floor(s.pointSize + 0.5f)));
}

// The attribute arrays of a layout, one after another in each vertex; an attribute the layout
// leaves out is not read by the program it is drawn with.
void SetAttributes(const VertexLayout& l) {
  const GLsizei stride = static_cast<GLsizei>(l.floats * sizeof(float));
  size_t offset = 0;
  const auto slot = [&](GLuint index, bool on, GLint size) {
    if (!on) return es.DisableVertexAttribArray(index);
    es.EnableVertexAttribArray(index);
    es.VertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
    offset += static_cast<size_t>(size) * sizeof(float);
  };
  slot(PositionSlot, true, 3);
  slot(ColorSlot, l.color, 4);
  slot(NormalSlot, l.normal, 3);
  slot(TexSlot, l.tex, 2);  // read as (s, t, 0, 1)
  slot(MatrixSlot, l.matrix, 1);
}

// The vertices into the one buffer, which keeps its storage and grows only past its size.
void Upload(FixedContext& c, const float* data, size_t bytes) {
  if (bytes > c.bufferBytes) {
    c.bufferBytes = std::max(bytes, 2 * c.bufferBytes);
    es.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(c.bufferBytes), nullptr, GL_STREAM_DRAW);
  }
  es.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace

void DrawBatch(FixedContext& c, size_t vertices) {
  const Batch& b = c.batch;
  const uint32_t key = ProgramKey(c, c.batchMode, c.batchBitmap);
  const Program& program = ProgramFor(c, key);
  if (!program.name) return;
  if (c.usedProgram != program.name) es.UseProgram(program.name);
  c.usedProgram = program.name;
  SetUniforms(c, program, key);
  // Nothing else binds an array buffer, so the buffer is bound once.
  if (!c.attributesSet) es.BindBuffer(GL_ARRAY_BUFFER, c.vertexBuffer);
  if (!c.attributesSet || !(c.boundLayout == b.layout)) SetAttributes(b.layout);
  c.attributesSet = true;
  c.boundLayout = b.layout;
  Upload(c, b.floats.data(), vertices * static_cast<size_t>(b.layout.floats) * sizeof(float));
  if (c.batchBitmap) es.BindTexture(GL_TEXTURE_2D, c.atlas);
  es.DrawArrays(c.batchMode, 0, static_cast<GLsizei>(vertices));
  if (c.batchBitmap) es.BindTexture(GL_TEXTURE_2D, c.boundTexture);
}

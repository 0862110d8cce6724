// The line primitives every scene and every letter is made of: the wire cube, the ring and
// the scatter of a point.
#include "wire_primitives.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zimbrel {

namespace {

const Transform* VertexTransform = nullptr;
bool LinesOpen = false;

// A primitive opens its own run of lines unless one is open already.
void BeginOwnLines() {
  if (!LinesOpen) glBegin(GL_LINES);
}

void EndOwnLines() {
  if (!LinesOpen) glEnd();
}

void Vertex(float x, float y, float z) {
  if (VertexTransform == nullptr) {
    glVertex3f(x, y, z);
    return;
  }
  const float* m = VertexTransform->M;
  glVertex3f(m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
             m[2] * x + m[6] * y + m[10] * z + m[14]);
}

// t := t * other, both column-major.
void Multiply(Transform* t, const float other[16]) {
  Transform product{};
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 4; ++row)
      for (int k = 0; k < 4; ++k) product.M[column * 4 + row] += t->M[k * 4 + row] * other[column * 4 + k];
  *t = product;
}

}  // namespace

Transform IdentityTransform() { return Transform{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}; }

void TransformTranslate(Transform* t, float x, float y, float z) {
  const float translation[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
  Multiply(t, translation);
}

void TransformRotate(Transform* t, float degrees, float x, float y, float z) {
  const float length = std::sqrt(x * x + y * y + z * z);
  // GL leaves the matrix as it is for an axis of no length.
  if (length <= 1.0e-4f) return;
  x /= length;
  y /= length;
  z /= length;
  const float a = static_cast<float>(degrees * std::numbers::pi / 180);
  const float c = std::cos(a), s = std::sin(a), k = 1 - c;
  const float rotation[16] = {
      x * x * k + c,     y * x * k + z * s, x * z * k - y * s, 0,
      x * y * k - z * s, y * y * k + c,     y * z * k + x * s, 0,
      x * z * k + y * s, y * z * k - x * s, z * z * k + c,     0,
      0,                 0,                 0,                 1,
  };
  Multiply(t, rotation);
}

void SetVertexTransform(const Transform* t) { VertexTransform = t; }

ViewVolume CurrentViewVolume() {
  Transform modelview{}, volume{};
  glGetFloatv(GL_MODELVIEW_MATRIX, modelview.M);
  glGetFloatv(GL_PROJECTION_MATRIX, volume.M);
  Multiply(&volume, modelview.M);
  ViewVolume view{};
  std::copy(volume.M, volume.M + 16, view.M);
  // The Frobenius norm of the linear part bounds how much any length can grow.
  float sum = 0;
  for (int column = 0; column < 3; ++column)
    for (int row = 0; row < 3; ++row) sum += volume.M[column * 4 + row] * volume.M[column * 4 + row];
  view.Stretch = std::sqrt(sum);
  return view;
}

bool OutsideView(const ViewVolume& view, float x, float y, float z, float radius) {
  const float* m = view.M;
  const float reach = 1 + radius * view.Stretch;
  const float cx = m[0] * x + m[4] * y + m[8] * z + m[12];
  const float cy = m[1] * x + m[5] * y + m[9] * z + m[13];
  const float cz = m[2] * x + m[6] * y + m[10] * z + m[14];
  return std::fabs(cx) > reach || std::fabs(cy) > reach || std::fabs(cz) > reach;
}

void BeginLines() {
  glBegin(GL_LINES);
  LinesOpen = true;
}

void EndLines() {
  LinesOpen = false;
  glEnd();
}

// The corners are offset on the CPU rather than by a matrix of its own: a matrix change would
// make GL draw every cube on its own, and a letter or a cluster is hundreds of them.
void DrawWireCube(float x, float y, float z, float edge) {
  const float h = edge / 2;
  // The square's corners in drawing order, closed by the first.
  const float corners[5][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}, {-h, -h}};
  BeginOwnLines();
  for (float faceZ : {-h, h}) {
    for (int i = 0; i < 4; ++i) {
      Vertex(x + corners[i][0], y + corners[i][1], z + faceZ);
      Vertex(x + corners[i + 1][0], y + corners[i + 1][1], z + faceZ);
    }
  }
  for (int i = 0; i < 4; ++i) {
    Vertex(x + corners[i][0], y + corners[i][1], z - h);
    Vertex(x + corners[i][0], y + corners[i][1], z + h);
  }
  EndOwnLines();
}

uint16_t RingPoints(uint16_t segments, float cx, float cy, float radius, Point2 points[RingMaxSegments + 1]) {
  // The point list holds RingMaxSegments + 1 points, so a larger count is held to it.
  const uint16_t n = std::min(segments, RingMaxSegments);
  if (n == 0) return 0;
  const float step = 2 * std::numbers::pi_v<float> / n;
  float theta = 0;
  for (int k = 0; k <= n; ++k) {
    theta += step;
    points[k] = Point2{cx + radius * std::cos(theta), cy + radius * std::sin(theta)};
  }
  return n;
}

void DrawRing(uint16_t segments, float cx, float cy, float radius) {
  Point2 points[RingMaxSegments + 1];
  const uint16_t n = RingPoints(segments, cx, cy, radius, points);
  if (n == 0) return;
  BeginOwnLines();
  for (int k = 0; k < n; ++k) {
    Vertex(points[k].X, points[k].Y, 0);
    Vertex(points[k + 1].X, points[k + 1].Y, 0);
  }
  EndOwnLines();
}

Point2 ScatterPoint(Point2 point, float degrees, float radius) {
  const float a = static_cast<float>(degrees * std::numbers::pi / 180);
  return Point2{point.X - radius * std::sin(a), point.Y - radius * std::cos(a)};
}

}  // namespace zimbrel

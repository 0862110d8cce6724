// The line primitives every scene and every letter is made of: the wire cube, the ring and
// the scatter of a point.
#include "all_wire.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zimbrel {

void DrawWireCube(float x, float y, float z, float edge) {
  glPushMatrix();
  glTranslatef(x, y, z);
  const float h = edge / 2;
  // The square's corners in drawing order, closed by the first.
  const float corners[5][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}, {-h, -h}};
  glBegin(GL_LINES);
  for (float faceZ : {-h, h}) {
    for (int i = 0; i < 4; ++i) {
      glVertex3f(corners[i][0], corners[i][1], faceZ);
      glVertex3f(corners[i + 1][0], corners[i + 1][1], faceZ);
    }
  }
  for (int i = 0; i < 4; ++i) {
    glVertex3f(corners[i][0], corners[i][1], -h);
    glVertex3f(corners[i][0], corners[i][1], h);
  }
  glEnd();
  glPopMatrix();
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
  glBegin(GL_LINES);
  for (int k = 0; k < n; ++k) {
    glVertex2f(points[k].X, points[k].Y);
    glVertex2f(points[k + 1].X, points[k + 1].Y);
  }
  glEnd();
}

Point2 ScatterPoint(Point2 point, float degrees, float radius) {
  const float a = static_cast<float>(degrees * std::numbers::pi / 180);
  return Point2{point.X - radius * std::sin(a), point.Y - radius * std::cos(a)};
}

}  // namespace zimbrel

// The GLU calls the shows make: the perspective and look-at matrices, worked in the precision
// GLU works them, and filled quadrics with smooth outward normals drawn through the layer's
// own immediate mode, the same strips and fans with the same vertices as GLU's.
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

#include "fixedgl/context.h"

// Holds no state: the quadric calls ignore their quadric argument, so draw style, normal and
// orientation settings are not kept, and every quadric draws filled with smooth outward normals.
struct GLUquadric {
  int unused;
};

namespace {

constexpr double Pi = 3.14159265358979323846;
// Bounds the stack arrays in gluCylinder and gluSphere. Each array has one entry more, because the
// ring repeats its first angle and a sphere has stacks + 1 rings.
constexpr int MaxDivisions = 128;  // slices or stacks; the shows use at most twenty

// A zero vector is left as it is rather than divided by zero.
void Normalize(float v[3]) {
  const float r = static_cast<float>(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
  if (r == 0) return;
  for (int i = 0; i < 3; ++i) v[i] /= r;
}

// The right-handed cross product a × b.
void Cross(const float a[3], const float b[3], float out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

// Sets the current normal through the layer's own glNormal3fv, which the next glVertex3f takes
// along.
void Normal(float x, float y, float z) {
  const float n[3] = {x, y, z};
  glNormal3fv(n);
}

// Sines and cosines of the slice angles, the first repeated at the end to close the ring.
void Ring(int slices, float* sines, float* cosines) {
  // The angle is worked in double and narrowed to float. Slice 0 lies along +y, since vertices
  // place x at sine and y at cosine. With 4 slices, the sines are 0, 1, 0 and -1, and the cosines
  // are 1, 0, -1 and 0.
  for (int i = 0; i < slices; ++i) {
    const float angle = static_cast<float>(2 * Pi * i / slices);
    sines[i] = static_cast<float>(std::sin(angle));
    cosines[i] = static_cast<float>(std::cos(angle));
  }
  // Reusing slice 0's values lets a strip close exactly on its first vertex, instead of on a
  // cosine of 2π with rounding error.
  sines[slices] = sines[0];
  cosines[slices] = cosines[0];
}

// An over-large count goes to Unsupported with the larger of the two counts. When that returns,
// the quadric is not drawn.
bool Divisible(const char* call, GLint slices, GLint stacks) {
  if (slices <= MaxDivisions && stacks <= MaxDivisions) return true;
  Unsupported(call, static_cast<unsigned>(std::max(slices, stacks)));
  return false;
}

}  // namespace

extern "C" {

GLUquadric* gluNewQuadric(void) { return new GLUquadric{0}; }
void gluDeleteQuadric(GLUquadric* quadric) { delete quadric; }

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
  const double radians = fovy / 2 * Pi / 180;
  const double deltaZ = zFar - zNear;
  const double sine = std::sin(radians);
  // A zero depth range, field of view or aspect would divide by zero, so the matrix is left
  // unchanged.
  if (deltaZ == 0 || sine == 0 || aspect == 0) return;
  const double cotangent = std::cos(radians) / sine;
  // Column-major order. With fovy 90, aspect 1, near 1 and far 3, the cotangent is 1, element 10
  // is -4 / 2 = -2, and element 14 is -2·1·3 / 2 = -3.
  const double m[16] = {cotangent / aspect, 0, 0, 0, 0, cotangent, 0, 0, 0, 0, -(zFar + zNear) / deltaZ, -1,
                        0, 0, -2 * zNear * zFar / deltaZ, 0};
  GLfloat f[16];
  for (int i = 0; i < 16; ++i) f[i] = static_cast<GLfloat>(m[i]);
  glMultMatrixf(f);
}

void gluLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY, GLdouble centerZ,
               GLdouble upX, GLdouble upY, GLdouble upZ) {
  float forward[3] = {static_cast<float>(centerX - eyeX), static_cast<float>(centerY - eyeY),
                      static_cast<float>(centerZ - eyeZ)};
  float up[3] = {static_cast<float>(upX), static_cast<float>(upY), static_cast<float>(upZ)};
  float side[3];
  // Up is not normalised before the cross product. Side is normalised after it, and side × forward
  // is then unit length and perpendicular to both. An up parallel to forward gives a zero side,
  // which Normalize leaves zero.
  Normalize(forward);
  Cross(forward, up, side);
  Normalize(side);
  Cross(side, forward, up);
  // Side, up and -forward fill the rows of the rotation, laid out here in column-major order.
  const GLfloat m[16] = {side[0], up[0], -forward[0], 0, side[1], up[1], -forward[1], 0,
                         side[2], up[2], -forward[2], 0, 0,       0,     0,           1};
  glMultMatrixf(m);
  // The translation multiplies on after the rotation, so vertices are first moved by minus the eye
  // and then rotated.
  glTranslatef(static_cast<float>(-eyeX), static_cast<float>(-eyeY), static_cast<float>(-eyeZ));
}

void gluCylinder(GLUquadric*, GLdouble base, GLdouble top, GLdouble height, GLint slices, GLint stacks) {
  // Bad arguments draw nothing and report nothing.
  if (slices < 2 || stacks < 1 || base < 0 || top < 0 || height < 0) return;
  if (!Divisible("gluCylinder", slices, stacks)) return;
  float sines[MaxDivisions + 1], cosines[MaxDivisions + 1];
  Ring(slices, sines, cosines);
  // With base 1, top 0 and height 1, the length is √2, and both zNormal and xyNormalRatio are
  // about 0.707.
  const float deltaRadius = static_cast<float>(base - top);
  const float length = static_cast<float>(std::sqrt(deltaRadius * deltaRadius + height * height));
  if (length == 0) return;
  const float zNormal = deltaRadius / length;
  const float xyNormalRatio = static_cast<float>(height / length);
  for (int j = 0; j < stacks; ++j) {
    const float zLow = static_cast<float>(j * height / stacks);
    const float zHigh = static_cast<float>((j + 1) * height / stacks);
    // The radius shrinks linearly from base to top, one stack at a time.
    const float radiusLow = static_cast<float>(base - deltaRadius * (static_cast<float>(j) / stacks));
    const float radiusHigh = static_cast<float>(base - deltaRadius * (static_cast<float>(j + 1) / stacks));
    glBegin(GL_QUAD_STRIP);
    for (int i = 0; i <= slices; ++i) {
      // Both vertices of the pair share this normal; it depends only on the slice, not the stack.
      Normal(xyNormalRatio * sines[i], xyNormalRatio * cosines[i], zNormal);
      glVertex3f(radiusLow * sines[i], radiusLow * cosines[i], zLow);
      glVertex3f(radiusHigh * sines[i], radiusHigh * cosines[i], zHigh);
    }
    glEnd();
  }
}

// Fans at the poles and quad strips between, stacks from +z to -z.
void gluSphere(GLUquadric*, GLdouble radius, GLint slices, GLint stacks) {
  if (slices < 2 || stacks < 2 || radius < 0) return;
  if (!Divisible("gluSphere", slices, stacks)) return;
  float sines[MaxDivisions + 1], cosines[MaxDivisions + 1];
  Ring(slices, sines, cosines);
  float ringRadius[MaxDivisions + 1], ringZ[MaxDivisions + 1];
  float normalSine[MaxDivisions + 1], normalCosine[MaxDivisions + 1];
  // Ring j lies at polar angle π·j / stacks from +z. With 2 stacks, the rings lie at z = r, 0 and
  // -r.
  for (int j = 0; j <= stacks; ++j) {
    const float angle = static_cast<float>(Pi * j / stacks);
    normalSine[j] = static_cast<float>(std::sin(angle));
    normalCosine[j] = static_cast<float>(std::cos(angle));
    ringRadius[j] = static_cast<float>(radius * std::sin(angle));
    ringZ[j] = static_cast<float>(radius * std::cos(angle));
  }
  // The poles' radii are forced to zero, since sin π in float leaves a tiny nonzero ring.
  ringRadius[0] = 0;
  ringRadius[stacks] = 0;
  const float r = static_cast<float>(radius);

  glBegin(GL_TRIANGLE_FAN);
  // normalSine[0] is zero, so the top pole's normal is (0, 0, 1) whatever the slice.
  Normal(sines[0] * normalSine[0], cosines[0] * normalSine[0], normalCosine[0]);
  glVertex3f(0, 0, r);
  // Slices run downward here and upward in the other fan, so both caps wind counter-clockwise when
  // seen from outside.
  for (int i = slices; i >= 0; --i) {
    Normal(sines[i] * normalSine[1], cosines[i] * normalSine[1], normalCosine[1]);
    glVertex3f(ringRadius[1] * sines[i], ringRadius[1] * cosines[i], ringZ[1]);
  }
  glEnd();

  const int last = stacks - 1;
  glBegin(GL_TRIANGLE_FAN);
  // The min keeps the index within the sines' slices + 1 entries when stacks exceed slices.
  // normalSine[stacks] is about zero, so the normal is close to (0, 0, -1) either way.
  const int pole = std::min(stacks, slices);
  Normal(sines[pole] * normalSine[stacks], cosines[pole] * normalSine[stacks], normalCosine[stacks]);
  glVertex3f(0, 0, -r);
  for (int i = 0; i <= slices; ++i) {
    Normal(sines[i] * normalSine[last], cosines[i] * normalSine[last], normalCosine[last]);
    glVertex3f(ringRadius[last] * sines[i], ringRadius[last] * cosines[i], ringZ[last]);
  }
  glEnd();

  // Ring j + 1 comes before ring j in each pair. With 2 stacks, last is 1 and no strip is drawn,
  // because the two fans meet at the equator.
  for (int j = 1; j < last; ++j) {
    glBegin(GL_QUAD_STRIP);
    for (int i = 0; i <= slices; ++i) {
      Normal(sines[i] * normalSine[j + 1], cosines[i] * normalSine[j + 1], normalCosine[j + 1]);
      glVertex3f(ringRadius[j + 1] * sines[i], ringRadius[j + 1] * cosines[i], ringZ[j + 1]);
      Normal(sines[i] * normalSine[j], cosines[i] * normalSine[j], normalCosine[j]);
      glVertex3f(ringRadius[j] * sines[i], ringRadius[j] * cosines[i], ringZ[j]);
    }
    glEnd();
  }
}

}  // extern "C"

// Matrix arithmetic in float, in the order the desktop driver does it, so that the same calls
// put vertices on the same pixels through either path.
#include "fixedgl/matrix.h"

#include <cmath>

namespace {

float& At(Mat4& a, int row, int column) { return a.m[column * 4 + row]; }
float At(const Mat4& a, int row, int column) { return a.m[column * 4 + row]; }

}  // namespace

Mat4 Identity() { return Mat4{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}; }

Mat4 Multiply(const Mat4& a, const Mat4& b) {
  Mat4 p;
  for (int i = 0; i < 4; ++i) {
    const float ai0 = At(a, i, 0), ai1 = At(a, i, 1), ai2 = At(a, i, 2), ai3 = At(a, i, 3);
    for (int j = 0; j < 4; ++j)
      At(p, i, j) = ai0 * At(b, 0, j) + ai1 * At(b, 1, j) + ai2 * At(b, 2, j) + ai3 * At(b, 3, j);
  }
  return p;
}

Mat4 Translation(float x, float y, float z) {
  Mat4 t = Identity();
  t.m[12] = x;
  t.m[13] = y;
  t.m[14] = z;
  return t;
}

// A rotation about one axis, in the plane from axis a to axis b (x: y to z, y: z to x, z: x to
// y), turning the other way when the axis points down it.
static Mat4 AxisRotation(int a, int b, float c, float s, bool negative) {
  Mat4 r = Identity();
  At(r, a, a) = c;
  At(r, b, b) = c;
  At(r, a, b) = negative ? s : -s;
  At(r, b, a) = negative ? -s : s;
  return r;
}

// A rotation about one axis is written out exactly (no rounding of a normalised axis); any
// other axis goes through the general formula. The sine and cosine are taken in float of the
// angle rounded to float, and each term is grouped as the desktop driver groups it: a last
// bit of difference here moves texture coordinates enough to change a filtered texel, which
// a picture drawn from the last one carries on and grows.
Mat4 Rotation(float degrees, float x, float y, float z) {
  const float radians = static_cast<float>(degrees * M_PI / 180.0);
  const float s = std::sin(radians);
  const float c = std::cos(radians);
  if (x == 0 && y == 0 && z != 0) return AxisRotation(0, 1, c, s, z < 0);
  if (x == 0 && z == 0 && y != 0) return AxisRotation(2, 0, c, s, y < 0);
  if (y == 0 && z == 0 && x != 0) return AxisRotation(1, 2, c, s, x < 0);
  Mat4 r = Identity();
  const float length = std::sqrt(x * x + y * y + z * z);
  if (length <= 1.0e-4f) return r;
  x /= length;
  y /= length;
  z /= length;
  const float xx = x * x, yy = y * y, zz = z * z, xy = x * y, yz = y * z, zx = z * x;
  const float xs = x * s, ys = y * s, zs = z * s;
  const float oneMinusC = 1.0f - c;
  At(r, 0, 0) = oneMinusC * xx + c;
  At(r, 0, 1) = oneMinusC * xy - zs;
  At(r, 0, 2) = oneMinusC * zx + ys;
  At(r, 1, 0) = oneMinusC * xy + zs;
  At(r, 1, 1) = oneMinusC * yy + c;
  At(r, 1, 2) = oneMinusC * yz - xs;
  At(r, 2, 0) = oneMinusC * zx - ys;
  At(r, 2, 1) = oneMinusC * yz + xs;
  At(r, 2, 2) = oneMinusC * zz + c;
  return r;
}

Mat4 Scaling(float x, float y, float z) {
  Mat4 s = Identity();
  s.m[0] = x;
  s.m[5] = y;
  s.m[10] = z;
  return s;
}

Mat4 OrthoMatrix(float left, float right, float bottom, float top, float nearZ, float farZ) {
  Mat4 o = Identity();
  At(o, 0, 0) = 2.0f / (right - left);
  At(o, 0, 3) = -(right + left) / (right - left);
  At(o, 1, 1) = 2.0f / (top - bottom);
  At(o, 1, 3) = -(top + bottom) / (top - bottom);
  At(o, 2, 2) = -2.0f / (farZ - nearZ);
  At(o, 2, 3) = -(farZ + nearZ) / (farZ - nearZ);
  return o;
}

std::array<float, 9> NormalMatrix(const Mat4& a) {
  // inverse(A) = adjugate / determinant; its transpose has the cofactors in place.
  const float a00 = At(a, 0, 0), a01 = At(a, 0, 1), a02 = At(a, 0, 2);
  const float a10 = At(a, 1, 0), a11 = At(a, 1, 1), a12 = At(a, 1, 2);
  const float a20 = At(a, 2, 0), a21 = At(a, 2, 1), a22 = At(a, 2, 2);
  const float c00 = a11 * a22 - a12 * a21, c01 = a12 * a20 - a10 * a22, c02 = a10 * a21 - a11 * a20;
  const float c10 = a02 * a21 - a01 * a22, c11 = a00 * a22 - a02 * a20, c12 = a01 * a20 - a00 * a21;
  const float c20 = a01 * a12 - a02 * a11, c21 = a02 * a10 - a00 * a12, c22 = a00 * a11 - a01 * a10;
  const float det = a00 * c00 + a01 * c01 + a02 * c02;
  const float inv = det != 0 ? 1.0f / det : 0.0f;
  // Column-major: element (row r, column c) at [c * 3 + r]; (inverse)^T(r, c) = cofactor(r, c) / det.
  return {c00 * inv, c10 * inv, c20 * inv, c01 * inv, c11 * inv, c21 * inv, c02 * inv, c12 * inv, c22 * inv};
}

void Transform(const Mat4& a, const float in[4], float out[4]) {
  for (int r = 0; r < 4; ++r)
    out[r] = At(a, r, 0) * in[0] + At(a, r, 1) * in[1] + At(a, r, 2) * in[2] + At(a, r, 3) * in[3];
}

void ResetStack(MatrixStack* stack) {
  stack->top = 0;
  stack->entries[0] = Identity();
}

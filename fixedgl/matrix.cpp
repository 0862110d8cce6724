// Matrix arithmetic in float for what the OpenGL standard fixes alone: the identity and the
// orthographic matrix, the normal matrix and a vector's transform.
#include "fixedgl/matrix.h"

Mat4 Identity() { return Mat4{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}; }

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

// Column-major 4x4 float matrices and the stacks glMatrixMode chooses between, with the
// products worked in float as the desktop driver works them.
#pragma once

#include <array>

struct Mat4 {
  float m[16];
};

Mat4 Identity();
Mat4 Multiply(const Mat4& a, const Mat4& b);  // a * b
Mat4 Translation(float x, float y, float z);
Mat4 Rotation(float degrees, float x, float y, float z);
Mat4 Scaling(float x, float y, float z);
Mat4 OrthoMatrix(float left, float right, float bottom, float top, float nearZ, float farZ);
// The inverse transpose of the upper 3x3, for normals; column-major 3x3.
std::array<float, 9> NormalMatrix(const Mat4& modelview);
void Transform(const Mat4& a, const float in[4], float out[4]);

struct MatrixStack {
  static constexpr int Depth = 32;
  std::array<Mat4, Depth> entries{};
  int top = 0;
  Mat4& Top() { return entries[top]; }
  const Mat4& Top() const { return entries[top]; }
};

void ResetStack(MatrixStack* stack);

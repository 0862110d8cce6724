// Column-major 4x4 float matrices and the stacks glMatrixMode chooses between; the products
// and rotations, grouped as the reference driver groups them, are in reference.h.
#pragma once

#include <array>

struct Mat4 {
  float m[16];
};

// The element at a row and column.
inline float& At(Mat4& a, int row, int column) { return a.m[column * 4 + row]; }
inline float At(const Mat4& a, int row, int column) { return a.m[column * 4 + row]; }

Mat4 Identity();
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

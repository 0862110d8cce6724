// The rules the layer takes from its reference driver, Mesa 22.3.6's llvmpipe, where the GL
// standard leaves the choice open; reference.h says each rule and the test that pins it.
#include "fixedgl/reference.h"

#include <algorithm>
#include <cmath>

#include "fixedgl/batch.h"

namespace {

// True when a corner of the primitive's whole quads lies outside the clip volume.
bool QuadsLeaveClipVolume(const FixedContext& c, const Vertex* v, size_t n) {
  const Mat4 mvp = Multiply(c.projection.Top(), c.modelview.Top());
  for (size_t i = 0; i < n - n % 4; ++i) {
    const float object[4] = {v[i].pos[0], v[i].pos[1], v[i].pos[2], 1};
    float clip[4];
    Transform(mvp, object, clip);
    for (int axis = 0; axis < 3; ++axis)
      if (clip[axis] > clip[3] || clip[axis] < -clip[3]) return true;
  }
  return false;
}

// Cuts the quads gathered since the run began along the other diagonal: each quad's six
// vertices, cut 0 to 2, give back its corners, which are cut again 1 to 3.
void RecutQuadRun(FixedContext& c) {
  Batch& b = c.batch;
  const size_t floats = static_cast<size_t>(b.layout.floats);
  float corners[4][16];
  for (size_t k = c.quadRunStart; k + 6 <= b.committed; k += 6) {
    const size_t cornerAt[4] = {k, k + 1, k + 2, k + 5};
    for (int i = 0; i < 4; ++i) std::copy_n(BatchVertex(b, cornerAt[i]), floats, corners[i]);
    for (int t = 0; t < 2; ++t) {
      const int cut[3] = {QuadAlongOneThree[t].a, QuadAlongOneThree[t].b, QuadAlongOneThree[t].c};
      for (int i = 0; i < 3; ++i) std::copy_n(corners[cut[i]], floats, BatchVertex(b, k + 3 * t + i));
    }
  }
}

// A rotation about one axis, in the plane from axis a to axis b (x: y to z, y: z to x, z: x to
// y), turning the other way when the axis points down it.
Mat4 AxisRotation(int a, int b, float c, float s, bool negative) {
  Mat4 r = Identity();
  At(r, a, a) = c;
  At(r, b, b) = c;
  At(r, a, b) = negative ? s : -s;
  At(r, b, a) = negative ? -s : s;
  return r;
}

}  // namespace

bool QuadsAcrossOneThree(FixedContext& c) {
  if (c.callDepth > 0) return true;
  if (!c.quadRunOpen) {
    c.quadRunOpen = true;
    c.quadRunClipped = false;
    c.quadRunStart = c.batch.committed;
  }
  if (c.quadRunClipped) return true;
  if (!QuadsLeaveClipVolume(c, c.primitive.data(), c.primitive.size())) return false;
  c.quadRunClipped = true;
  RecutQuadRun(c);
  return true;
}

bool ColourEndsTheDraw(const FixedContext& c, bool colourChanges) {
  if (c.colorPerVertex || !(c.inBegin || (colourChanges && !c.s.lighting))) return false;
  // The reference's draw began at its last matrix call; the batch may hold the draws before
  // it too, and unlit they all read the one colour the batch has, so any of them ends it then.
  const Batch& b = c.batch;
  return c.s.lighting ? b.committed > b.drawStart : b.committed > 0;
}

void MatrixCallEndsTheDraw(FixedContext& c) {
  c.quadRunOpen = false;
  c.batch.matrixMoved = true;
  // Unlit vertices that carry their colours cannot share a program with those of the next
  // draw, which read the current colour as a constant until one is given inside glBegin.
  if (!c.s.lighting && c.colorPerVertex) return FlushBatch(c);
  c.colorPerVertex = false;
  c.batch.drawStart = c.batch.committed;
}

void BeforeListRuns(FixedContext& c) {
  c.quadRunOpen = false;
  if (c.callDepth == 0 && c.colorPerVertex) FlushBatch(c);
}

void AfterListRan(FixedContext& c) {
  if (c.callDepth == 0 && c.colorPerVertex) FlushBatch(c);
}

bool ColourIsConstant(const FixedContext& c) { return !c.s.lighting && !c.colorPerVertex; }

const char* const ReferenceVertexLines =
    "#define NUDGE_POINT(position) position.xy += position.w / (128.0 * u_viewport.zw)\n";
const char* const ReferenceFragmentLines = "#define TEXEL_PRECISION highp\n";

Mat4 Multiply(const Mat4& a, const Mat4& b) {
  Mat4 p;
  for (int i = 0; i < 4; ++i) {
    const float ai0 = At(a, i, 0), ai1 = At(a, i, 1), ai2 = At(a, i, 2), ai3 = At(a, i, 3);
    for (int j = 0; j < 4; ++j)
      At(p, i, j) = ai0 * At(b, 0, j) + ai1 * At(b, 1, j) + ai2 * At(b, 2, j) + ai3 * At(b, 3, j);
  }
  return p;
}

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

void TranslateInPlace(Mat4& m, float x, float y, float z) {
  for (int r = 0; r < 4; ++r) m.m[12 + r] = m.m[r] * x + m.m[4 + r] * y + m.m[8 + r] * z + m.m[12 + r];
}

void ScaleInPlace(Mat4& m, float x, float y, float z) {
  for (int r = 0; r < 4; ++r) {
    m.m[r] *= x;
    m.m[4 + r] *= y;
    m.m[8 + r] *= z;
  }
}

GLuint NextListNames(FixedContext& c, GLsizei range) {
  const GLuint first = c.highestList + 1;
  c.highestList += static_cast<GLuint>(range);
  return first;
}

float BitmapCorner(float rasterPosition, float origin) {
  const float epsilon = 0.0001f;
  return std::floor(rasterPosition + epsilon - origin);
}

// The line primitives every scene and every letter is made of: the wire cube, the ring and
// the scatter of a point. Immediate-mode GL_LINES in the current matrix, colour and blend mode.
#pragma once
#include <cstdint>

namespace zimbrel {

struct Point2 {
  float X, Y;
};

// An affine transform kept on the CPU, 4 x 4 and column-major as GL keeps its matrices.
struct Transform {
  float M[16];
};

Transform IdentityTransform();

// t := t * translation, as glTranslatef does to the current matrix.
void TransformTranslate(Transform* t, float x, float y, float z);

// t := t * rotation by degrees about the axis (x, y, z), as glRotatef.
void TransformRotate(Transform* t, float degrees, float x, float y, float z);

// While set, every vertex of DrawWireCube and DrawRing passes through it before GL's own
// matrix. A scene whose transforms run on from element to element (the tunnel) keeps them
// here, so GL's matrix never changes inside the scene and its lines go to GL as one batch.
void SetVertexTransform(const Transform* t);

// GL's modelview and projection as one matrix, read once per scene, to tell which elements
// cannot touch the picture. Everything here is affine (an orthographic view), so w stays 1.
struct ViewVolume {
  float M[16];    // projection * modelview, column-major
  float Stretch;  // no length grows by more than this from object space to the volume
};

ViewVolume CurrentViewVolume();

// True when the sphere around (x, y, z) in object space lies wholly outside the view volume,
// so that none of its lines would reach a pixel and sending them can be left out.
bool OutsideView(const ViewVolume& view, float x, float y, float z, float radius);

// Opens one GL_LINES run that the cubes and rings drawn until EndLines join, instead of each
// opening its own; colours may change inside it. Only vertices and colours may be sent
// while it is open.
void BeginLines();
void EndLines();

// The 12 edges of an axis-aligned cube centred on (x, y, z).
void DrawWireCube(float x, float y, float z, float edge);

// The most segments a ring has room for.
constexpr uint16_t RingMaxSegments = 36;

// A closed circle of straight lines in the plane z = 0; its first point lies at 360 / segments
// degrees, not at 0. Draws nothing for 0 segments; more than RingMaxSegments draw that many.
void DrawRing(uint16_t segments, float cx, float cy, float radius);

// The points a ring is drawn through, P1 .. P(segments + 1); returns how many segments.
uint16_t RingPoints(uint16_t segments, float cx, float cy, float radius, Point2 points[RingMaxSegments + 1]);

// The point moved by radius in the direction of the angle: 0 degrees straight up the screen
// (y points down), 90 degrees to the left.
Point2 ScatterPoint(Point2 point, float degrees, float radius);

}  // namespace zimbrel

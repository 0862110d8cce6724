// The scene models: the corridor segment in its display list, tower blocks and the street
// under fog, and the office with its desk, chair and monitor, from cubes, quadrics and quads.
#pragma once
#include <GL/gl.h>

namespace quindar {

// The corridor segment's list has a fixed name; the first glyph list usually has it too,
// and no text is drawn between the segment's compiling and the font's rebuild.
constexpr GLuint CorridorList = 1;
constexpr int CorridorQuadCount = 14;

// One quad of the segment: four corners, which take the texture coordinates (0, 0), (1, 0),
// (1, 1), (0, 1) in this order.
struct CorridorQuad {
  GLfloat Corner[4][3];
};

// The segment's cross-section extruded from z = +2 to z = -2: roof, risers, shoulders, floor
// and the arcs of radius 1.5 on both sides.
void CorridorSegment(CorridorQuad quads[CorridorQuadCount]);

// Compiles the segment into list 1: one GL_QUADS primitive, no normals or colours.
void BuildCorridorList();

// Each expects the camera on the model-view matrix and texturing, blending and fog off, and
// leaves them off. DrawStreet leaves its quarter turn on the matrix.
void DrawTowerBlock();
void DrawStreet();
void DrawChair();
void DrawDesk();
void DrawMonitor();
void DrawOffice();

}  // namespace quindar

// The solid cube every box of the scene models is made of: centred on the origin, flat
// outward normals, no texture coordinates.
#pragma once
#include <GL/gl.h>

namespace quindar {

// The solid cube of the given edge length: DrawBoxFaces with GL_QUADS.
void DrawCube(double size);

// The six faces, each one primitive of the given type with its normal and four corners.
// Leaves the current normal at the last face's, (0, 0, -1), which later quads are lit with.
void DrawBoxFaces(GLenum mode, GLfloat size);

}  // namespace quindar

// The solid cube every box of the scene models is made of: centred on the origin, flat
// outward normals, no texture coordinates.
#include "solid_cube.h"

namespace quindar {

namespace {

constexpr GLfloat FaceNormals[6][3] = {
    {-1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1},
};

// Corner indices of each face in drawing order, into the corner table below.
constexpr int FaceCorners[6][4] = {
    {0, 1, 2, 3}, {3, 2, 6, 7}, {7, 6, 5, 4}, {4, 5, 1, 0}, {5, 6, 2, 1}, {7, 4, 0, 3},
};

// Signs of the eight corners; the half edge scales them on each call.
constexpr GLfloat CornerSigns[8][3] = {
    {-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1},
    {1, -1, -1},  {1, -1, 1},  {1, 1, 1},  {1, 1, -1},
};

}  // namespace

void DrawBoxFaces(GLenum mode, GLfloat size) {
  const GLfloat h = size / 2;
  GLfloat corners[8][3];
  for (int c = 0; c < 8; ++c)
    for (int axis = 0; axis < 3; ++axis) corners[c][axis] = CornerSigns[c][axis] * h;
  for (int face = 0; face < 6; ++face) {
    glBegin(mode);
    glNormal3fv(FaceNormals[face]);
    for (int corner : FaceCorners[face]) glVertex3fv(corners[corner]);
    glEnd();
  }
}

void DrawCube(double size) { DrawBoxFaces(GL_QUADS, static_cast<GLfloat>(size)); }

}  // namespace quindar

// Display lists of the only non-trivial geometry: a cube and a frame of twelve bars around it.
// Compiled once at start-up under the fixed names of state.h.
#include "cube_lists.h"

#include "state.h"

namespace engine {

namespace {

// One face: its normal, then four vertices wound counter-clockwise seen from outside.
struct Face {
  GLfloat Normal[3];
  GLfloat Vertices[4][3];
};

// Inward normals: they decide which cube faces the directional light brightens.
constexpr Face CubeFaces[6] = {
    {{0, 0, -1}, {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}}},
    {{0, 0, 1}, {{1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}}},
    {{-1, 0, 0}, {{1, -1, 1}, {1, -1, -1}, {1, 1, -1}, {1, 1, 1}}},
    {{1, 0, 0}, {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}}},
    {{0, -1, 0}, {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}}},
    {{0, 1, 0}, {{-1, -1, 1}, {-1, -1, -1}, {1, -1, -1}, {1, -1, 1}}},
};

// The bar x in [1.0, 1.1], y in [-1.1, 1.1], z in [1.0, 1.1], outward normals.
constexpr GLfloat A = 1.1f;
constexpr Face BarFaces[6] = {
    {{0, 0, 1}, {{1, -A, A}, {A, -A, A}, {A, A, A}, {1, A, A}}},
    {{0, 0, -1}, {{A, -A, 1}, {1, -A, 1}, {1, A, 1}, {A, A, 1}}},
    {{1, 0, 0}, {{A, -A, A}, {A, -A, 1}, {A, A, 1}, {A, A, A}}},
    {{-1, 0, 0}, {{1, -A, 1}, {1, -A, A}, {1, A, A}, {1, A, 1}}},
    {{0, 1, 0}, {{1, A, 1}, {1, A, A}, {A, A, A}, {A, A, 1}}},
    {{0, -1, 0}, {{1, -A, A}, {1, -A, 1}, {A, -A, 1}, {A, -A, A}}},
};

void EmitFaces(const Face (&faces)[6]) {
  for (const Face& face : faces) {
    glBegin(GL_QUADS);
    glNormal3fv(face.Normal);
    for (const auto& vertex : face.Vertices) glVertex3fv(vertex);
    glEnd();
  }
}

void CallTranslated(GLuint list, GLfloat x, GLfloat y, GLfloat z) {
  glPushMatrix();
  glTranslatef(x, y, z);
  glCallList(list);
  glPopMatrix();
}

void CallRotated(GLuint list, GLfloat x, GLfloat y, GLfloat z) {
  glPushMatrix();
  glRotatef(90, x, y, z);
  glCallList(list);
  glPopMatrix();
}

}  // namespace

void BuildCubeList() {
  glNewList(ListCube, GL_COMPILE);
  EmitFaces(CubeFaces);
  glEndList();
}

void BuildFrameLists() {
  glNewList(ListBar, GL_COMPILE);
  EmitFaces(BarFaces);
  glEndList();

  // The four bars parallel to y, at the corners x, z in {[1.0, 1.1], [-1.1, -1.0]}.
  glNewList(ListBarQuad, GL_COMPILE);
  glCallList(ListBar);
  CallTranslated(ListBar, -2.1f, 0, 0);
  CallTranslated(ListBar, 0, 0, -2.1f);
  CallTranslated(ListBar, -2.1f, 0, -2.1f);
  glEndList();

  // Three rotated sets of four: the twelve edges of a cube of half-size 1.1.
  glNewList(ListFrame, GL_COMPILE);
  glCallList(ListBarQuad);
  CallRotated(ListBarQuad, 0, 0, 1);
  CallRotated(ListBarQuad, 1, 0, 0);
  glEndList();
}

}  // namespace engine

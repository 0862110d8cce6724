// The scene models: the corridor segment in its display list, tower blocks and the street
// under fog, and the office with its desk, chair and monitor, from cubes, quadrics and quads.
#include "models.h"

#include <GL/glu.h>

#include <cmath>
#include <initializer_list>

#include "solid_cube.h"
#include "spine.h"
#include "textures.h"

namespace quindar {

namespace {

constexpr double CorridorRadius = 1.5;
constexpr GLfloat CorridorHalfLength = 2;

// Ambient-and-diffuse colours; specular and shininess stay as the set-up left them.
constexpr GLfloat ChairAndKerbGrey[4] = {0.2f, 0.2f, 0.2f, 0};
constexpr GLfloat DeskGrey[4] = {0.083f, 0.083f, 0.083f, 0};
constexpr GLfloat MonitorBeige[4] = {0.87f, 0.64f, 0.39f, 0};

// A corner of a textured quad: texture coordinate, then position.
struct TexCorner {
  GLfloat S, T;
  GLfloat X, Y, Z;
};

void SetMaterial(const GLfloat color[4]) { glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, color); }

// Quads carry no normals: they are lit with the last cube's (0, 0, -1).
void DrawQuad(const GLfloat (&corners)[4][3]) {
  glBegin(GL_QUADS);
  for (const auto& corner : corners) glVertex3fv(corner);
  glEnd();
}

void DrawQuad(const TexCorner (&corners)[4]) {
  glBegin(GL_QUADS);
  for (const TexCorner& corner : corners) {
    glTexCoord2f(corner.S, corner.T);
    glVertex3f(corner.X, corner.Y, corner.Z);
  }
  glEnd();
}

void Cube() { DrawCube(1); }

// A strip along z between two points of the cross-section, from z = +2 to z = -2.
CorridorQuad Strip(GLfloat x0, GLfloat y0, GLfloat x1, GLfloat y1) {
  const GLfloat z = CorridorHalfLength;
  return CorridorQuad{{{x0, y0, z}, {x0, y0, -z}, {x1, y1, -z}, {x1, y1, z}}};
}

// Point of the circle around the z axis at the given angle in degrees.
GLfloat CircleX(double degrees) { return static_cast<GLfloat>(CorridorRadius * std::cos(degrees * M_PI / 180)); }
GLfloat CircleY(double degrees) { return static_cast<GLfloat>(CorridorRadius * std::sin(degrees * M_PI / 180)); }

}  // namespace

void CorridorSegment(CorridorQuad quads[CorridorQuadCount]) {
  const GLfloat c = CircleX(60);  // 0.75
  const GLfloat s = CircleY(60);  // 1.299038
  int n = 0;
  quads[n++] = Strip(c, s, -c, s);     // roof
  quads[n++] = Strip(-c, s, -c, c);    // left riser
  quads[n++] = Strip(c, s, c, c);      // right riser
  quads[n++] = Strip(-s, c, -c, c);    // left shoulder
  quads[n++] = Strip(s, c, c, c);      // right shoulder
  quads[n++] = Strip(s, -c, -s, -c);   // floor
  for (int k = -2; k <= 1; ++k) {      // side walls, -30 to +30 degrees on both sides
    const double a = 15.0 * k, b = 15.0 * (k + 1);
    quads[n++] = Strip(-CircleX(a), CircleY(a), -CircleX(b), CircleY(b));
    quads[n++] = Strip(CircleX(a), CircleY(a), CircleX(b), CircleY(b));
  }
}

void BuildCorridorList() {
  static constexpr GLfloat TexCoords[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  CorridorQuad quads[CorridorQuadCount];
  CorridorSegment(quads);
  glNewList(CorridorList, GL_COMPILE);
  glBegin(GL_QUADS);
  for (const CorridorQuad& quad : quads)
    for (int i = 0; i < 4; ++i) {
      glTexCoord2fv(TexCoords[i]);
      glVertex3fv(quad.Corner[i]);
    }
  glEnd();
  glEndList();
}

void DrawTowerBlock() {
  // Texture coordinates from the unit cube's own x and y: the stripes run once up each box.
  glEnable(GL_TEXTURE_2D);
  glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
  glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
  glEnable(GL_TEXTURE_GEN_S);
  glEnable(GL_TEXTURE_GEN_T);
  glBindTexture(GL_TEXTURE_2D, StripeTexture);

  glPushMatrix();  // height 12
  glScalef(1, 12, 1);
  Cube();
  glTranslatef(-7, 0, -1);
  Cube();
  glTranslatef(1, 0, 2);
  Cube();
  glTranslatef(3, 0, -2);
  Cube();
  glPopMatrix();

  glPushMatrix();  // height 10
  glTranslatef(0, 0, 3);
  glScalef(1, 10, 1);
  Cube();
  glTranslatef(2, 0, -0.5f);
  Cube();
  glTranslatef(-6, 0, -1);
  Cube();
  glTranslatef(2, 0, 0);
  Cube();
  glPopMatrix();

  glPushMatrix();  // height 9
  glTranslatef(1, 0, -1.5f);
  glScalef(1, 9, 1);
  Cube();
  glTranslatef(-3, 0, -1.5f);
  Cube();
  glTranslatef(-3, 0, 0.5f);
  Cube();
  glTranslatef(-3, 0, 0);
  Cube();
  glPopMatrix();

  glDisable(GL_TEXTURE_GEN_S);
  glDisable(GL_TEXTURE_GEN_T);
  glDisable(GL_TEXTURE_2D);
}

void DrawStreet() {
  static constexpr GLfloat FogColor[4] = {0, 0, 0.05f, 1};
  static constexpr GLfloat LowerSlope[4][3] = {{20, -1, -5}, {-20, -1, -5}, {-20, 0, -6}, {20, 0, -6}};
  static constexpr TexCorner Road[4] = {
      {0, 0, 20, 0, -20}, {4, 0, -20, 0, -20}, {4, 4, -20, 0, -7}, {0, 4, 20, 0, -7}};
  static constexpr GLfloat Pavement[4][3] = {{20, 0.7f, -5}, {-20, 0.7f, -5}, {-20, 0.7f, 5}, {20, 0.7f, 5}};
  static constexpr GLfloat Kerb[4][3] = {{20, 0.7f, -5}, {-20, 0.7f, -5}, {-20, 0, -6}, {20, 0, -6}};

  glRotatef(90, 0, 1, 0);
  glEnable(GL_FOG);
  glFogi(GL_FOG_MODE, GL_LINEAR);
  glFogfv(GL_FOG_COLOR, FogColor);
  glHint(GL_FOG_HINT, GL_NICEST);
  glFogf(GL_FOG_START, 10);
  glFogf(GL_FOG_END, 30);

  DrawTowerBlock();
  glPushMatrix();
  glTranslatef(18, 0, 0);
  DrawTowerBlock();
  glTranslatef(-16, 0, -1);
  glRotatef(180, 0, 1, 0);
  DrawTowerBlock();
  glTranslatef(18, 0, 0);
  DrawTowerBlock();
  glPopMatrix();

  SetMaterial(ChairAndKerbGrey);
  DrawQuad(LowerSlope);
  // The road darkens what lies behind it through the set-up blend function.
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glBindTexture(GL_TEXTURE_2D, ShadowTexture);
  DrawQuad(Road);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
  DrawQuad(Pavement);
  DrawQuad(Kerb);
  glDisable(GL_FOG);
}

void DrawChair() {
  SetMaterial(ChairAndKerbGrey);
  glPushMatrix();  // seat
  glScalef(1.5f, 0.15f, 1.5f);
  Cube();
  glPopMatrix();

  glPushMatrix();  // column
  glRotatef(90, 1, 0, 0);
  gluCylinder(Quadric, 0.125, 0.125, 1, 10, 10);
  glPopMatrix();

  glPushMatrix();  // base: five legs 72 degrees apart, each ending in a caster ball
  glTranslatef(0, -1.1f, 0);
  gluSphere(Quadric, 0.2, 10, 10);
  for (int leg = 0; leg < 5; ++leg) {
    glPushMatrix();
    glRotatef(30, 1, 0, 0);
    gluCylinder(Quadric, 0.08, 0.08, 0.7, 10, 10);
    glRotatef(36, 0, 1, 0);
    glTranslatef(0.5f, -0.6f, 0);
    gluSphere(Quadric, 0.15, 10, 10);
    glPopMatrix();
    glRotatef(72, 0, 1, 0);
  }
  glPopMatrix();

  glPushMatrix();  // backrest
  glTranslatef(0, 1, -1);
  glRotatef(70, 1, 0, 0);
  glScalef(1.2f, 0.15f, 1.5f);
  Cube();
  glPopMatrix();

  for (GLfloat side : {1.0f, -1.0f}) {  // armrests
    glPushMatrix();
    glTranslatef(0.8f * side, 0.9f, -0.2f);
    glRotatef(10 * side, 0, 0, 1);
    glScalef(0.15f, 0.15f, 1.2f);
    Cube();
    glPopMatrix();
  }
}

void DrawDesk() {
  SetMaterial(DeskGrey);
  glPushMatrix();  // top
  glScalef(4, 0.2f, 2);
  Cube();
  glPopMatrix();

  glPushMatrix();  // drawer stack; the steps are in the scaled axes
  glScalef(1.5f, 0.5f, 1.5f);
  glTranslatef(0.6f, -1, 0.1f);
  Cube();
  glTranslatef(0, -1.25f, 0);
  Cube();
  glTranslatef(0, -1.25f, 0);
  Cube();
  glPopMatrix();

  for (GLfloat x : {-1.8f, 1.8f}) {  // side panels
    glPushMatrix();
    glTranslatef(x, -1.2f, 0);
    glScalef(0.2f, 2, 2);
    Cube();
    glPopMatrix();
  }
}

void DrawMonitor() {
  // Four bars around the screen: centre and size of each.
  struct Bar {
    GLfloat X, Y, Width, Height;
  };
  static constexpr Bar Bezel[4] = {{0, 0.75f, 2.2f, 0.2f}, {0, -0.75f, 2.2f, 0.2f}, {1, 0, 0.2f, 1.3f}, {-1, 0, 0.2f, 1.3f}};
  // The captured image's top edge at the top of the screen.
  static constexpr TexCorner Screen[4] = {
      {0, 1, -1, 0.8f, 0.82f}, {0, 0, -1, -0.8f, 0.82f}, {1, 0, 1, -0.8f, 0.82f}, {1, 1, 1, 0.8f, 0.82f}};

  SetMaterial(MonitorBeige);
  glPushMatrix();  // case
  glScalef(2, 1.5f, 1.6f);
  Cube();
  glPopMatrix();

  glPushMatrix();  // stand
  glTranslatef(0, -0.7f, 0);
  glRotatef(90, 1, 0, 0);
  gluCylinder(Quadric, 0.25, 0.5, 0.7, 20, 10);
  glPopMatrix();

  for (const Bar& bar : Bezel) {
    glPushMatrix();
    glTranslatef(bar.X, bar.Y, 0.8f);
    glScalef(bar.Width, bar.Height, 0.2f);
    Cube();
    glPopMatrix();
  }

  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, ScreenTexture);
  DrawQuad(Screen);
  glDisable(GL_TEXTURE_2D);
}

void DrawOffice() {
  static constexpr TexCorner Floor[4] = {
      {0, 0, 12, -2.21f, -8}, {4, 0, -8, -2.21f, -8}, {4, 4, -8, -2.21f, 8}, {0, 4, 12, -2.21f, 8}};
  static constexpr TexCorner DeskShadow[4] = {
      {0, 0, 2, -2.2f, -1}, {1, 0, -2, -2.2f, -1}, {1, 1, -2, -2.2f, 1}, {0, 1, 2, -2.2f, 1}};
  static constexpr TexCorner ChairShadow[4] = {{0, 0, 0.75f, -2.2f, -0.75f},
                                               {1, 0, -0.75f, -2.2f, -0.75f},
                                               {1, 1, -0.75f, -2.2f, 0.75f},
                                               {0, 1, 0.75f, -2.2f, 0.75f}};
  static constexpr TexCorner BackWall[4] = {
      {0, 0, 12, 6.1f, -8}, {6, 0, -8, 6.1f, -8}, {6, 1, -8, -2.3f, -8}, {0, 1, 12, -2.3f, -8}};
  static constexpr TexCorner LeftWall[4] = {
      {0, 0, -8, 6.1f, 8}, {4, 0, -8, 6.1f, -8}, {4, 1, -8, -2.3f, -8}, {0, 1, -8, -2.3f, 8}};
  static constexpr TexCorner RightWallNear[4] = {
      {0, 0, 8, 6.1f, 8}, {4, 0, 8, 6.1f, -4}, {4, 1, 8, -2.3f, -4}, {0, 1, 8, -2.3f, 8}};
  static constexpr TexCorner RightWallFar[4] = {
      {0, 0, 12, 6.1f, -2}, {4, 0, 12, 6.1f, -8}, {4, 1, 12, -2.3f, -8}, {0, 1, 12, -2.3f, -2}};
  static constexpr TexCorner FrontWall[4] = {
      {0, 0, 8, 6.1f, 8}, {6, 0, -8, 6.1f, 8}, {6, 1, -8, -2.3f, 8}, {0, 1, 8, -2.3f, 8}};
  static constexpr TexCorner Ceiling[4] = {
      {0, 0, 12, 6, -8}, {4, 0, -8, 6, -8}, {4, 4, -8, 6, 8}, {0, 4, 12, 6, 8}};

  DrawDesk();
  glPushMatrix();
  glTranslatef(0, -0.9f, 3);
  glRotatef(200, 0, 1, 0);
  glScalef(0.8f, 0.8f, 0.8f);
  DrawChair();
  glPopMatrix();
  glPushMatrix();
  glTranslatef(-0.7f, 1, 0);
  glRotatef(20, 0, 1, 0);
  glScalef(0.7f, 0.7f, 0.7f);
  DrawMonitor();
  glPopMatrix();

  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, FloorTexture);
  DrawQuad(Floor);
  // The shadows lie just above the floor and darken it through the blend function.
  glEnable(GL_BLEND);
  glBindTexture(GL_TEXTURE_2D, ShadowTexture);
  DrawQuad(DeskShadow);
  glPushMatrix();
  glTranslatef(0, 0, 3);
  glRotatef(20, 0, 1, 0);
  DrawQuad(ChairShadow);
  glPopMatrix();
  glDisable(GL_BLEND);
  glBindTexture(GL_TEXTURE_2D, WindowWallTexture);
  DrawQuad(BackWall);
  DrawQuad(LeftWall);
  glBindTexture(GL_TEXTURE_2D, WallTexture);
  DrawQuad(RightWallNear);
  DrawQuad(RightWallFar);
  DrawQuad(FrontWall);
  DrawQuad(Ceiling);
  glDisable(GL_TEXTURE_2D);
}

}  // namespace quindar

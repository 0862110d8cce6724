// Small scenes drawn with the GL 1.1 and GLU calls the shows use (matrix stacks, lists, a lit and
// fogged cube with quadrics, texturing, bitmap text, copies and blends, quads split as their draw
// splits them, a feedback loop, shapes batched across matrix calls), each compared with a picture
// approved from the desktop pipeline.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#ifdef DEMOS_GLES
#include "fixedgl/fixedgl.h"
#endif
#include "platform/gl_check.h"
#include "platform/platform.h"
#include "tests/pictures.h"
#include "tests/reference_renderer.h"

namespace {

// Set before any GL context, whatever the caller's environment holds.
const bool referenceRendererAsked = (UseReferenceRenderer(), true);

constexpr int Width = 128;
constexpr int Height = 96;

// A window with its context current, in virtual mode, for each test.
class LayerScene : public ::testing::Test {
 protected:
  void SetUp() override {
    VirtualModeEnable(VirtualSettings{});
    WindowDesc desc{};
    desc.caption = "fixedgl";
    desc.width = Width;
    desc.height = Height;
    window_ = WindowCreate(desc);
    ASSERT_NE(window_, nullptr);
    context_ = ContextCreate(window_, PixelFormatDesc{32, 0, 0});
    ASSERT_NE(context_, nullptr);
    ASSERT_TRUE(ContextMakeCurrent(window_, context_));
    const std::string mismatch = ReferenceRendererMismatch(CurrentRenderer());
    ASSERT_TRUE(mismatch.empty()) << mismatch;
  }
  void TearDown() override {
    if (window_) WindowDestroy(window_);
    VirtualModeDisable();
  }
  Window* window_ = nullptr;
  GlContext* context_ = nullptr;
};

Picture ReadFrame() {
  std::vector<uint8_t> rgba(static_cast<size_t>(Width) * Height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  Picture picture{Width, Height, std::vector<uint8_t>(static_cast<size_t>(Width) * Height * 3)};
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x)
      for (int k = 0; k < 3; ++k)
        picture.Rgb[(static_cast<size_t>(Height - 1 - y) * Width + x) * 3 + k] =
            rgba[(static_cast<size_t>(y) * Width + x) * 4 + k];
  return picture;
}

// What "the same picture" allows. The layer runs on the same rasteriser as the desktop
// pipeline, but its arithmetic is its own: a lit colour or a texture coordinate may round the
// other way, a unit in one channel. A pixel further off than the tolerance is a fault, unless
// it is one of the few an edge may place otherwise (half a per cent of the scene).
struct Likeness {
  int tolerance, offPixels;
};
constexpr Likeness Alike{2, Width * Height / 200};
// A picture drawn from the last one carries any unit on and grows it: none may differ.
constexpr Likeness Exact{0, 0};

::testing::AssertionResult MatchesApproved(const std::string& name, Likeness likeness = Alike) {
  const Picture actual = ReadFrame();
  const std::string approvedPath = std::string(APPROVED_DIR) + "/" + name + ".png";
  if (const char* approve = std::getenv("FIXEDGL_APPROVE"); approve && std::strcmp(approve, "1") == 0) {
    WritePng(approvedPath, actual);
    return ::testing::AssertionSuccess() << "approved " << approvedPath;
  }
  Picture approved;
  if (!ReadPng(approvedPath, &approved)) return ::testing::AssertionFailure() << "no approved picture " << approvedPath;
  int off = 0, worst = 0, differing = 0;
  for (size_t p = 0; p < actual.Rgb.size(); p += 3) {
    int most = 0;
    for (int k = 0; k < 3; ++k) most = std::max(most, std::abs(actual.Rgb[p + k] - approved.Rgb[p + k]));
    worst = std::max(worst, most);
    differing += most > 0;
    off += most > likeness.tolerance;
  }
  if (off <= likeness.offPixels) return ::testing::AssertionSuccess();
  const std::string actualPath = std::string(ACTUAL_DIR) + "/" + name + ".actual.png";
  WritePng(actualPath, actual);
  return ::testing::AssertionFailure() << name << ": " << off << " pixels off by more than " << likeness.tolerance
                                       << " (" << differing << " differ, worst by " << worst
                                       << "); the frame is in " << actualPath;
}

void PixelProjection() {
  glViewport(0, 0, Width, Height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, Width, 0, Height, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

// A view of this many degrees from the origin, from 1 to 20 units away.
void PerspectiveProjection(double degrees) {
  glViewport(0, 0, Width, Height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(degrees, static_cast<double>(Width) / Height, 1, 20);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void Square(float half) {
  glBegin(GL_QUADS);
  glVertex2f(-half, -half);
  glVertex2f(half, -half);
  glVertex2f(half, half);
  glVertex2f(-half, half);
  glEnd();
}

void ClearTo(float r, float g, float b) {
  glClearColor(r, g, b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// A cube of edge 2 with its face normals, wound counter-clockwise from outside.
void Cube() {
  static const float normals[6][3] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
  static const float corners[6][4][3] = {
      {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},     {{1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}},
      {{1, -1, 1}, {1, -1, -1}, {1, 1, -1}, {1, 1, 1}},     {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}},
      {{-1, 1, 1}, {1, 1, 1}, {1, 1, -1}, {-1, 1, -1}},     {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}};
  for (int face = 0; face < 6; ++face) {
    glBegin(GL_QUADS);
    glNormal3fv(normals[face]);
    for (const auto& corner : corners[face]) glVertex3fv(corner);
    glEnd();
  }
}

TEST_F(LayerScene, MatrixStacksNestAndRestore) {
  PixelProjection();
  ClearTo(0.1f, 0.1f, 0.2f);
  glTranslatef(64, 48, 0);
  for (int i = 0; i < 6; ++i) {
    glPushMatrix();
    glRotatef(60.0f * i + 10, 0, 0, 1);
    glTranslatef(28, 0, 0);
    glScalef(1.5f, 0.5f, 1);
    glColor3f(i / 5.0f, 1 - i / 5.0f, 0.5f);
    Square(8);
    glPopMatrix();
  }
  // A perspective view pushed onto both stacks, then popped back to the pixel projection.
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  gluPerspective(60, static_cast<double>(Width) / Height, 1, 10);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  gluLookAt(0, 0.5, 3, 0, 0, 0, 0, 1, 0);
  glRotatef(35, 1, 1, 0);
  glBegin(GL_TRIANGLES);
  glColor3f(1, 1, 0);
  glVertex3f(-1, -1, 0);
  glColor3f(0, 1, 1);
  glVertex3f(1, -1, 0);
  glColor3f(1, 0, 1);
  glVertex3f(0, 1, 0);
  glEnd();
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glColor3f(1, 1, 1);
  Square(3);
  EXPECT_TRUE(MatchesApproved("matrix_stacks"));
}

TEST_F(LayerScene, GetFloatvReadsTheTopOfEachStack) {
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(1, 2, 3);
  glRotatef(90, 0, 0, 1);
  glPushMatrix();
  glScalef(5, 5, 5);
  glPopMatrix();
  float m[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  const float expected[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], expected[i], 1e-6) << "element " << i;
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, 4, 0, 2, -1, 1);
  glGetFloatv(GL_PROJECTION_MATRIX, m);
  EXPECT_FLOAT_EQ(m[0], 0.5f);
  EXPECT_FLOAT_EQ(m[5], 1.0f);
  EXPECT_FLOAT_EQ(m[12], -1.0f);
  EXPECT_FLOAT_EQ(m[13], -1.0f);
}

TEST_F(LayerScene, ListsRecordOnceAndReplayWithTheColourAndMatrixOfTheCall) {
  PixelProjection();
  ClearTo(0, 0, 0);
  const GLuint base = glGenLists(2);
  ASSERT_NE(base, 0u);
  // The triangle takes the colour current when it is called; the pair sets its own second one.
  glNewList(base, GL_COMPILE);
  glBegin(GL_TRIANGLES);
  glVertex2f(-8, -8);
  glVertex2f(8, -8);
  glVertex2f(0, 8);
  glEnd();
  glEndList();
  glNewList(base + 1, GL_COMPILE);
  glPushMatrix();
  glTranslatef(-9, 0, 0);
  glCallList(base);
  glTranslatef(18, 0, 0);
  glRotatef(180, 0, 0, 1);
  glColor3f(1, 0.5f, 0);
  glCallList(base);
  glPopMatrix();
  glEndList();
  EXPECT_TRUE(MatchesApproved("lists_compiled_draw_nothing"));
  for (int i = 0; i < 3; ++i) {
    glPushMatrix();
    glTranslatef(24.0f + 40 * i, 48, 0);
    glScalef(1 + 0.3f * i, 1 + 0.3f * i, 1);
    glColor3f(0.2f, 0.4f + 0.3f * i, 1);
    glCallList(base + 1);
    glPopMatrix();
  }
  EXPECT_TRUE(MatchesApproved("lists_replayed"));
  // New names are free ones. The layer hands them out above every name handed out before,
  // deleted ones included, as Mesa 22 does; Mesa 25 gives deleted names again.
  glDeleteLists(base, 2);
  const GLuint again = glGenLists(2);
  EXPECT_NE(again, 0u);
#if defined(DEMOS_GLES)
  EXPECT_EQ(again, base + 2);
#endif
}

struct LightCase {
  const char* name;
  bool positional, colorMaterial, flat, fog, normalize;
};

class LitScene : public LayerScene, public ::testing::WithParamInterface<LightCase> {};

TEST_P(LitScene, MatchesTheFixedPipeline) {
  const LightCase& c = GetParam();
  ClearTo(0.05f, 0.05f, 0.1f);
  PerspectiveProjection(50);
  gluLookAt(3, 2, 5, 0, 0, 0, 0, 1, 0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glShadeModel(c.flat ? GL_FLAT : GL_SMOOTH);
  const float position[4] = {-1, 2, 3, c.positional ? 1.0f : 0.0f};
  const float white[4] = {1, 1, 1, 1}, dim[4] = {0.2f, 0.2f, 0.25f, 1}, red[4] = {0.9f, 0.3f, 0.2f, 1};
  glLightfv(GL_LIGHT0, GL_POSITION, position);
  glLightfv(GL_LIGHT0, GL_AMBIENT, dim);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
  glLightfv(GL_LIGHT0, GL_SPECULAR, white);
  glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, red);
  glMaterialfv(GL_FRONT, GL_SPECULAR, white);
  glMaterialf(GL_FRONT, GL_SHININESS, 40);
  glEnable(GL_LIGHT0);
  glEnable(GL_LIGHTING);
  if (c.colorMaterial) glEnable(GL_COLOR_MATERIAL);
  if (c.normalize) glEnable(GL_NORMALIZE);
  if (c.fog) {
    const float fogColor[4] = {0.5f, 0.6f, 0.7f, 1};
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogfv(GL_FOG_COLOR, fogColor);
    glFogf(GL_FOG_START, 4);
    glFogf(GL_FOG_END, 9);
  }
  glColor3f(0.3f, 0.8f, 0.4f);
  glPushMatrix();
  if (c.normalize) glScalef(1.2f, 0.7f, 1);
  Cube();
  glPopMatrix();
  GLUquadric* quadric = gluNewQuadric();
  glPushMatrix();
  glTranslatef(-2, 0, -1.5f);
  gluSphere(quadric, 0.8, 12, 10);
  glPopMatrix();
  glPushMatrix();
  glTranslatef(2, -1, -1);
  glRotatef(-90, 1, 0, 0);
  gluCylinder(quadric, 0.5, 0.25, 1.5, 12, 3);
  glPopMatrix();
  gluDeleteQuadric(quadric);
  EXPECT_TRUE(MatchesApproved(std::string("lit_") + c.name));
}

INSTANTIATE_TEST_SUITE_P(
    Lights, LitScene,
    ::testing::Values(LightCase{"positional_smooth_fogged", true, false, false, true, true},
                      LightCase{"directional_flat_colour_material", false, true, true, false, false},
                      LightCase{"positional_colour_material", true, true, false, false, false},
                      LightCase{"directional_smooth_fogged", false, false, false, true, true}),
    [](const ::testing::TestParamInfo<LightCase>& info) { return std::string(info.param.name); });

GLuint Checkerboard() {
  uint8_t texels[8 * 8 * 3];
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      uint8_t* t = &texels[(y * 8 + x) * 3];
      const bool dark = (x + y) % 2 != 0;
      t[0] = dark ? 40 : 250;
      t[1] = static_cast<uint8_t>(30 * x);
      t[2] = dark ? 200 : 60;
    }
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 8, 8, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
  return name;
}

TEST_F(LayerScene, TextureEnvironmentsAndGeneratedCoordinates) {
  PixelProjection();
  ClearTo(0.2f, 0.2f, 0.2f);
  Checkerboard();
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glColor3f(1, 0.6f, 0.8f);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex2f(4, 50);
  glTexCoord2f(1, 0);
  glVertex2f(40, 50);
  glTexCoord2f(1, 1);
  glVertex2f(40, 92);
  glTexCoord2f(0, 1);
  glVertex2f(4, 92);
  glEnd();
  // Object-linear generation: s and t are the vertex's x and y, here scaled into the texture.
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
  glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
  glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
  glEnable(GL_TEXTURE_GEN_S);
  glEnable(GL_TEXTURE_GEN_T);
  glPushMatrix();
  glTranslatef(66, 70, 0);
  glRotatef(20, 0, 0, 1);
  glScalef(20, 20, 1);
  Square(1);
  glPopMatrix();
  // Eye-linear generation with the initial planes: the texture stays put as the quad turns.
  glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
  glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glColor3f(0.9f, 0.9f, 0.3f);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(45, static_cast<double>(Width) / Height, 0.5, 10);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(0.4f, -0.5f, -2.5f);
  glRotatef(50, 0, 1, 0.3f);
  Square(0.6f);
  glDisable(GL_TEXTURE_GEN_S);
  glDisable(GL_TEXTURE_GEN_T);
  glDisable(GL_TEXTURE_2D);
  EXPECT_TRUE(MatchesApproved("texture_environments"));
}

TEST_F(LayerScene, BitmapTextLandsAtTheRasterPosition) {
  PixelProjection();
  ClearTo(0, 0, 0.3f);
  const GLuint base = glGenLists(224);
  // quindar's loading font, as the built-in pack holds it.
  const FontDesc font{"Arial", -12, 0, 700, false};
  ASSERT_TRUE(FontBuildLists(font, 32, 224, base));
  glListBase(base - 32);
  const char* lines[] = {"Layer Ag", "text 0123", "skipped"};
  glColor3f(1, 1, 0);
  glRasterPos2i(3, 70);
  glCallLists(static_cast<GLsizei>(std::strlen(lines[0])), GL_UNSIGNED_BYTE, lines[0]);
  // The colour is the one current at glRasterPos: the "!" after the change is yellow still.
  glColor3f(0, 1, 1);
  glCallLists(1, GL_UNSIGNED_BYTE, "!");
  glPushAttrib(GL_CURRENT_BIT | GL_LIST_BIT);
  glColor3f(1, 0.4f, 0.4f);
  glRasterPos2i(20, 30);
  glCallLists(static_cast<GLsizei>(std::strlen(lines[1])), GL_UNSIGNED_BYTE, lines[1]);
  glPopAttrib();
  // A raster position outside the view is invalid: nothing of the line is drawn.
  glRasterPos2i(-5, 10);
  glCallLists(static_cast<GLsizei>(std::strlen(lines[2])), GL_UNSIGNED_BYTE, lines[2]);
  glDeleteLists(base, 224);
  EXPECT_TRUE(MatchesApproved("bitmap_text"));
}

// Deleting the bound texture leaves texture 0 bound, also after a bitmap is drawn (the layer
// binds its glyph atlas for that, then the texture it records as bound).
TEST_F(LayerScene, ADeletedTextureIsNotBoundAgain) {
  PixelProjection();
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  const GLubyte texel[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
  glDeleteTextures(1, &texture);
  const GLubyte bits[2] = {0xC0, 0xC0};
  glRasterPos2i(10, 10);
  glBitmap(2, 2, 0, 0, 2, 0, bits);
  glFinish();
  GLint bound = -1;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(bound, 0);
}

TEST_F(LayerScene, CopiesBlendsPointsLinesScissorAndMasks) {
  PixelProjection();
  ClearTo(0, 0, 0);
  glBegin(GL_QUADS);
  glColor3f(1, 0, 0);
  glVertex2f(0, 0);
  glColor3f(0, 1, 0);
  glVertex2f(32, 0);
  glColor3f(0, 0, 1);
  glVertex2f(32, 32);
  glColor3f(1, 1, 1);
  glVertex2f(0, 32);
  glEnd();
  GLuint copy = 0;
  glGenTextures(1, &copy);
  glBindTexture(GL_TEXTURE_2D, copy);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, 32, 32, 0);
  ClearTo(0.1f, 0.1f, 0.1f);
  // The copy drawn back larger and turned, half see-through over a bar.
  glColor3f(0.9f, 0.9f, 0.9f);
  glBegin(GL_QUADS);
  glVertex2f(0, 40);
  glVertex2f(128, 40);
  glVertex2f(128, 56);
  glVertex2f(0, 56);
  glEnd();
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4f(1, 1, 1, 0.5f);
  glPushMatrix();
  glTranslatef(40, 48, 0);
  glRotatef(30, 0, 0, 1);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex2f(-30, -30);
  glTexCoord2f(1, 0);
  glVertex2f(30, -30);
  glTexCoord2f(1, 1);
  glVertex2f(30, 30);
  glTexCoord2f(0, 1);
  glVertex2f(-30, 30);
  glEnd();
  glPopMatrix();
  glDisable(GL_TEXTURE_2D);
  // Points and lines, added on.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  glPointSize(1.4f);
  glBegin(GL_POINTS);
  for (int i = 0; i < 40; ++i) {
    glColor4f(1, 0.8f, 0.2f, 1);
    glVertex2f(80 + (i % 8) * 5.3f, 10 + (i / 8) * 4.7f);
  }
  glEnd();
  glBegin(GL_LINES);
  for (int i = 0; i < 8; ++i) {
    glColor4f(0.2f, 1, 0.5f, 0.8f);
    glVertex2f(70.0f + i * 7, 60);
    glColor4f(1, 0.2f, 1, 0.8f);
    glVertex2f(90.0f + i * 3.3f, 94);
  }
  glEnd();
  glDisable(GL_BLEND);
  // Only green is cleared, and only inside the scissor box.
  glEnable(GL_SCISSOR_TEST);
  glScissor(96, 4, 24, 24);
  glColorMask(GL_FALSE, GL_TRUE, GL_FALSE, GL_TRUE);
  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDisable(GL_SCISSOR_TEST);
  glDeleteTextures(1, &copy);
  EXPECT_TRUE(MatchesApproved("copies_blends_points_lines"));
}

// Quads are split along the diagonal their draw takes in the desktop pipeline: 0 to 2 for a
// run of immediate quads wholly inside the view, 1 to 3 for a run of which any corner lies
// outside, and 1 to 3 for a list's. The corners' colours show which diagonal was taken.
TEST_F(LayerScene, QuadsSplitAlongTheDiagonalTheirDrawTakes) {
  PixelProjection();
  ClearTo(0, 0, 0);
  const auto quad = [](float x0, float y0, float x1, float y1) {
    glBegin(GL_QUADS);
    glColor3f(1, 0, 0);
    glVertex2f(x0, y0);
    glColor3f(0, 1, 0);
    glVertex2f(x1, y0 + 5);
    glColor3f(0, 0, 1);
    glVertex2f(x1 - 4, y1);
    glColor3f(1, 1, 1);
    glVertex2f(x0 + 3, y1 - 7);
    glEnd();
  };
  // Two quads inside, one draw.
  quad(2, 2, 40, 44);
  quad(2, 50, 40, 94);
  // A change of matrix ends that draw. A quad inside and one past the right edge, one draw:
  // both split the other way.
  glTranslatef(0, 0, 0);
  quad(46, 2, 84, 44);
  quad(90, 2, 150, 44);
  // A list's quad, then an immediate one inside after it.
  const GLuint list = glGenLists(1);
  glNewList(list, GL_COMPILE);
  quad(46, 50, 84, 94);
  glEndList();
  glCallList(list);
  quad(90, 50, 126, 94);
  glDeleteLists(list, 1);
  EXPECT_TRUE(MatchesApproved("quads_split_by_draw"));
}

// A quad strip and a polygon with a colour at each corner: how the colours run across a face
// shows the diagonals it was cut along and the corner the polygon's fan starts from. Colours
// interpolated with no arithmetic of the layer's own come out exactly as the reference's.
TEST_F(LayerScene, StripsAndPolygonsAreCutAsTheReferenceCutsThem) {
  PixelProjection();
  ClearTo(0, 0, 0);
  static const float colours[][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1},
                                     {1, 1, 0}, {0, 1, 1}, {1, 0, 1}, {0.2f, 0.2f, 0.2f}};
  glBegin(GL_QUAD_STRIP);
  for (int i = 0; i < 4; ++i) {
    glColor3fv(colours[2 * i]);
    glVertex2f(4.0f + 18 * i, 10.0f + 6 * (i % 2));
    glColor3fv(colours[2 * i + 1]);
    glVertex2f(7.0f + 18 * i, 86.0f - 9 * (i % 2));
  }
  glEnd();
  glBegin(GL_POLYGON);
  for (int i = 0; i < 6; ++i) {
    const float angle = static_cast<float>(i) * 1.0472f + 0.3f, radius = 22.0f + 5 * (i % 3);
    glColor3fv(colours[(i * 3) % 8]);
    glVertex2f(96 + radius * std::cos(angle), 48 + radius * std::sin(angle));
  }
  glEnd();
  EXPECT_TRUE(MatchesApproved("strips_and_polygons", Exact));
}

// Many small shapes, each under matrices of its own, more of them than a batch's table of
// matrices holds; with `separately` every shape's draw is ended by glFlush after it.
struct ShapesCase {
  const char* name;
  GLenum mode;          // the primitive each shape is drawn with
  bool lit;             // a directional light on colour material, flat shading, depth tested
  bool colourInside;    // every second shape gives its colours inside glBegin
  bool textured;        // the checkerboard, coordinates generated from the eye, fog
  bool fromList;        // each shape is a list called under its matrix
};

void Shape(GLenum mode, bool colourInside) {
  static const float corners[4][2] = {{-1, -1}, {1, -0.8f}, {0.9f, 1}, {-0.7f, 0.8f}};
  static const float colours[4][3] = {{1, 0.2f, 0.1f}, {0.1f, 1, 0.3f}, {0.2f, 0.3f, 1}, {1, 1, 0.4f}};
  static const float normal[3] = {0.3f, 0.2f, 1};
  const int count = mode == GL_TRIANGLES ? 3 : 4;
  glBegin(mode);
  glNormal3fv(normal);
  for (int i = 0; i < count; ++i) {
    if (colourInside) glColor3fv(colours[i]);
    glVertex3f(corners[i][0], corners[i][1], 0.3f * i - 0.4f);
  }
  glEnd();
}

void DrawShapes(const ShapesCase& c, GLuint list, bool separately) {
  ClearTo(0.1f, 0.1f, 0.15f);
  for (int i = 0; i < 40; ++i) {
    glPushMatrix();
    // The last shapes reach past the right edge, so their quads are cut across 1 to 3.
    glTranslatef(-5.6f + 1.4f * static_cast<float>(i % 10) + (i >= 36 ? 1.0f : 0.0f),
                 -2.7f + 1.8f * static_cast<float>(i / 10), -6);
    glRotatef(17.0f * static_cast<float>(i), 0.3f, 0.5f, 1);
    glScalef(0.55f, 0.45f + 0.02f * static_cast<float>(i), 0.5f);
    if (i % 7 != 3) glColor3f(0.3f + 0.017f * static_cast<float>(i), 0.8f - 0.015f * static_cast<float>(i), 0.5f);
    if (c.fromList) {
      glCallList(list);
    } else {
      Shape(c.mode, c.colourInside && i % 2 == 0);
    }
    glPopMatrix();
    if (separately) glFlush();
  }
}

class BatchedShapes : public LayerScene, public ::testing::WithParamInterface<ShapesCase> {};

// A batch that goes on past matrix calls draws what a draw for each shape draws, pixel for
// pixel, wherever its table of matrices fills; and as the desktop pipeline draws it.
TEST_P(BatchedShapes, DrawAsADrawForEachShape) {
  const ShapesCase& c = GetParam();
  PerspectiveProjection(60);
  glPointSize(3);
  if (c.lit) {
    const float direction[4] = {0.4f, 0.5f, 1, 0}, white[4] = {1, 1, 1, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, direction);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glShadeModel(GL_FLAT);
    glEnable(GL_DEPTH_TEST);
  }
  if (c.textured) {
    Checkerboard();
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    const float fogColor[4] = {0.5f, 0.4f, 0.3f, 1};
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogfv(GL_FOG_COLOR, fogColor);
    glFogf(GL_FOG_START, 5);
    glFogf(GL_FOG_END, 8);
  }
  const GLuint list = c.fromList ? glGenLists(1) : 0;
  if (c.fromList) {
    glNewList(list, GL_COMPILE);
    Shape(c.mode, c.colourInside);
    glEndList();
  }
  DrawShapes(c, list, true);
  const Picture separate = ReadFrame();
  DrawShapes(c, list, false);
  const Picture batched = ReadFrame();
  int differing = 0;
  for (size_t p = 0; p < separate.Rgb.size(); ++p) differing += separate.Rgb[p] != batched.Rgb[p];
  EXPECT_EQ(differing, 0) << "channels that differ from the shapes drawn one draw each";
  EXPECT_TRUE(MatchesApproved(std::string("batched_") + c.name));
  if (c.fromList) glDeleteLists(list, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, BatchedShapes,
    ::testing::Values(ShapesCase{"lines", GL_LINES, false, false, false, false},
                      ShapesCase{"points_coloured_inside", GL_POINTS, false, true, false, false},
                      ShapesCase{"triangles_coloured_inside", GL_TRIANGLES, false, true, false, false},
                      ShapesCase{"quads_textured_fogged", GL_QUADS, false, false, true, false},
                      ShapesCase{"lit_list_quads", GL_QUADS, true, false, false, true},
                      ShapesCase{"lit_triangles_coloured_inside", GL_TRIANGLES, true, true, true, false}),
    [](const ::testing::TestParamInfo<ShapesCase>& info) { return std::string(info.param.name); });

GLuint NoiseTexture(int side) {
  std::vector<uint8_t> texels(static_cast<size_t>(side) * side * 3);
  uint32_t state = 12345;
  for (uint8_t& t : texels) {
    state = state * 1103515245u + 12345u;
    t = static_cast<uint8_t>(state >> 16);
  }
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, 3, side, side, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
  return name;
}

// The whole texture on a quad from corner to corner.
void TexturedQuad(float x0, float y0, float x1, float y1) {
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex2f(x0, y0);
  glTexCoord2f(1, 0);
  glVertex2f(x1, y0);
  glTexCoord2f(1, 1);
  glVertex2f(x1, y1);
  glTexCoord2f(0, 1);
  glVertex2f(x0, y1);
  glEnd();
}

// The copy of the last frame drawn back into the capture square, one texel to a pixel.
void DrawLastFrame(GLuint copy, float alpha) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, 1, 0, 1, 0, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glBindTexture(GL_TEXTURE_2D, copy);
  glColor4f(1, 1, 1, alpha);
  TexturedQuad(0, 0, 1, 1);
}

// A tinted texture on a quad turning about the view axis, its corners past the edges.
void DrawTurningQuad(GLuint texture, float degrees, const float tint[3]) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(45, 4.0 / 3.0, 1, 100);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(0, 0, -2.25f);
  glRotatef(degrees, 0, 0, 1);
  glBindTexture(GL_TEXTURE_2D, texture);
  glColor4f(tint[0], tint[1], tint[2], 0.5f);
  TexturedQuad(-1, -1, 1, 1);
}

// Each frame is drawn over the last, as Engine's spinner draws them: the copy of the last
// frame nearly opaque, a tinted texture turning at half alpha over it, and the frame copied
// again. A unit rounded otherwise in a texel, a texture coordinate or the tint is carried on
// from frame to frame, so the loop must come out exactly as the fixed pipeline draws it.
// The spinner's loop: each frame cleared (to clearAlpha's alpha), the last frame drawn back
// faded, a tinted quad over it, and the result copied for the next.
void DrawFeedbackLoop(float clearAlpha) {
  constexpr int Capture = 64;
  // Tints above one, as the spinner's are, and 0.9, which times 255 lies a hair below 229.5:
  // a last bit either way in the tint rounds it apart.
  static const float tints[][3] = {{1.04f, 0.62f, 0.9f}, {0.731f, 0.9137f, 0.6021f}, {0.9f, 0.55f, 1.0f}};
  ClearTo(0, 0, 0);
  glClearColor(0, 0, 0, clearAlpha);
  const GLuint texture = NoiseTexture(32);
  const GLuint copy = NoiseTexture(Capture);
  glShadeModel(GL_FLAT);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glViewport(0, 0, Capture, Capture);
  for (int frame = 0; frame < 24; ++frame) {
    glClear(GL_COLOR_BUFFER_BIT);
    DrawLastFrame(copy, 1.0f - 10.0f / 60.0f);
    DrawTurningQuad(texture, 25 * std::sin(frame / 4.0f), tints[frame % 3]);
    glBindTexture(GL_TEXTURE_2D, copy);
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, Capture, Capture, 0);
  }
  // Two tints one after the other with no other change between: each quad keeps its own.
  PixelProjection();
  glBindTexture(GL_TEXTURE_2D, texture);
  for (int i = 0; i < 2; ++i) {
    const float* tint = tints[i * 2];
    const float x = Capture + 2.0f + 31 * i;
    glColor4f(tint[0], tint[1], tint[2], 0.5f);
    TexturedQuad(x, 4, x + 29, 90);
  }
  glDisable(GL_BLEND);
  glDisable(GL_TEXTURE_2D);
  glDeleteTextures(1, &texture);
  glDeleteTextures(1, &copy);
}

TEST_F(LayerScene, FeedbackLoopMatchesThePipelineExactly) {
  DrawFeedbackLoop(1);
  EXPECT_TRUE(MatchesApproved("feedback_loop", Exact));
}

#ifdef DEMOS_GLES
// A page's frame buffer always has alpha, which the layer keeps at one for a program that asked
// for none. The loop, cleared to alpha 0 here, copied into RGB textures and blended with its own
// alpha, comes out exactly as on a frame buffer without alpha, and alpha reads one everywhere.
TEST_F(LayerScene, AlphaKeptAtOneDrawsAsAFrameBufferWithoutAlpha) {
  ASSERT_TRUE(ContextDestroy(context_));
  context_ = ContextCreate(window_, PixelFormatDesc{32, 0, 8});
  ASSERT_NE(context_, nullptr);
  ASSERT_TRUE(ContextMakeCurrent(window_, context_));
  FixedGlKeepAlphaAtOne();
  DrawFeedbackLoop(0);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT);
  DrawFeedbackLoop(0);
  EXPECT_TRUE(MatchesApproved("feedback_loop", Exact));
  std::vector<uint8_t> rgba(static_cast<size_t>(Width) * Height * 4);
  glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  size_t notOne = 0;
  for (size_t p = 3; p < rgba.size(); p += 4) notOne += rgba[p] != 255;
  EXPECT_EQ(notOne, 0u);
}
#endif

// The layer looks its ES entry points up once; with one missing it makes no context and says
// why. Run in a fresh process, where nothing has looked them up yet.
TEST(LayerContext, AMissingEntryPointMakesNoContext) {
#ifndef DEMOS_GLES
  GTEST_SKIP() << "the desktop pipeline needs no layer";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const auto nothing = [](const char*) -> void* { return nullptr; };
        std::_Exit(FixedGlCreate(nothing) == nullptr ? 0 : 1);
      },
      testing::ExitedWithCode(0), "the OpenGL ES 2 entry points are missing");
#endif
}

// Only light 0 is offered: a second light is a call the layer cannot draw, and the checking
// build says so at once instead of drawing the scene without it.
TEST_F(LayerScene, ACallTheLayerDoesNotOfferEndsTheCheckingRunNamingIt) {
#ifndef DEMOS_GLES
  GTEST_SKIP() << "the desktop pipeline offers every light";
#endif
  if (!GlChecking) GTEST_SKIP() << "only the sanitizer build ends the run";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  constexpr GLenum SecondLight = 0x4001;  // GL_LIGHT1
  const float white[4] = {1, 1, 1, 1};
  EXPECT_EXIT(
      {
        glLightfv(SecondLight, GL_DIFFUSE, white);
        std::_Exit(0);
      },
      testing::ExitedWithCode(GlCheckExitStatus), "glLightfv with 0x4001");
}

}  // namespace

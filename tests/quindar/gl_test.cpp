// The show's pieces on the program's own window and context: the seven textures and their
// fill rules, the captured prompt screen, the corridor list, the cube, and a failed start.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/messages.h"
#include "platform/virtual.h"
#include "quindar/models.h"
#include "quindar/solid_cube.h"
#include "quindar/spine.h"
#include "quindar/text.h"
#include "quindar/textures.h"

using namespace quindar;

namespace {

constexpr uint32_t Seed = 123456789;

// The program's window and context, opened and closed as the program does.
class OnDemoWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    VirtualModeEnable(VirtualSettings{});
    ASSERT_TRUE(OpenDemoWindow(ScreenWidth, ScreenHeight, true, ScreenColorBits));
  }
  void TearDown() override {
    CloseDemoWindow(true);
    VirtualModeDisable();
  }
};

struct Texels {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Rgb;
  const uint8_t* At(int x, int y) const { return &Rgb[(static_cast<size_t>(y) * Width + x) * 3]; }
};

Texels ReadTexture(GLuint name) {
  Texels texels;
  glBindTexture(GL_TEXTURE_2D, name);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &texels.Width);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &texels.Height);
  texels.Rgb.resize(static_cast<size_t>(texels.Width) * texels.Height * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.Rgb.data());
  return texels;
}

// Whether a noise texture follows its rule: one draw of R(spread) per texel, in the order
// given, added to the base colour, except to red where redKept (the corridor's teal).
::testing::AssertionResult FollowsNoiseRule(const Texels& texels, const int base[3], int spread, bool byColumn,
                                            bool redKept = false) {
  for (int outer = 0; outer < texels.Width; ++outer)
    for (int inner = 0; inner < texels.Height; ++inner) {
      const int x = byColumn ? outer : inner, y = byColumn ? inner : outer;
      const uint8_t* texel = texels.At(x, y);
      if (byColumn && x >= WindowFirstTexel && x <= WindowLastTexel && y >= WindowFirstTexel && y <= WindowLastTexel) {
        if (texel[0] != 1 || texel[1] != 1 || texel[2] != 1)
          return ::testing::AssertionFailure() << "window texel " << x << "," << y << " is not (1, 1, 1)";
        continue;
      }
      const int r = Random(spread);
      for (int c = 0; c < 3; ++c)
        if (const int expected = base[c] + (redKept && c == 0 ? 0 : r); texel[c] != expected)
          return ::testing::AssertionFailure() << "texel " << x << "," << y << " channel " << c << " is "
                                               << int(texel[c]) << ", not " << expected;
    }
  return ::testing::AssertionSuccess();
}

struct Size {
  GLuint* Name;
  int Width;
};

TEST_F(OnDemoWindow, TexturesHaveTheirSizesAndLeaveTexturingOff) {
  BuildCorridorTexture();
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  BuildTextures();
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(static_cast<GLuint>(bound), StripeTexture);  // the last one made stays bound
  const Size sizes[] = {{&CorridorTexture, 256}, {&ScreenTexture, 256},     {&ShadowTexture, 4},
                        {&FloorTexture, 256},    {&WindowWallTexture, 256}, {&WallTexture, 256},
                        {&StripeTexture, 128}};
  for (const Size& size : sizes) {
    Texels texels = ReadTexture(*size.Name);
    EXPECT_EQ(texels.Width, size.Width) << "texture " << *size.Name;
    EXPECT_EQ(texels.Height, size.Width) << "texture " << *size.Name;
  }
}

TEST_F(OnDemoWindow, NoiseTexturesDrawInTheirOrderFromTheOneGenerator) {
  SeedRandom(Seed);
  BuildCorridorTexture();
  BuildTextures();
  const int32_t nextAfterBuilding = Random(1 << 30);

  // The same draws again, texture by texture in the order they were made.
  SeedRandom(Seed);
  const int corridor[3] = {10, 70, 70}, floor[3] = {145, 204, 72}, windowFrame[3] = {225, 225, 93},
            wall[3] = {215, 215, 93};
  EXPECT_TRUE(FollowsNoiseRule(ReadTexture(CorridorTexture), corridor, 30, false, true));
  EXPECT_TRUE(FollowsNoiseRule(ReadTexture(FloorTexture), floor, 30, false));
  EXPECT_TRUE(FollowsNoiseRule(ReadTexture(WindowWallTexture), windowFrame, 20, true));
  EXPECT_TRUE(FollowsNoiseRule(ReadTexture(WallTexture), wall, 20, false));
  // Nothing else drew: 65,536 + 65,536 + (65,536 - 129 x 129) + 65,536 draws in all.
  EXPECT_EQ(Random(1 << 30), nextAfterBuilding);
}

TEST_F(OnDemoWindow, WindowWallDrawsOnlyForItsFrame) {
  SeedRandom(Seed);
  BuildWindowWallTexture();
  const int32_t next = Random(1 << 30);
  SeedRandom(Seed);
  for (int i = 0; i < 256 * 256 - 129 * 129; ++i) Random(20);
  EXPECT_EQ(Random(1 << 30), next);
}

TEST_F(OnDemoWindow, ShadowAndStripesAreFixedGreys) {
  BuildShadowTexture();
  BuildStripeTexture();
  Texels shadow = ReadTexture(ShadowTexture);
  for (size_t i = 0; i < shadow.Rgb.size(); ++i) ASSERT_EQ(shadow.Rgb[i], 70);
  Texels stripes = ReadTexture(StripeTexture);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; x += 9)
      ASSERT_EQ(stripes.At(x, y)[0], y % 2 == 0 ? 40 : 140) << x << "," << y;  // dark rows first
}

bool IsGreen(const uint8_t* texel) { return texel[1] > 100 && texel[0] < 60 && texel[2] < 60; }

// Rows (bottom up) of the capture that hold green texels, and their leftmost column.
struct GreenRows {
  int Lowest = 1000, Highest = -1, Leftmost = 1000;
};

GreenRows FindGreen(const Texels& texels) {
  GreenRows rows;
  for (int y = 0; y < texels.Height; ++y)
    for (int x = 0; x < texels.Width; ++x)
      if (IsGreen(texels.At(x, y))) {
        rows.Lowest = std::min(rows.Lowest, y);
        rows.Highest = std::max(rows.Highest, y);
        rows.Leftmost = std::min(rows.Leftmost, x);
      }
  return rows;
}

TEST_F(OnDemoWindow, PromptScreenHoldsTwoGreenLinesNearItsUpperLeft) {
  BuildScreenTexture();
  // At (100, 600) and (100, 550) on the 1024 x 768 desktop, shrunk into 256 x 256: the lines
  // start near (25, 200) and (25, 183) at the 12-pixel glyph size.
  GreenRows rows = FindGreen(ReadTexture(ScreenTexture));
  EXPECT_NEAR(rows.Leftmost, 25, 2);
  EXPECT_GE(rows.Lowest, 183 - 4);
  EXPECT_LE(rows.Lowest, 184);
  EXPECT_GE(rows.Highest, 200 + 6);
  EXPECT_LE(rows.Highest, 200 + 14);
  // The frame buffer is cleared again and the viewport is the mode's.
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 1024);
  EXPECT_EQ(viewport[3], 768);
}

// Triangles' worth of the polygons that a drawing sends, counted in feedback mode (the
// renderer may hand quads back whole or split in two).
int FeedbackTriangles(void (*draw)()) {
  std::vector<GLfloat> buffer(4096);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(-3, 3, -3, 3, -3, 3);  // everything inside, nothing clipped
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
  glRenderMode(GL_FEEDBACK);
  draw();
  const GLint used = glRenderMode(GL_RENDER);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  int triangles = 0;
  for (GLint i = 0; i < used;) {
    if (buffer[i] != GL_POLYGON_TOKEN) return -1;
    const int count = static_cast<int>(buffer[i + 1]);
    triangles += count - 2;
    i += 2 + 3 * count;
  }
  return triangles;
}

TEST_F(OnDemoWindow, CorridorListIsFourteenQuadsAndChangesOnlyTheTextureCoordinate) {
  BuildCorridorList();
  glNormal3f(0, 0, 1);
  glColor4f(0.25f, 0.5f, 0.75f, 1);
  EXPECT_EQ(FeedbackTriangles([] { glCallList(CorridorList); }), 14 * 2);
  glCallList(CorridorList);
  GLfloat normal[3], color[4], texCoord[4];
  glGetFloatv(GL_CURRENT_NORMAL, normal);
  glGetFloatv(GL_CURRENT_COLOR, color);
  glGetFloatv(GL_CURRENT_TEXTURE_COORDS, texCoord);
  EXPECT_EQ(normal[2], 1);
  EXPECT_EQ(color[1], 0.5f);
  EXPECT_EQ(texCoord[0], 0);  // the last corner's (0, 1)
  EXPECT_EQ(texCoord[1], 1);
}

TEST(CorridorSegment, RunsFromPlusTwoToMinusTwoRoundTheCircle) {
  CorridorQuad quads[CorridorQuadCount];
  CorridorSegment(quads);
  for (int q = 0; q < CorridorQuadCount; ++q) {
    const auto& c = quads[q].Corner;
    EXPECT_EQ(c[0][2], 2);
    EXPECT_EQ(c[1][2], -2);
    EXPECT_EQ(c[2][2], -2);
    EXPECT_EQ(c[3][2], 2);
    if (q >= 6) {  // side walls: arcs of radius 1.5 from -30 to +30 degrees
      for (int i = 0; i < 4; ++i) EXPECT_NEAR(std::hypot(c[i][0], c[i][1]), 1.5, 1e-5) << q;
    }
  }
  EXPECT_NEAR(quads[0].Corner[0][1], 1.299038, 1e-5);  // roof
  EXPECT_NEAR(quads[5].Corner[0][1], -0.75, 1e-6);      // floor
  EXPECT_NEAR(quads[6].Corner[0][1], -0.75, 1e-6);      // the left wall meets the floor
  EXPECT_NEAR(quads[12].Corner[2][1], 0.75, 1e-6);      // and the shoulder
}

TEST_F(OnDemoWindow, CubeIsSixQuadsAndLeavesTheLastFacesNormal) {
  EXPECT_EQ(FeedbackTriangles([] { DrawCube(1); }), 6 * 2);
  GLfloat normal[3];
  glGetFloatv(GL_CURRENT_NORMAL, normal);
  EXPECT_EQ(normal[0], 0);
  EXPECT_EQ(normal[1], 0);
  EXPECT_EQ(normal[2], -1);
}

TEST_F(OnDemoWindow, ASecondOpeningFailsAtRegistrationAndTouchesNothing) {
  Window* first = WindowHandle;
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(OpenDemoWindow(ScreenWidth, ScreenHeight, true, ScreenColorBits));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Ошибка: Невозможно зарегистрировать класс окна!\n");
  EXPECT_EQ(WindowHandle, first);
}

TEST(DemoWindow, ARefusedModeGoesOnInAWindow) {
  VirtualModeEnable(VirtualSettings{});
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(OpenDemoWindow(ScreenWidth, ScreenHeight, true, 8));  // no 8-bit mode to be had
  // The message comes first; the platform may log the renderer after it.
  EXPECT_EQ(::testing::internal::GetCapturedStderr().rfind("Ошибка: Невозможно переключиться в полноэкранный режим!\n", 0), 0u);
  EXPECT_FALSE(DisplayIsFullScreen());
  int width = 0, height = 0;
  WindowSize(WindowHandle, &width, &height);
  EXPECT_EQ(width, 1024);
  EXPECT_EQ(height, 768);
  ::testing::internal::CaptureStderr();
  CloseDemoWindow(true);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(WindowHandle, nullptr);
  VirtualModeDisable();
}

}  // namespace

// The dot-matrix font and the line primitives, read back through GL feedback: where the cubes
// of a text land, the widths of glyphs, skipped characters, the ring's points, IntText.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "zimbrel/dot_matrix_font.h"
#include "zimbrel/wire_primitives.h"

using namespace zimbrel;

namespace {

struct Cell {
  double X, Y;
  bool operator==(const Cell&) const = default;
};

// So that a failure names the cells.
void PrintTo(const Cell& cell, std::ostream* out) { *out << '(' << cell.X << ", " << cell.Y << ')'; }

// A window whose view maps object coordinates straight to window coordinates, and what a
// drawing sends through it in feedback mode. One window serves the whole program: the GL
// driver keeps its feedback stage past the context that used it, so the context stays.
class Feedback : public ::testing::Test {
 protected:
  static constexpr int Size = 1000;

  static void SetUpTestSuite() {
    VirtualModeEnable(VirtualSettings{});
    WindowDesc desc{};
    desc.width = Size;
    desc.height = Size;
    window_ = WindowCreate(desc);
    if (window_ != nullptr) context_ = ContextCreate(window_, PixelFormatDesc{32, 16, 0});
    VirtualModeDisable();
  }

  void SetUp() override {
    ASSERT_NE(context_, nullptr);
    ASSERT_TRUE(ContextMakeCurrent(window_, context_));
    glViewport(0, 0, Size, Size);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, Size, 0, Size, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
  }

  // The line segments a drawing sends, each as two (x, y) points.
  template <typename Draw>
  std::vector<float> Lines(Draw draw) {
    buffer_.assign(1 << 20, 0);
    glFeedbackBuffer(static_cast<GLsizei>(buffer_.size()), GL_3D, buffer_.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint count = glRenderMode(GL_RENDER);
    std::vector<float> lines;
    for (GLint i = 0; i < count;) {
      const GLfloat token = buffer_[i++];
      EXPECT_TRUE(token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN);
      for (int v = 0; v < 2; ++v, i += 3) {
        lines.push_back(buffer_[i]);
        lines.push_back(buffer_[i + 1]);
      }
    }
    return lines;
  }

  // Centres of the wire cubes a drawing sends, 12 segments each, in drawing order.
  template <typename Draw>
  std::vector<Cell> Cubes(Draw draw) {
    std::vector<float> lines = Lines(draw);
    EXPECT_EQ(lines.size() % 48, 0u);
    std::vector<Cell> cubes;
    for (size_t c = 0; c + 48 <= lines.size(); c += 48) {
      double x = 0, y = 0;
      for (size_t v = 0; v < 48; v += 2) {
        x += lines[c + v];
        y += lines[c + v + 1];
      }
      cubes.push_back({std::round(x / 24 * 1000) / 1000, std::round(y / 24 * 1000) / 1000});
    }
    return cubes;
  }

  static inline Window* window_ = nullptr;
  static inline GlContext* context_ = nullptr;
  std::vector<GLfloat> buffer_;
};

// Lit cells of a glyph string in writing order, in cells from its top-left cell.
std::vector<Cell> LitCells(const char* glyph, double columnOffset, double rowOffset) {
  std::vector<Cell> cells;
  int column = 0, row = 0;
  for (const char* p = glyph; *p; ++p) {
    if (*p == ' ') {
      column = 0;
      ++row;
      continue;
    }
    if (*p == '#') cells.push_back({column + columnOffset, row + rowOffset});
    ++column;
  }
  return cells;
}

const char* Letter(char c) { return LetterGlyphs[c - 'A']; }

struct TextCase {
  const char* Text;
  // Each drawable character and the column and line where its glyph starts.
  std::vector<std::tuple<char, int, int>> Glyphs;
};

// Cells are 10 units and the text starts at (100, 100): a cell's centre is 100 + 10 * cell.
TEST_F(Feedback, TextsPutEachGlyphWhereTheLayoutSays) {
  const TextCase cases[] = {
      {"A B", {{'A', 0, 0}, {'B', 11, 0}}},        // A is 7 wide, one gap, a space of 3
      {"A-1", {{'A', 0, 0}, {'1', 8, 0}}},         // the hyphen is skipped, closed up
      {"a!?A", {{'A', 0, 0}}},                     // lower case and punctuation draw nothing
      {"JI", {{'J', 0, 0}, {'I', 8, 0}}},          // J's leading dots count: 7 wide
      {"MW", {{'M', 0, 0}, {'W', 10, 0}}},         // M is 9 wide
      {"T\nZ", {{'T', 0, 0}, {'Z', 0, 7}}},        // a line feed: column 0, 7 cells down
      {"42 ", {{'4', 0, 0}, {'2', 7, 0}}},         // a trailing space draws nothing
  };
  for (const TextCase& c : cases) {
    std::vector<Cell> expected;
    for (auto [ch, column, line] : c.Glyphs) {
      const char* glyph = ch >= 'A' ? Letter(ch) : DigitGlyphs[ch - '0'];
      for (Cell cell : LitCells(glyph, column, line)) expected.push_back({100 + 10 * cell.X, 100 + 10 * cell.Y});
    }
    EXPECT_EQ(Cubes([&] { DrawDotText(c.Text, 100, 100, 10, 0, 1); }), expected) << c.Text;
  }
  EXPECT_TRUE(Lines([] { DrawDotText("", 100, 100, 10, 0, 1); }).empty());
}

// Every glyph as drawn for the font, six rows top to bottom: "#" a lit cell, "." an unlit one.
struct GlyphDrawing {
  char Char;
  std::array<const char*, 6> Rows;
};
const GlyphDrawing GlyphDrawings[] = {
    {'A', {".#####", "##...##", "##...##", "#######", "##...##", "##...##"}},
    {'B', {"######", "##...##", "######", "##...##", "##...##", "######"}},
    {'C', {".#####", "##...##", "##", "##", "##...##", ".#####"}},
    {'D', {"######", "##...##", "##...##", "##...##", "##...##", "######"}},
    {'E', {"#######", "##", "#####", "##", "##", "#######"}},
    {'F', {"#######", "##", "#####", "##", "##", "##"}},
    {'G', {".#####", "##...##", "##", "##..###", "##...##", ".#####"}},
    {'H', {"##...##", "##...##", "##...##", "#######", "##...##", "##...##"}},
    {'I', {"####", ".##", ".##", ".##", ".##", "####"}},
    {'J', {"...####", "....##", "....##", "....##", "##..##", ".####"}},
    {'K', {"##...##", "##..##", "#####", "##..##", "##...##", "##...##"}},
    {'L', {"##", "##", "##", "##", "##", "#######"}},
    {'M', {"##.....##", "###...###", "##.#.#.##", "##..#..##", "##.....##", "##.....##"}},
    {'N', {"##...##", "###..##", "##.#.##", "##..###", "##...##", "##...##"}},
    {'O', {".#####", "##...##", "##...##", "##...##", "##...##", ".#####"}},
    {'P', {"######", "##...##", "##...##", "######", "##", "##"}},
    {'Q', {".#####", "##...##", "##...##", "##.#.##", "##..###", ".######"}},
    {'R', {"######", "##...##", "##...##", "######", "##...##", "##...##"}},
    {'S', {".######", "##", ".#####", ".....##", "##...##", ".#####"}},
    {'T', {"######", "..##", "..##", "..##", "..##", "..##"}},
    {'U', {"##...##", "##...##", "##...##", "##...##", "##...##", ".#####"}},
    {'V', {"##...##", "##...##", "##...##", "##...##", ".##.##", "..###"}},
    {'W', {"##.......##", "##.......##", ".##..#..##", ".##.#.#.##", "..##...##", "..##...##"}},
    {'X', {"##...##", "##...##", "..###", ".##.##", "##...##", "##...##"}},
    {'Y', {"##...##", "##...##", ".##.##", "..###", "..###", "..###"}},
    {'Z', {"######", "....##", "...##", "..##", ".##", "######"}},
    {'0', {".####.", "##..##", "##..##", "##..##", "##..##", ".####"}},
    {'1', {"###", ".##", ".##", ".##", ".##", "####"}},
    {'2', {"######", "##..##", "...###", ".###", "##..##", "######"}},
    {'3', {".####", "#...##", "..###", "....##", "#...##", ".####"}},
    {'4', {"##..##", "##..##", "######", "....##", "....##", "....##"}},
    {'5', {"######", "##", "#####", "....##", "#...##", ".####"}},
    {'6', {".####", "##", "#####", "##..##", "##..##", ".####"}},
    {'7', {"######", "##..##", "...##", "..##", ".##", "##"}},
    {'8', {".####", "##..##", ".####", "##..##", "##..##", ".####"}},
    {'9', {".####", "##..##", "##..##", ".#####", "....##", "#####"}},
};

TEST_F(Feedback, EveryGlyphLightsTheCellsOfItsDrawing) {
  for (const GlyphDrawing& drawing : GlyphDrawings) {
    std::vector<Cell> expected;
    for (int row = 0; row < 6; ++row)
      for (int column = 0; drawing.Rows[row][column] != '\0'; ++column)
        if (drawing.Rows[row][column] == '#') expected.push_back({100 + 10.0 * column, 100 + 10.0 * row});
    const char text[2] = {drawing.Char, '\0'};
    EXPECT_EQ(Cubes([&] { DrawDotText(text, 100, 100, 10, 0, 1); }), expected) << drawing.Char;
  }
}

TEST_F(Feedback, GlyphWidthIsTheLongestRowDotsCounted) {
  struct WidthCase {
    char Char;
    int32_t Width;
  };
  const WidthCase cases[] = {{'A', 7}, {'I', 4}, {'J', 7}, {'M', 9}, {'T', 6}, {'W', 11}, {'Z', 6}};
  for (WidthCase c : cases) {
    int32_t width = 0;
    Lines([&] { width = DrawGlyph(Letter(c.Char), 0, 0, 1, 0, 1); });
    EXPECT_EQ(width, c.Width) << c.Char;
  }
  for (int digit = 0; digit < 10; ++digit) {
    int32_t width = 0;
    Lines([&] { width = DrawGlyph(DigitGlyphs[digit], 0, 0, 1, 0, 1); });
    EXPECT_EQ(width, digit == 1 ? 4 : 6) << digit;
  }
}

TEST_F(Feedback, ScatterPushesEachCellInTheDirectionOfItsPlaceInTheString) {
  // "I" is "#### .## .## .## .## ####", 25 characters: cell k moves by k * 360 / 25 degrees.
  const char* glyph = Letter('I');
  const float radius = 30;
  std::vector<Cell> cubes = Cubes([&] { DrawGlyph(glyph, 500, 500, 10, radius / 2, 2); });
  std::vector<Cell> grid = LitCells(glyph, 0, 0);
  ASSERT_EQ(cubes.size(), grid.size());
  size_t lit = 0;
  for (size_t k = 0; k < std::strlen(glyph); ++k) {
    if (glyph[k] != '#') continue;
    const double a = k * (360.0 / 25) * std::numbers::pi / 180;
    EXPECT_NEAR(cubes[lit].X, 500 + 10 * grid[lit].X - radius * std::sin(a), 0.01) << k;
    EXPECT_NEAR(cubes[lit].Y, 500 + 10 * grid[lit].Y - radius * std::cos(a), 0.01) << k;
    ++lit;
  }
}

TEST_F(Feedback, ACubeHasTwelveEdgesOfItsLength) {
  std::vector<float> lines = Lines([] { DrawWireCube(500, 400, 0, 20); });
  ASSERT_EQ(lines.size(), 12u * 4);
  for (size_t i = 0; i < lines.size(); i += 4) {
    const double length = std::hypot(lines[i + 2] - lines[i], lines[i + 3] - lines[i + 1]);
    // Edges along z collapse to a point seen from the front.
    EXPECT_TRUE(std::abs(length - 20) < 1e-3 || length < 1e-3) << length;
  }
}

TEST_F(Feedback, RingsHaveTheirSegmentsAndStartAtOneStep) {
  EXPECT_EQ(Lines([] { DrawRing(36, 500, 500, 100); }).size(), 36u * 4);
  EXPECT_EQ(Lines([] { DrawRing(4, 500, 500, 100); }).size(), 4u * 4);
  // No room for more than 36 segments; none at all for 0.
  EXPECT_EQ(Lines([] { DrawRing(400, 500, 500, 100); }).size(), 36u * 4);
  EXPECT_TRUE(Lines([] { DrawRing(0, 500, 500, 100); }).empty());
  std::vector<float> lines = Lines([] { DrawRing(36, 500, 500, 100); });
  EXPECT_NEAR(lines[0], 500 + 100 * std::cos(10 * std::numbers::pi / 180), 1e-3);
  EXPECT_NEAR(lines[1], 500 + 100 * std::sin(10 * std::numbers::pi / 180), 1e-3);
}

// The tunnel keeps its chain of turns on the CPU; it must be the matrix GL would have made.
TEST_F(Feedback, TransformsMatchGlsOwnMatrices) {
  struct Step {
    bool Rotate;
    float A, X, Y, Z;
  };
  const Step steps[] = {{false, 0, 0, 0, 0.03f}, {true, 14.5f, 1, 0, 0}, {true, -4.2f, 0, 1, 0},
                        {true, 33, 1, 1, 1},     {true, 10, 0, 0, 0},   {false, 0, 0.5f, -2, 7}};
  Transform chain = IdentityTransform();
  glLoadIdentity();
  for (const Step& step : steps) {
    if (step.Rotate) {
      TransformRotate(&chain, step.A, step.X, step.Y, step.Z);
      glRotatef(step.A, step.X, step.Y, step.Z);
    } else {
      TransformTranslate(&chain, step.X, step.Y, step.Z);
      glTranslatef(step.X, step.Y, step.Z);
    }
  }
  GLfloat gl[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, gl);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(chain.M[i], gl[i], 1e-5) << i;
  glLoadIdentity();
}

// What is left out as outside the view must be what GL would have clipped away entirely:
// cubes on a grid across the border of the show's own view, turned and scaled.
TEST_F(Feedback, WhatIsLeftOutsideTheViewWouldNotHaveReachedIt) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-4.0 / 3, 4.0 / 3, 1, -1, -10, 10);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glRotatef(37, 1, 1, 1);
  glScalef(-6, -6, -6);
  const ViewVolume view = CurrentViewVolume();
  const float edge = 0.05f, reach = edge * 0.8661f;
  int outside = 0, inside = 0;
  for (float x = -2.1f; x <= 2.1f; x += 0.0375f) {
    for (float y = -0.4f; y <= 0.4f; y += 0.1f) {
      if (!OutsideView(view, x, y, 0.02f, reach)) {
        ++inside;
        continue;
      }
      ++outside;
      EXPECT_TRUE(Lines([&] { DrawWireCube(x, y, 0.02f, edge); }).empty()) << x << " " << y;
    }
  }
  EXPECT_GT(outside, 100);
  EXPECT_GT(inside, 50);
  EXPECT_FALSE(OutsideView(view, 0, 0, 0, reach));
  glLoadIdentity();
}

TEST(Ring, PointsCloseTheCircleOnTheFirst) {
  Point2 points[RingMaxSegments + 1];
  ASSERT_EQ(RingPoints(36, 0, 0, 1, points), 36);
  EXPECT_NEAR(std::atan2(points[0].Y, points[0].X) * 180 / std::numbers::pi, 10, 1e-4);
  EXPECT_NEAR(points[36].X, points[0].X, 1e-5);
  EXPECT_NEAR(points[36].Y, points[0].Y, 1e-5);
}

TEST(Scatter, ZeroDegreesGoesUpTheScreenNinetyToTheLeft) {
  struct ScatterCase {
    float Degrees, Radius, X, Y;
  };
  const ScatterCase cases[] = {
      {0, 1, 0, -1}, {90, 1, -1, 0}, {180, 2, 0, 2}, {270, 1, 1, 0}, {0, -1, 0, 1},
  };
  for (ScatterCase c : cases) {
    Point2 p = ScatterPoint({0, 0}, c.Degrees, c.Radius);
    EXPECT_NEAR(p.X, c.X, 1e-6) << c.Degrees;
    EXPECT_NEAR(p.Y, c.Y, 1e-6) << c.Degrees;
  }
}

TEST(IntText, DecimalWithASignAndNoPadding) {
  struct IntCase {
    int32_t Value;
    const char* Text;
  };
  const IntCase cases[] = {{0, "0"}, {7, "7"}, {-5, "-5"}, {120, "120"}, {147013, "147013"},
                           {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"}};
  for (IntCase c : cases) EXPECT_STREQ(IntText(c.Value).Text, c.Text);
}

}  // namespace

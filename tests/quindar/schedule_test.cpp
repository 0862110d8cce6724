// The show's arithmetic as plain functions of the tick: which scene each tick shows, the
// three cameras, the end of the run, and the closing lines' places and bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/font.h"
#include "quindar/show.h"

using namespace quindar;

namespace {

struct SceneCase {
  int64_t Tick;
  Scene Shown;
};

class ScheduleTicks : public ::testing::TestWithParam<SceneCase> {};

TEST_P(ScheduleTicks, ShowTheirScene) { EXPECT_EQ(SceneAt(GetParam().Tick), GetParam().Shown); }

// Strict bounds: the ticks between the spans, and from 3480 on, show only the cleared screen.
INSTANTIATE_TEST_SUITE_P(Schedule, ScheduleTicks,
                         ::testing::Values(SceneCase{0, Scene::CorridorFlight}, SceneCase{489, Scene::CorridorFlight},
                                           SceneCase{490, Scene::Blank}, SceneCase{491, Scene::Street},
                                           SceneCase{1489, Scene::Street}, SceneCase{1490, Scene::Blank},
                                           SceneCase{1491, Scene::OfficeOrbit}, SceneCase{1979, Scene::OfficeOrbit},
                                           SceneCase{1980, Scene::Blank}, SceneCase{1981, Scene::OfficeApproach},
                                           SceneCase{2479, Scene::OfficeApproach}, SceneCase{2480, Scene::Blank},
                                           SceneCase{2481, Scene::Blank}, SceneCase{2482, Scene::ClosingText},
                                           SceneCase{3479, Scene::ClosingText}, SceneCase{3480, Scene::Blank},
                                           SceneCase{3481, Scene::Blank}, SceneCase{5000, Scene::Blank}));

TEST(Schedule, EndsAtTick3481OrAnyTickPastIt) {
  EXPECT_FALSE(ShowIsOver(3480));
  EXPECT_TRUE(ShowIsOver(3481));
  EXPECT_TRUE(ShowIsOver(3482));  // two timer messages between frames must not skip the end
}

struct CameraCase {
  const char* Name;
  Camera (*Of)(int64_t);
  int64_t Tick;
  double Eye[3];
  double Centre[3];
};

class Cameras : public ::testing::TestWithParam<CameraCase> {};

TEST_P(Cameras, StandWhereTheTickPutsThem) {
  const CameraCase& c = GetParam();
  Camera camera = c.Of(c.Tick);
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(camera.Eye[axis], c.Eye[axis], 1e-9) << c.Name << " eye " << axis;
    EXPECT_NEAR(camera.Centre[axis], c.Centre[axis], 1e-9) << c.Name << " centre " << axis;
  }
  EXPECT_EQ(camera.Up[0], 0);
  EXPECT_EQ(camera.Up[1], 1);
  EXPECT_EQ(camera.Up[2], 0);
}

const double Cos1 = std::cos(M_PI / 180), Sin1 = std::sin(M_PI / 180);
const double Cos489 = std::cos(489 * M_PI / 180), Sin489 = std::sin(489 * M_PI / 180);

INSTANTIATE_TEST_SUITE_P(
    Schedule, Cameras,
    ::testing::Values(
        // Street: from (-20, 3, z) at (0, 1, z), z = (t - 490) / 100 - 5.
        CameraCase{"street first", StreetCamera, 491, {-20, 3, -4.99}, {0, 1, -4.99}},
        CameraCase{"street middle", StreetCamera, 990, {-20, 3, 0}, {0, 1, 0}},
        CameraCase{"street last", StreetCamera, 1489, {-20, 3, 4.99}, {0, 1, 4.99}},
        // Orbit: radius 8 at height 0, one degree per tick, 1 to 489 degrees.
        CameraCase{"orbit first", OrbitCamera, 1491, {8 * Cos1, 0, 8 * Sin1}, {0, 1, 0}},
        CameraCase{"orbit quarter", OrbitCamera, 1580, {0, 0, 8}, {0, 1, 0}},
        CameraCase{"orbit last", OrbitCamera, 1979, {8 * Cos489, 0, 8 * Sin489}, {0, 1, 0}},
        // Approach: (d, 0, d) with d = 6.5 - (t - 1980) / 100.
        CameraCase{"approach first", ApproachCamera, 1981, {6.49, 0, 6.49}, {0, 1, 0}},
        CameraCase{"approach last", ApproachCamera, 2479, {1.51, 0, 1.51}, {0, 1, 0}}));

// The lines as they read, with their K; lines 6 and 10 to 12 are checked for their form only.
struct LineCase {
  int Line;  // 1 to 14
  int64_t K;
  int LeadingSpaces;
  const char* Utf8;  // null: the text is ours, checked by form
};

constexpr LineCase LineCases[ClosingLineCount] = {
    {1, 2480, 19, "                   Превед!"},
    {2, 2500, 0, "Данная дема была написана от отсутствия времени"},
    {3, 2520, 0, "и злости, распиравшей меня последнее время,"},
    {4, 2540, 0, "поэтому я здесь."},
    {5, 2580, 0, "Дема ни на что не претендует,"},
    {6, 2600, 0, nullptr},
    {7, 2620, 0, "чтобы вам тут это самое."},
    {8, 2640, 0, "Но, как всегда, по традиции..."},
    {9, 2680, 17, "                 Greetings to"},
    {10, 2700, 20, nullptr},
    {11, 2720, 19, nullptr},
    {12, 2740, 20, nullptr},
    {13, 2760, 19, "                   и другим"},
    {14, 2820, 13, "             Спасибо за внимание!"},
};

int LeadingSpaces(const char* text) {
  int count = 0;
  while (text[count] == ' ') ++count;
  return count;
}

TEST(ClosingText, LinesReadAsWrittenInWindows1251) {
  for (const LineCase& c : LineCases) {
    const ClosingLine& line = ClosingLines[c.Line - 1];
    EXPECT_EQ(line.K, c.K) << "line " << c.Line;
    EXPECT_EQ(LeadingSpaces(line.Text), c.LeadingSpaces) << "line " << c.Line;
    if (c.Utf8 != nullptr) {
      EXPECT_EQ(Cp1251ToUtf8(line.Text), c.Utf8) << "line " << c.Line;
    }
  }
}

TEST(ClosingText, OurOwnLinesHaveTheirForm) {
  const std::string sixth = ClosingLines[5].Text;
  EXPECT_EQ(sixth.size(), 32u);  // bytes in Windows-1251
  // A sentence in Cyrillic that names two groups: "не ... и не ...".
  EXPECT_NE(Cp1251ToUtf8(sixth).find("не "), std::string::npos);
  EXPECT_NE(Cp1251ToUtf8(sixth).find(" и не "), std::string::npos);
  for (int line = 10; line <= 12; ++line) EXPECT_GT(std::string(ClosingLines[line - 1].Text).size(), 20u);
}

}  // namespace

// The show's tables by second and its scene state: the timeline, the title rows, the pulse
// and the phrase index, the cluster's steps, WrapAngle and the layout of an empty text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <deque>
#include <string>

#include "zimbrel/random.h"
#include "zimbrel/scenes.h"
#include "zimbrel/show.h"
#include "zimbrel/texts.h"
#include "zimbrel/window_frame.h"

using namespace zimbrel;

namespace {

// Bits that make Random(n) give value.
uint32_t BitsFor(int32_t value, int32_t n) {
  return value == 0 ? 0 : static_cast<uint32_t>((static_cast<uint64_t>(value) << 32) / n + 1);
}

std::deque<uint32_t>& Script() {
  static std::deque<uint32_t> script;
  return script;
}

// Hands out the scripted bits in order, then the highest bits (no branch taken).
uint32_t ScriptedBits(int32_t) {
  if (Script().empty()) return 0xFFFFFFFFu;
  const uint32_t bits = Script().front();
  Script().pop_front();
  return bits;
}

class SceneState : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSceneState();
    Script().clear();
    RandomBits = ScriptedBits;
    Demo = DemoFrame{};
  }
  void TearDown() override { RandomBits = SeededBits; }
};

TEST(WrapAngle, ResetsInsteadOfReducing) {
  struct WrapCase {
    float In, Out;
  };
  const WrapCase cases[] = {{361, 0}, {-1, 360}, {360, 360}, {0, 0}, {725, 0}, {-400, 360}, {180, 180}};
  for (WrapCase c : cases) {
    float angle = c.In;
    WrapAngle(angle);
    EXPECT_EQ(angle, c.Out) << c.In;
  }
}

TEST(Timeline, ScenesBySecond) {
  struct SecondCase {
    int32_t S;
    BackgroundScene Background;
    bool Tunnel, Phrases, ScanLines, Respects, Multiply;
  };
  const SecondCase cases[] = {
      {0, ClusterBackground, false, false, false, false, false},
      {10, ClusterBackground, false, false, false, false, false},
      {11, ClusterBackground, false, true, false, false, true},
      {14, ClusterBackground, false, false, true, false, false},
      {19, ClusterBackground, false, false, false, false, true},
      {30, ClusterBackground, false, false, false, false, false},
      {31, TunnelBackground, false, false, false, false, false},
      {36, ClusterBackground, false, true, false, false, false},
      {41, TunnelBackground, false, false, false, false, false},
      {53, TunnelBackground, false, true, false, false, true},
      {54, NoBackground, false, true, false, false, true},
      {60, NoBackground, false, true, true, false, false},
      {61, ClusterBackground, false, true, false, false, false},
      {64, ClusterBackground, false, false, false, false, false},
      {83, ClusterBackground, true, true, false, false, true},
      {85, ClusterBackground, false, false, true, false, true},
      {112, ClusterBackground, true, false, true, false, true},
      {126, ClusterBackground, false, false, false, false, false},
      {143, ClusterBackground, true, false, false, false, false},
      {145, ClusterBackground, false, false, true, false, true},
      {146, NoBackground, false, false, false, true, false},
      {240, NoBackground, false, false, false, true, false},
  };
  for (const SecondCase& c : cases) {
    EXPECT_EQ(BackgroundAt(c.S), c.Background) << c.S;
    EXPECT_EQ(TunnelOverlayAt(c.S), c.Tunnel) << c.S;
    EXPECT_EQ(PhrasesAt(c.S), c.Phrases) << c.S;
    EXPECT_EQ(ScanLinesAt(c.S), c.ScanLines) << c.S;
    EXPECT_EQ(RespectsAt(c.S), c.Respects) << c.S;
    EXPECT_EQ(MultiplyAt(c.S), c.Multiply) << c.S;
  }
}

// One frame of a tenth of a second in each row: the title, the turn, the scale and the stars.
TEST_F(SceneState, TitleRowsBySecond) {
  struct TitleCase {
    int32_t S;
    const char* Title;    // null: unchanged from "KEPT"
    float Angle, Scale, Stars;  // after one 0.1 s frame from 100, 5 and 100
  };
  const TitleCase cases[] = {
      {0, "ZIMBRELKAVORN", 104, 5.1f, 101},
      {15, "DEMO IS BAD GAME", 95, 4.9f, 101},
      {25, "DEMO MUST DIE", 106, 5.1f, 101},
      {35, "DEMO IS NOT GAME", 93, 4.9f, 101},
      {45, "I WANT TO BELIVE", 92, 5.1f, 101},
      {55, "GAMES IS A FUTURE", 91, 4.9f, 101},
      {65, nullptr, 100, 3, 99.9f},
      {75, "STOP DEMOSCENE", 91, 5.1f, 99.5f},
      {85, nullptr, 100, 5, 100},
      {100, "RUN GAME     ", 112, 4.91f, 100.1f},
      {115, "GIVE ME YOU GAME", 109, 4.95f, 101},
      {125, "PRESS ALT F4", 91, 5.05f, 99},
      {135, "DELETE ALL DEMOS", 0, 4.89f, 98},
      {150, nullptr, 100, 5, 100},
  };
  for (const TitleCase& c : cases) {
    TitleText = "KEPT";
    TitleAngle = 100;
    ClusterScale = 5;
    StarAngle = 100;
    Demo.Seconds = c.S;
    Demo.FrameTime = 0.1f;
    UpdateTitle();
    EXPECT_STREQ(TitleText, c.Title ? c.Title : "KEPT") << c.S;
    EXPECT_NEAR(TitleAngle, c.Angle, 1e-3) << c.S;
    EXPECT_NEAR(ClusterScale, c.Scale, 1e-5) << c.S;
    EXPECT_NEAR(StarAngle, c.Stars, 1e-3) << c.S;
  }
}

// A row of the title table, or a gap after one, is one stretch: twelve rows and two gaps.
TEST(Timeline, TitleStretchesCountRowsAndGaps) {
  const struct {
    int32_t S, Stretch;
  } cases[] = {
      {0, 1},   {10, 1},  {11, 2},  {30, 3},  {31, 4},    {70, 7},    {71, 8},  {80, 8},
      {81, 9},  {90, 9},  {91, 10}, {110, 10}, {111, 11}, {140, 13}, {141, 14}, {243, 14},
  };
  for (const auto& c : cases) EXPECT_EQ(TitleStretchAt(c.S), c.Stretch) << c.S;
}

TEST_F(SceneState, TheClusterGrowsOnlyInItsRowsAndWithItsChance) {
  struct GrowCase {
    int32_t S;
    int32_t Draw;  // Random(10) of the grow test
    bool Grows;
  };
  const GrowCase cases[] = {
      {5, 1, true},   {5, 2, false},  {65, 0, false}, {85, 0, false}, {100, 0, false},
      {115, 1, true}, {125, 0, true}, {125, 1, false}, {135, 0, true}, {145, 0, false},
  };
  for (const GrowCase& c : cases) {
    ResetSceneState();
    Script().clear();
    Demo.Seconds = c.S;
    Demo.FrameTime = 0.01f;
    Script().push_back(BitsFor(c.Draw, 10));
    UpdateTitle();
    EXPECT_EQ(Cluster.size(), c.Grows ? 2u : 1u) << c.S << " draw " << c.Draw;
  }
}

// A step moves one coordinate of a copy of the last cell by Random(2) - Random(2).
TEST_F(SceneState, ClusterStepsMoveOneCoordinateByOneAtMost) {
  struct StepCase {
    int32_t Axis, Up, Down;
    ClusterCell Cell;
  };
  const StepCase cases[] = {
      {0, 1, 0, {1, 0, 0}}, {1, 0, 1, {1, -1, 0}}, {2, 1, 1, {1, -1, 0}}, {2, 1, 0, {1, -1, 1}},
  };
  for (const StepCase& c : cases) {
    Script().push_back(BitsFor(c.Axis, 3));
    Script().push_back(BitsFor(c.Up, 2));
    Script().push_back(BitsFor(c.Down, 2));
    GrowCluster();
    const ClusterCell& cell = Cluster.back();
    EXPECT_EQ(cell.X, c.Cell.X);
    EXPECT_EQ(cell.Y, c.Cell.Y);
    EXPECT_EQ(cell.Z, c.Cell.Z);
  }
  EXPECT_EQ(Cluster.size(), 5u);
  EXPECT_EQ(Cluster.front().X, 0);
}

TEST_F(SceneState, ThePulseAdvancesThePhraseEveryFiveSeconds) {
  Demo.FrameTime = 1.0f / 64;
  struct PulseCase {
    int32_t Frames;  // since the start, a few frames clear of each turn
    int32_t Phrase;
    bool Rising;
  };
  // From 1 down to -1 at 0.8 a second, 2.5 s or about 161 frames, then up again: the phrase
  // advances at the bottom of each swing, every 5 s (about 322 frames), and wraps after 7.
  const PulseCase cases[] = {{150, 0, false}, {170, 1, true},  {320, 1, true},  {345, 1, false},
                             {475, 1, false}, {490, 2, true},  {2400, 7, false}, {2430, 0, true}};
  int32_t frames = 0;
  for (const PulseCase& c : cases) {
    for (; frames < c.Frames; ++frames) UpdatePulse();
    EXPECT_EQ(PhraseIndex, c.Phrase) << c.Frames;
    EXPECT_EQ(PulseRising, c.Rising) << c.Frames;
    EXPECT_GE(PulseRadius, -1.0125f);
    EXPECT_LE(PulseRadius, 1.0125f);
  }
}

TEST_F(SceneState, TheRespectsListAdvancesEveryFiveSecondsAfterSecond145) {
  Demo.FrameTime = 0.5f;
  Demo.Seconds = 145;
  UpdateFinale();
  EXPECT_EQ(FinaleTime, 0);
  Demo.Seconds = 146;
  for (int i = 0; i < 9; ++i) UpdateFinale();
  EXPECT_EQ(RespectIndex, 0);
  UpdateFinale();
  EXPECT_EQ(RespectIndex, 1);
  EXPECT_EQ(FinaleTime, 0);
}

TEST(Texts, TheInventedTextsKeepTheirLengthsAndCase) {
  EXPECT_EQ(std::string(Phrase(5)).size(), 9u);
  for (char c : std::string(Phrase(5))) EXPECT_TRUE(c >= '0' && c <= '9');
  EXPECT_STREQ(Phrase(1), "DEMO NOT FOUND");
  EXPECT_STREQ(Phrase(8), "QWERTY ");
  EXPECT_STREQ(Respects[0], "RESPECTS      ");
  EXPECT_STREQ(Respects[1], "");
  EXPECT_STREQ(Respects[2], Respects[3]);
  for (int i = 2; i <= 16; ++i) {
    const std::string name = Respects[i];
    EXPECT_GE(name.size(), 6u) << i;
    EXPECT_LE(name.size(), 8u) << i;
    for (char c : name) EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ') << i;
  }
  EXPECT_EQ(std::string(Respects[17]).size(), 12u);
  EXPECT_EQ(std::string(Respects[18]), std::string(Respects[17]) + "  ");
}

TEST(Layout, AnEmptyTextHasInfiniteLayoutValues) {
  LineLayout empty = CentredLayout(0.5f, 0.25f, 0);
  EXPECT_TRUE(std::isinf(empty.OriginX) && empty.OriginX > 0);
  EXPECT_TRUE(std::isinf(empty.Cell) && empty.Cell > 0);
  // The title at seconds 91-110 has five trailing spaces: 13 characters, as "ZIMBRELKAVORN".
  LineLayout run = CentredLayout(10.5f, 0.15f, 13);
  EXPECT_NEAR(run.OriginX, 10.5 / 13 - 13.0 / 15, 1e-6);
  EXPECT_NEAR(run.Cell, 0.15 / 13, 1e-7);
}

}  // namespace

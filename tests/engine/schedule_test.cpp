// The show's clock smoothing, beat schedule and on-screen placement as plain arithmetic.
// Numbers beside the cases are the show's own: beat 960 ms, ending at beat 97.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "engine/numbers.h"
#include "engine/show.h"
#include "engine/spine.h"
#include "engine/state.h"

using namespace engine;

namespace {

void ResetClock(uint32_t startTick) {
  StartTick = startTick;
  Elapsed = 0;
  PrevElapsed = 0;
  ShowTime = -100;
  SpinAngle = 0.0;
}

TEST(EngineClock, HalvesTheGapToTheRawClockEachFrame) {
  struct Case {
    uint32_t PrevElapsed, RawSinceStart, Expected;
  } cases[] = {
      {0, 1000, 500}, {500, 1000, 750}, {750, 1000, 875}, {875, 1000, 937},
      {0, 1, 0},      {100, 100, 100},  {0, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SmoothElapsed(c.PrevElapsed, c.RawSinceStart), c.Expected)
        << c.PrevElapsed << " " << c.RawSinceStart;
}

TEST(EngineClock, ShowTimeTrailsElapsedBy100AndSpinIsElapsedOver10) {
  ResetClock(5000);
  uint32_t ticks[] = {5016, 5033, 5050, 5900, 5916, 9000, 9016};
  for (uint32_t tick : ticks) {
    uint32_t before = Elapsed;
    AdvanceClock(tick);
    EXPECT_LE(Elapsed, tick - StartTick) << "never ahead of the raw clock";
    EXPECT_GE(Elapsed, before) << "never decreases";
    EXPECT_EQ(ShowTime, static_cast<int32_t>(Elapsed) - 100);
    EXPECT_NEAR(SpinAngle, Elapsed / 10.0, 1e-9);
  }
}

TEST(EngineClock, AStallIsCaughtUpOverSeveralFrames) {
  ResetClock(0);
  AdvanceClock(1000);  // the first frame after a one-second stall
  EXPECT_EQ(Elapsed, 500u);
  AdvanceClock(1000);
  EXPECT_EQ(Elapsed, 750u);
  AdvanceClock(1000);
  EXPECT_EQ(Elapsed, 875u);
}

TEST(EngineSchedule, BeatAndPhaseTruncateTowardZero) {
  struct Case {
    int32_t ShowTime, Beat, Phase;
  } cases[] = {
      {-100, 0, -100}, {-1, 0, -1},       {0, 0, 0},         {959, 0, 959},
      {960, 1, 0},     {35519, 36, 959},  {35520, 37, 0},    {36480, 38, 0},
      {56640, 59, 0},  {57600, 60, 0},    {93119, 96, 959},  {93120, 97, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BeatOf(c.ShowTime), c.Beat) << c.ShowTime;
    EXPECT_EQ(BeatPhase(c.ShowTime), c.Phase) << c.ShowTime;
  }
}

// Intro lines 0 to 24 by beat, greetings 0 to 16 from beat 40, each from 100 ms into its beat;
// the credits from beat 61.
TEST(EngineSchedule, TextsByShowTime) {
  struct Case {
    int32_t ShowTime;
    int Intro, Greeting;
    bool Credits;
  } cases[] = {
      {-50, -1, -1, false},   {100, -1, -1, false},  {101, 0, -1, false},   {2 * 960 + 500, 2, -1, false},
      {24 * 960 + 101, 24, -1, false}, {25 * 960 + 500, -1, -1, false}, {39 * 960 + 500, -1, -1, false},
      {40 * 960 + 100, -1, -1, false}, {40 * 960 + 101, -1, 0, false},  {56 * 960 + 959, -1, 16, false},
      {57 * 960 + 500, -1, -1, false}, {60 * 960 + 959, -1, -1, false}, {61 * 960, -1, -1, true},
      {96 * 960, -1, -1, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IntroLineAt(c.ShowTime), c.Intro) << c.ShowTime;
    EXPECT_EQ(GreetLineAt(c.ShowTime), c.Greeting) << c.ShowTime;
    EXPECT_EQ(CreditsShownAt(c.ShowTime), c.Credits) << c.ShowTime;
  }
}

// Runs the show's own timeline step over frames spaced `step` ms apart, optionally with a gap.
struct ScheduleRun {
  uint8_t SceneAt[100];  // scene in the last frame of each beat
  int32_t EndTime;       // ShowTime of the frame that ended the show, or -1
};

ScheduleRun Simulate(int32_t step, int32_t gapFrom, int32_t gapTo) {
  ScheduleRun run{};
  std::memset(run.SceneAt, 0xff, sizeof(run.SceneAt));
  run.EndTime = -1;
  SceneIndex = SceneTunnel;
  QuitRequested = false;
  MusicPending = false;  // the music is not what these runs look at
  for (int32_t t = -100; t < 110000; t += step) {
    if (t > gapFrom && t < gapTo) t = gapTo;
    ShowTime = t;
    AdvanceTimeline();
    int32_t beat = BeatOf(t);
    if (beat < 100) run.SceneAt[beat] = SceneIndex;
    if (QuitRequested) {
      run.EndTime = t;
      break;
    }
  }
  QuitRequested = false;
  return run;
}

TEST(EngineSchedule, ScenesFollowTheBeatTable) {
  ScheduleRun run = Simulate(16, -1000, -1000);
  struct Case {
    int32_t Beat;
    uint8_t Scene;
  } cases[] = {
      {0, SceneTunnel},    {36, SceneTunnel},   {37, SceneFade},     {38, SceneSpinner},
      {58, SceneSpinner},  {59, SceneFade},     {60, SceneCubeRows}, {96, SceneCubeRows},
  };
  for (const Case& c : cases) EXPECT_EQ(run.SceneAt[c.Beat], c.Scene) << "beat " << c.Beat;
  EXPECT_GE(run.EndTime, 93120);
  EXPECT_LT(run.EndTime, 93120 + 16);
}

TEST(EngineSchedule, AGapOverASwitchBeatKeepsThePreviousScene) {
  // No frame falls in beat 37: the tunnel holds until beat 38 switches to the spinner.
  ScheduleRun run = Simulate(16, 35500, 36500);
  EXPECT_EQ(run.SceneAt[36], SceneTunnel);
  EXPECT_EQ(run.SceneAt[38], SceneSpinner);
}

TEST(EngineSchedule, AGapOverTheLastBeatStillEndsTheShow) {
  // The first frame after the gap is in beat 98; the show ends there instead of running on.
  ScheduleRun run = Simulate(16, 93000, 94200);
  EXPECT_EQ(run.EndTime, 94200);
}

TEST(EngineSchedule, SnapshotsAreTakenInSixBeats) {
  int32_t beats[] = {3, 7, 10, 15, 25, 36};
  for (int slot = 0; slot < 6; ++slot) EXPECT_EQ(GallerySlotForBeat(beats[slot]), slot);
  for (int32_t beat : {0, 2, 4, 24, 26, 37, 60}) EXPECT_EQ(GallerySlotForBeat(beat), -1) << beat;
}

TEST(EngineSchedule, OverlayAndFadeAlphaFollowFps) {
  struct Case {
    int32_t Fps;
    float Mode1, Mode2, Fade;
  } cases[] = {
      {0, 0.0f, 0.0f, 1.0f},   {1, 0.0f, 0.0f, 1.0f},      {5, 0.8f, 0.0f, 1.0f},
      {10, 0.9f, 0.0f, 1.0f},  {20, 0.95f, 0.5f, 0.5f},    {40, 0.975f, 0.75f, 0.25f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(OverlayAlpha(1, c.Fps), c.Mode1) << c.Fps;
    EXPECT_FLOAT_EQ(OverlayAlpha(10, c.Fps), c.Mode2) << c.Fps;
    EXPECT_FLOAT_EQ(FadeAlpha(c.Fps), c.Fade) << c.Fps;
  }
}

TEST(EngineSchedule, CreditsRiseFromTheBottomAtSixtyPixelSpacing) {
  struct Case {
    int32_t ShowTime;
    int Line;
    int32_t Y;
  } cases[] = {
      {58560, 0, 0},        {58560 + 14, 0, 1},   {58560 + 7, 0, 0},  // 0.5 rounds to even
      {58560 + 21, 0, 2},   {58560 + 840, 1, 0},  {69312, 0, 768},
      {69312 + 840 * 18, 18, 768}, {58560, 18, -1080},
  };
  for (const Case& c : cases) EXPECT_EQ(CreditLineY(c.ShowTime, c.Line), c.Y) << c.ShowTime;
}

TEST(EngineText, FormatIntWritesPlainDecimal) {
  struct Case {
    int32_t Value;
    const char* Text;
  } cases[] = {{0, "0"}, {7, "7"}, {60, "60"}, {-5, "-5"},
               {2147483647, "2147483647"}, {-2147483647 - 1, "-2147483648"}};
  for (const Case& c : cases) EXPECT_STREQ(FormatInt(c.Value).Chars, c.Text);
}

TEST(EngineText, DegreesToRadians) {
  EXPECT_NEAR(static_cast<double>(DegreesToRadians(180)), M_PI, 1e-15);
  EXPECT_NEAR(static_cast<double>(DegreesToRadians(-90)), -M_PI / 2, 1e-15);
}

TEST(EngineText, TitleAndFixedLinesStandWhereTheyBelong) {
  EXPECT_STREQ(CreditLines[0], "\"Tolvane\" intro");
  EXPECT_STREQ(CreditLines[18], IntroLines[24]);
  EXPECT_STREQ(CreditLines[11], CreditLines[14]);
  EXPECT_STREQ(IntroLines[14], "are awaiting YOU");
  EXPECT_STREQ(GreetLines[16], "Great respect to all above!");
}

}  // namespace

// The show's numbers are GCC's std::uniform_int_distribution's on the same generator, so the
// desktop's pictures stay as they were and a page built on another library draws the same.
TEST(EngineRandom, DrawsWhatGccsUniformDistributionDrawsFromTheSameSeed) {
  for (const int32_t n : {1, 2, 3, 7, 100, 256, 1000, 65537, 0x7FFFFFFF}) {
    SeedRandom(0x123456789ABCDEFULL);
    std::mt19937 reference(static_cast<std::mt19937::result_type>(0x123456789ABCDEFULL ^ (0x123456789ABCDEFULL >> 32)));
    for (int i = 0; i < 2000; ++i) {
      ASSERT_EQ(Random(n), std::uniform_int_distribution<int32_t>(0, n - 1)(reference)) << "n " << n << " draw " << i;
    }
  }
  EXPECT_EQ(Random(0), 0);
  EXPECT_EQ(Random(-5), 0);
}

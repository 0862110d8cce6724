// Whole runs of the show in virtual mode: the first readout, the end after the respects list,
// a stall, Esc, close, a refused full-screen mode, and the decisions drawn in every frame.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "platform/messages.h"
#include "platform/screen.h"
#include "platform/virtual.h"
#include "player/device.h"
#include "tests/short_run.h"
#include "zimbrel/entry.h"
#include "zimbrel/random.h"
#include "zimbrel/scenes.h"
#include "zimbrel/show.h"
#include "zimbrel/window_frame.h"

using namespace zimbrel;

namespace {

constexpr int64_t NsPerSecond = 1000000000;

int LitPixels(Window* window) {
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  ScreenRead(window, &rgba, &width, &height);
  int lit = 0;
  for (size_t i = 0; i + 3 < rgba.size(); i += 4) lit += rgba[i] > 8 || rgba[i + 1] > 8 || rgba[i + 2] > 8;
  return lit;
}

// The whole show at 10 frames a virtual second, with its module.
struct ShowRecord {
  std::string FirstReadout;
  int64_t Frames = 0;
  int64_t FirstFinaleNs = -1;  // the first frame drawn at second 146
  int64_t LastFrameNs = 0;
  int32_t LastSeconds = 0;
  int32_t LastRespectIndex = 0;
  int LitAtSecond5 = -1;
  VirtualReport Report{};
  bool AudioHeard = false;
};

void RecordFrame(const SwapInfo& info, void* user) {
  ShowRecord& record = *static_cast<ShowRecord*>(user);
  if (info.frame == 0) record.FirstReadout = ModuleReadoutText();
  if (Demo.Seconds == 5 && record.LitAtSecond5 < 0) record.LitAtSecond5 = LitPixels(info.window);
  if (Demo.Seconds >= 146 && record.FirstFinaleNs < 0) record.FirstFinaleNs = info.timeNs;
  record.Frames = info.frame + 1;
  record.LastFrameNs = info.timeNs;
  record.LastSeconds = Demo.Seconds;
  record.LastRespectIndex = RespectIndex;
}

const ShowRecord& WholeShow() {
  static ShowRecord record = [] {
    ShowRecord run;
    VirtualSettings settings{};
    settings.frameStepNs = NsPerSecond / 10;
    settings.timeLimitNs = 400 * NsPerSecond;
    settings.onSwap = RecordFrame;
    settings.user = &run;
    settings.recordAudio = true;
    VirtualModeEnable(settings);
    ZimbrelEntry();
    run.Report = VirtualModeReport();
    run.AudioHeard = !RecordingIsSilent();
    VirtualModeDisable();
    return run;
  }();
  return record;
}

TEST(ZimbrelShow, TheFirstFrameReadsModuleByteOneTheXOfItsSignature) {
  EXPECT_EQ(WholeShow().FirstReadout, "XM 120 KELVREMI");
}

TEST(ZimbrelShow, EndsByItselfAfterTheNineteenthRespectsEntryWithItsMusic) {
  const ShowRecord& run = WholeShow();
  EXPECT_FALSE(run.Report.limitReached);
  EXPECT_EQ(run.LastRespectIndex, 19);
  ASSERT_GE(run.FirstFinaleNs, 0);
  // 19 entries of 5 seconds, each a frame longer at most.
  const double finale = static_cast<double>(run.LastFrameNs - run.FirstFinaleNs) / NsPerSecond;
  EXPECT_GT(finale, 94.5);
  EXPECT_LT(finale, 19 * 5.1 + 0.5);
  // A step of Seconds lasts one second and up to one frame (1.1 s here), the finale 95 s.
  EXPECT_GE(run.LastSeconds, 146 + 95 / 1.1 - 1);
  EXPECT_LE(run.LastSeconds, 146 + 95);
  EXPECT_TRUE(run.AudioHeard);
  EXPECT_GT(run.LitAtSecond5, 800 * 600 / 50);
}

TEST(ZimbrelShow, EscapeAndCloseEndTheShowAndOtherKeysDoNot) {
  struct KeyCase {
    const char* Name;
    Poster Post;
    bool Ends;
  };
  const KeyCase cases[] = {
      {"Esc held", {MessageKeyDown, KeyEscape, 10, false}, true},
      // Released before the quit it posted is taken: the quit stands.
      {"Esc tapped", {MessageKeyDown, KeyEscape, 10, true}, true},
      {"close", {MessageClose, 0, 10, false}, true},
      {"space", {MessageKeyDown, KeySpace, 10, false}, false},
      {"Esc key-up alone", {MessageKeyUp, KeyEscape, 10, false}, false},
  };
  for (const KeyCase& c : cases) {
    ShortRun run = RunUntilMessage(ZimbrelEntry, c.Post, 2 * NsPerSecond);
    EXPECT_EQ(run.LimitReached, !c.Ends) << c.Name;
    // No frame is drawn once the quit is taken.
    if (c.Ends) {
      EXPECT_EQ(run.Frames, 11) << c.Name;
    }
  }
}

// A run whose main thread stalls for 2.5 s after its frame at 3 s.
struct StallRun {
  int64_t StallFrame = -1;
  int32_t SecondsBefore = 0, SecondsAfter = 0;
  float FrameTimeAfter = 0;
  int LitBefore = 0, LitAfter = 0;
};

TEST(ZimbrelShow, AStallClearsThePictureAndAdvancesTheSecondsByOne) {
  StallRun run;
  VirtualSettings settings{};
  settings.frameStepNs = NsPerSecond / 20;
  settings.timeLimitNs = 6 * NsPerSecond;
  settings.user = &run;
  settings.onSwap = [](const SwapInfo& info, void* user) {
    StallRun& state = *static_cast<StallRun*>(user);
    if (state.StallFrame < 0 && info.timeNs >= 3 * NsPerSecond) {
      state.StallFrame = info.frame;
      state.SecondsBefore = Demo.Seconds;
      state.LitBefore = LitPixels(info.window);
      VirtualClockAdvance(2500000000LL);
    } else if (state.StallFrame >= 0 && info.frame == state.StallFrame + 1) {
      state.SecondsAfter = Demo.Seconds;
      state.FrameTimeAfter = Demo.FrameTime;
      state.LitAfter = LitPixels(info.window);
    }
  };
  VirtualModeEnable(settings);
  ZimbrelEntry();
  VirtualModeDisable();
  ASSERT_GE(run.StallFrame, 0);
  EXPECT_GT(run.FrameTimeAfter, 2.5f);
  EXPECT_EQ(run.SecondsAfter, run.SecondsBefore + 1);
  // The opaque fade took the trails of earlier frames: only this frame's drawing is left.
  EXPECT_LT(run.LitAfter, run.LitBefore * 3 / 4) << run.LitBefore << " " << run.LitAfter;
}

// Every presented frame's Seconds in a run at 30 ms a frame that stalls once, for stallNs, at
// the first frame where Seconds reaches 3 (so the second has just begun).
struct SecondsRun {
  int64_t StallNs = 0;
  int64_t StallFrame = -1;
  std::vector<int32_t> Seconds;
};

SecondsRun RunWithStall(int64_t stallNs) {
  SecondsRun run;
  run.StallNs = stallNs;
  VirtualSettings settings{};
  settings.frameStepNs = 30000000;
  settings.timeLimitNs = 12 * NsPerSecond;
  settings.user = &run;
  settings.onSwap = [](const SwapInfo& info, void* user) {
    SecondsRun& state = *static_cast<SecondsRun*>(user);
    state.Seconds.push_back(Demo.Seconds);
    if (state.StallFrame < 0 && Demo.Seconds == 3) {
      state.StallFrame = info.frame;
      VirtualClockAdvance(state.StallNs);
    }
  };
  VirtualModeEnable(settings);
  ZimbrelEntry();
  VirtualModeDisable();
  return run;
}

// The second of more than one second is counted and its excess dropped: a long stall moves
// Seconds on by one only, and after a short one the next second is a whole second away.
TEST(ZimbrelShow, AStallCountsOneSecondAndDropsTheRest) {
  const SecondsRun longStall = RunWithStall(5 * NsPerSecond);
  ASSERT_GE(longStall.StallFrame, 0);
  const size_t after = static_cast<size_t>(longStall.StallFrame) + 1;
  ASSERT_GT(longStall.Seconds.size(), after + 30);
  EXPECT_EQ(longStall.Seconds[after], 4);  // carried, the five seconds would count one a frame
  EXPECT_EQ(longStall.Seconds[after + 30], 4);

  // 1.5 s of stall on a second just begun: the frame after it counts second 4, then 34 frames
  // of 30 ms (the first sum past one second) make second 5; carried, the half second left over
  // would make it 17 frames.
  const SecondsRun shortStall = RunWithStall(1500000000);
  ASSERT_GE(shortStall.StallFrame, 0);
  const size_t next = static_cast<size_t>(shortStall.StallFrame) + 1;
  ASSERT_GT(shortStall.Seconds.size(), next + 34 * 3);
  EXPECT_EQ(shortStall.Seconds[next], 4);
  EXPECT_EQ(shortStall.Seconds[next + 33], 4);
  EXPECT_EQ(shortStall.Seconds[next + 34], 5);
  // A few seconds on the timeline still keeps that beat.
  EXPECT_EQ(shortStall.Seconds[next + 34 * 3 - 1], 6);
  EXPECT_EQ(shortStall.Seconds[next + 34 * 3], 7);
}

struct ModeRun {
  bool FullScreen = false;
  int32_t Width = 0, Height = 0;
  int WindowWidth = 0, WindowHeight = 0;
  int64_t Frames = 0;
};

ModeRun RunWithDisplayModes(bool refuse) {
  ModeRun run;
  VirtualSettings settings{};
  settings.timeLimitNs = NsPerSecond / 2;
  settings.refuseDisplayModes = refuse;
  settings.user = &run;
  settings.onSwap = [](const SwapInfo& info, void* user) {
    ModeRun& state = *static_cast<ModeRun*>(user);
    state.FullScreen = Demo.FullScreen;
    state.Width = Demo.Width;
    state.Height = Demo.Height;
    WindowSize(info.window, &state.WindowWidth, &state.WindowHeight);
    state.Frames = info.frame + 1;
  };
  VirtualModeEnable(settings);
  ZimbrelEntry();
  VirtualModeDisable();
  return run;
}

TEST(ZimbrelShow, ARefusedFullScreenModeGivesTheCaptionedWindow) {
  ModeRun full = RunWithDisplayModes(false);
  EXPECT_TRUE(full.FullScreen);
  EXPECT_EQ(full.Width, 800);
  EXPECT_EQ(full.Height, 600);
  EXPECT_FALSE(DisplayIsFullScreen());  // restored at the end
  ModeRun windowed = RunWithDisplayModes(true);
  EXPECT_FALSE(windowed.FullScreen);
  EXPECT_GT(windowed.Frames, 20);
  // The outer size is 800 x 600, so the client, which the view follows, is no larger.
  EXPECT_LE(windowed.WindowWidth, 800);
  EXPECT_LE(windowed.WindowHeight, 600);
  EXPECT_EQ(windowed.Width, windowed.WindowWidth);
  EXPECT_EQ(windowed.Height, windowed.WindowHeight);
}

// The ranges of the integer draws of each frame, the real draws left out; the generator
// answers every draw with the same bits, so every test Random(n) < k holds or none does.
struct DrawLog {
  uint32_t Bits = 0;
  std::vector<int32_t> Current;
  std::vector<std::string> Frames;  // one line per frame, from the second frame on
  std::vector<int32_t> Seconds;     // the second each line was drawn at
  size_t NextCase = 0;
};
DrawLog* ActiveLog = nullptr;

uint32_t LoggingBits(int32_t range) {
  if (range > 0) ActiveLog->Current.push_back(range);
  return ActiveLog->Bits;
}

constexpr int32_t DrawCaseSeconds[] = {5, 12, 56, 65, 100, 150};

std::string Joined(const std::vector<int32_t>& values) {
  std::ostringstream out;
  for (size_t i = 0; i < values.size(); ++i) out << (i ? " " : "") << values[i];
  return out.str();
}

DrawLog RunLoggingDraws(uint32_t bits) {
  DrawLog log;
  log.Bits = bits;
  ActiveLog = &log;
  VirtualSettings settings{};
  settings.timeLimitNs = 5 * NsPerSecond;
  settings.user = &log;
  settings.onSwap = [](const SwapInfo&, void* user) {
    DrawLog& state = *static_cast<DrawLog*>(user);
    if (state.NextCase > 0) {
      state.Frames.push_back(Joined(state.Current));
      state.Seconds.push_back(Demo.Seconds);
    }
    state.Current.clear();
    if (state.NextCase == std::size(DrawCaseSeconds)) {
      MessagePostQuit(0);
      return;
    }
    // The next frame is drawn at this second.
    Demo.Seconds = DrawCaseSeconds[state.NextCase++];
    Demo.SecondAccum = 0;
  };
  RandomBits = LoggingBits;
  VirtualModeEnable(settings);
  ZimbrelEntry();
  VirtualModeDisable();
  RandomBits = SeededBits;
  ActiveLog = nullptr;
  return log;
}

// Every decision of a frame is drawn whatever the earlier ones gave; only the bodies of taken
// branches add draws: a cluster step (3 2 2), the extra phrases' jolt after the 40, the turn
// of the scan lines after the 85. Order: title, tunnel, frame decisions, scenes, overlays.
TEST(ZimbrelShow, EveryFrameDrawsItsDecisionsWhateverTheyGive) {
  struct DrawCase {
    int32_t S;
    const char* NoneTaken;
    const char* AllTaken;
  };
  const DrawCase cases[] = {
      {5, "10 10 10 10 50 10 10 40 10 85 10 10 10 10 10 10",
       "10 3 2 2 10 10 10 50 10 10 40 10 10 85 10 10 10 10 10 10 10"},
      {12, "10 10 10 10 50 10 10 10 40 10 85 10 10 10 10 10 10",
       "10 3 2 2 10 10 10 50 10 10 10 40 10 10 85 10 10 10 10 10 10 10"},
      {56, "10 10 10 50 10 10 10 40 10 85 10 10 10 10 10 10",
       "10 3 2 2 10 10 50 10 10 10 40 10 10 85 10 10 10 10 10 10 10"},
      {65, "10 10 50 10 10 40 10 85 10 10 10 10 10 10",
       "10 10 50 10 10 40 10 10 85 10 10 10 10 10 10 10"},
      {100, "10 50 10 10 40 10 85 10 10 10 10 10 10",
       "10 50 10 10 40 10 10 85 10 10 10 10 10 10 10"},
      {150, "10 50 10 10 40 10 85 10 10 10 10 10 10 10",
       "10 50 10 10 40 10 10 85 10 10 10 10 10 10 10 10"},
  };
  const DrawLog none = RunLoggingDraws(0xFFFFFFFFu);
  const DrawLog all = RunLoggingDraws(0);
  ASSERT_EQ(none.Frames.size(), std::size(cases));
  ASSERT_EQ(all.Frames.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(none.Seconds[i], cases[i].S);
    EXPECT_EQ(none.Frames[i], cases[i].NoneTaken) << "second " << cases[i].S;
    EXPECT_EQ(all.Frames[i], cases[i].AllTaken) << "second " << cases[i].S;
  }
}

}  // namespace

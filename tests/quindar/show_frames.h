// What the whole-show tests share: a run of the show in virtual mode at one tick per frame,
// the frames it presents read back at chosen ticks, and pixel tests on them.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/messages.h"
#include "platform/screen.h"
#include "platform/virtual.h"
#include "quindar/entry.h"
#include "quindar/show.h"
#include "quindar/spine.h"
#include "tests/short_run.h"

// 50 frames per virtual second: the 20 ms timer fires once per frame, so every tick of the
// show gets exactly one frame.
constexpr int64_t OneTickPerFrameNs = 20000000;

struct Rgb {
  int R, G, B;
};

struct Frame {
  int64_t Tick = -1;
  uint8_t Progress = 0;
  std::vector<uint8_t> Rgba;  // 1024 x 768, top row first
  bool Taken() const { return !Rgba.empty(); }
  // The pixel at window coordinates with the origin at the bottom left.
  Rgb At(int x, int y) const {
    const size_t row = static_cast<size_t>(quindar::ScreenHeight - 1 - y);
    const uint8_t* p = &Rgba[(row * quindar::ScreenWidth + x) * 4];
    return {p[0], p[1], p[2]};
  }
  template <typename Test>
  int Count(int x0, int y0, int x1, int y1, Test test) const {
    int count = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) count += test(At(x, y)) ? 1 : 0;
    return count;
  }
};

inline bool IsWhite(Rgb c) { return c.R == 255 && c.G == 255 && c.B == 255; }
inline bool IsBlack(Rgb c) { return c.R == 0 && c.G == 0 && c.B == 0; }
inline bool IsPureGreen(Rgb c) { return c.G > 200 && c.R < 50 && c.B < 50; }
inline bool IsCyan(Rgb c) { return c.R < 50 && c.G > 200 && c.B > 200; }

// Rows of cyan pixels right of x0 in a band of rows: lowest and highest, -1 when none.
struct Band {
  int Lowest = -1, Highest = -1, Leftmost = -1, Rightmost = -1;
};

inline Band CyanBand(const Frame& frame, int y0, int y1) {
  Band band;
  for (int y = std::max(0, y0); y < std::min(quindar::ScreenHeight, y1); ++y)
    for (int x = 0; x < quindar::ScreenWidth; ++x) {
      if (!IsCyan(frame.At(x, y))) continue;
      if (band.Lowest < 0) band.Lowest = y;
      band.Highest = y;
      band.Leftmost = band.Leftmost < 0 ? x : std::min(band.Leftmost, x);
      band.Rightmost = std::max(band.Rightmost, x);
    }
  return band;
}

// One whole run: ticks of every presented frame, the frames asked for, and how it ended.
struct ShowRun {
  std::vector<int64_t> Wanted;      // ticks to read back (frames 0 to 2 are always read)
  std::vector<int64_t> SkipAfter;   // ticks after whose frame one extra timer message comes
  std::vector<Frame> Loading;       // the three loading frames
  std::vector<Frame> Shown;         // one per wanted tick, in the same order
  std::vector<int64_t> FrameTicks;  // ShowTicks of every presented frame
  VirtualReport Report{};
  bool AudioSilent = true;
  bool ClosingFontBuiltAtEnd = false;
};

inline void RecordFrame(const SwapInfo& info, void* user) {
  ShowRun& run = *static_cast<ShowRun*>(user);
  run.FrameTicks.push_back(quindar::ShowTicks);
  Frame* frame = nullptr;
  if (info.frame < 3) {
    frame = &run.Loading[static_cast<size_t>(info.frame)];
  } else if (quindar::LoadProgress == 100) {
    for (size_t i = 0; i < run.Wanted.size(); ++i)
      if (run.Wanted[i] == quindar::ShowTicks && !run.Shown[i].Taken()) frame = &run.Shown[i];
  }
  if (frame != nullptr) {
    int width = 0, height = 0;
    ScreenRead(info.window, &frame->Rgba, &width, &height);
    frame->Tick = quindar::ShowTicks;
    frame->Progress = quindar::LoadProgress;
  }
  // A second timer message before the next frame: the count passes this tick + 1 unseen.
  const bool skip = std::find(run.SkipAfter.begin(), run.SkipAfter.end(), quindar::ShowTicks) != run.SkipAfter.end();
  if (info.frame >= 3 && skip) MessagePost(info.window, MessageTimer, quindar::ShowTimerId, 0);
}

inline void RunWholeShow(ShowRun* run) {
  run->Loading.assign(3, Frame{});
  run->Shown.assign(run->Wanted.size(), Frame{});
  VirtualSettings settings{};
  settings.frameStepNs = OneTickPerFrameNs;
  settings.timeLimitNs = 120LL * 1000000000;
  settings.onSwap = RecordFrame;
  settings.user = run;
  settings.recordAudio = true;
  VirtualModeEnable(settings);
  quindar::QuindarEntry();
  run->Report = VirtualModeReport();
  run->AudioSilent = RecordingIsSilent();
  run->ClosingFontBuiltAtEnd = quindar::ClosingFontBuilt;
  VirtualModeDisable();
}

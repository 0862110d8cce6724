// The show with the composed module built in: it plays with sound, and a frame gap over the
// font switch and over the end tick neither leaves the small font nor keeps the show running.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/quindar/show_frames.h"
#include "player/device.h"

namespace {

TEST(QuindarMusic, PlaysAndEndsByItselfThoughTheEndTickIsSkipped) {
  ASSERT_TRUE(ResourceFind("MAINMUSIC", "MUSIC", nullptr, nullptr));
  ShowRun run;
  run.Wanted = {2900};
  run.SkipAfter = {2480, 3480};
  RunWholeShow(&run);

  EXPECT_FALSE(run.Report.limitReached);
  EXPECT_FALSE(run.AudioSilent);
  const auto& ticks = run.FrameTicks;
  EXPECT_EQ(std::count(ticks.begin(), ticks.end(), 2481), 0);
  EXPECT_EQ(std::count(ticks.begin(), ticks.end(), 3481), 0);
  EXPECT_EQ(ticks.back(), 3482);
  // The closing font was built at 2482 all the same: line 1 at y = 2900 - 2480 = 420 shows
  // glyphs of the 18-pixel font, taller than the 12-pixel font's.
  EXPECT_TRUE(run.ClosingFontBuiltAtEnd);
  const Frame& text = run.Shown[0];
  ASSERT_TRUE(text.Taken());
  Band line1 = CyanBand(text, 420 - 8, 420 + 20);
  ASSERT_GE(line1.Lowest, 0);
  EXPECT_GE(line1.Highest - 420 + 1, 12);
}

}  // namespace

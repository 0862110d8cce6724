// Whole runs of the show in virtual mode, checked on the frames it presents: the progress
// bar, the corridor, the street, the office, the blank frames, the closing text and the end.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/font.h"
#include "player/device.h"
#include "tests/short_run.h"
#include "show_frames.h"
#include "quindar/text.h"

using namespace quindar;

namespace {

// The ticks the checks look at, in this order.
enum ShotName {
  Corridor200, White490, StreetFirst491, Street1000, OfficeOrbit1750, Approach2400, Black2480, Black2481,
  Text2900, Black3480, ShotCount
};
const std::vector<int64_t> ShotTicks = {200, 490, 491, 1000, 1750, 2400, 2480, 2481, 2900, 3480};

const ShowRun& WholeShow() {
  static ShowRun run = [] {
    ShowRun made;
    made.Wanted = ShotTicks;
    RunWholeShow(&made);
    return made;
  }();
  return run;
}

const Frame& Shot(ShotName name) { return WholeShow().Shown[name]; }

TEST(QuindarShow, TheModuleResourceIsMissingInThisProgram) {
  EXPECT_FALSE(ResourceFind("MAINMUSIC", "MUSIC", nullptr, nullptr));
}

TEST(QuindarShow, RunsSilentlyAndEndsByItselfAfterTick3481) {
  const ShowRun& run = WholeShow();
  EXPECT_FALSE(run.Report.limitReached);
  EXPECT_TRUE(run.AudioSilent);
  // Three loading frames, then one frame for each tick from 1 to 3481.
  ASSERT_EQ(run.FrameTicks.size(), 3u + 3481u);
  EXPECT_EQ(run.FrameTicks[2], 0);
  EXPECT_EQ(run.FrameTicks[3], 1);
  EXPECT_EQ(run.FrameTicks.back(), 3481);
  EXPECT_TRUE(run.ClosingFontBuiltAtEnd);
}

// Where x on the plane z = -1 lands on the 1024-pixel-wide screen under the 70-degree view.
double ScreenX(double x) { return 512 * (1 + x / (std::tan(35 * M_PI / 180) * 4 / 3)); }

TEST(QuindarShow, LoadingFramesShowTheBarAt40And90PercentThenFull) {
  const double percents[3] = {40, 90, 100};
  for (int stage = 0; stage < 3; ++stage) {
    const Frame& frame = WholeShow().Loading[stage];
    ASSERT_TRUE(frame.Taken());
    EXPECT_EQ(frame.Progress, percents[stage]);
    // Across the middle row the bar runs from x = -0.5 to p / 100 - 0.5.
    const double width = ScreenX(percents[stage] / 100 - 0.5) - ScreenX(-0.5);
    EXPECT_NEAR(frame.Count(0, 384, ScreenWidth, 385, IsPureGreen), width, 2) << "stage " << stage + 1;
    // 0.3 units tall: 164 rows.
    EXPECT_NEAR(frame.Count(300, 0, 301, ScreenHeight, IsPureGreen), 2 * 384 * 0.15 / std::tan(35 * M_PI / 180), 2);
    EXPECT_EQ(frame.Count(0, 0, ScreenWidth, ScreenHeight, IsPureGreen) + frame.Count(0, 0, ScreenWidth, ScreenHeight, IsBlack),
              ScreenWidth * ScreenHeight);
  }
}

TEST(QuindarShow, CorridorIsTealWithTheWhiteFarOpening) {
  const Frame& frame = Shot(Corridor200);
  ASSERT_TRUE(frame.Taken());
  const int pixels = ScreenWidth * ScreenHeight;
  const int teal = frame.Count(0, 0, ScreenWidth, ScreenHeight, [](Rgb c) { return c.G > c.R + 15 && c.B > c.R + 15; });
  const int reddish = frame.Count(0, 0, ScreenWidth, ScreenHeight, [](Rgb c) { return c.R > c.G + 8 || c.R > c.B + 8; });
  EXPECT_GT(teal, pixels / 10);
  EXPECT_EQ(reddish, 0);
  EXPECT_TRUE(IsWhite(frame.At(512, 384)));  // straight ahead, 56 units down the corridor
}

TEST(QuindarShow, FrameAtTick490IsWhiteAndTheStreetStartsOnWhite) {
  const Frame& blank = Shot(White490);
  ASSERT_TRUE(blank.Taken());
  EXPECT_EQ(blank.Count(0, 0, ScreenWidth, ScreenHeight, IsWhite), ScreenWidth * ScreenHeight);
  // The street's own clear colour applies from its second frame.
  EXPECT_TRUE(IsWhite(Shot(StreetFirst491).At(5, ScreenHeight - 5)));
  EXPECT_TRUE(IsBlack(Shot(Street1000).At(5, ScreenHeight - 5)));
}

TEST(QuindarShow, StreetRecedesIntoTheBlueBlackFog) {
  const Frame& frame = Shot(Street1000);
  ASSERT_TRUE(frame.Taken());
  // Fog from 10 to 30 units towards (0, 0, 0.05): the pavement, untextured and lit only by
  // the ambient light, comes out near the fog colour, blue above red and green.
  const int bluish = frame.Count(0, 320, ScreenWidth, 355, [](Rgb c) { return c.B > c.R && c.B > c.G && c.B <= 13; });
  EXPECT_GT(bluish, ScreenWidth * 35 * 9 / 10);
  // The striped towers behind it are grey tinted towards the same blue.
  const int tinted = frame.Count(0, 380, ScreenWidth, 450, [](Rgb c) { return c.R > 30 && c.R == c.G && c.B > c.R; });
  EXPECT_GT(tinted, ScreenWidth * 70 / 3);
}

bool IsFloorTexel(Rgb c) {
  return c.R >= 145 && c.R < 175 && c.G >= 204 && c.G < 234 && c.B >= 72 && c.B < 102 && c.G - c.R == 59;
}

TEST(QuindarShow, OfficeStandsOnTheYellowGreenFloor) {
  const Frame& frame = Shot(OfficeOrbit1750);
  ASSERT_TRUE(frame.Taken());
  // The floor texture shows as it is (decal): 145 + r, 204 + r, 72 + r with r below 30.
  EXPECT_GT(frame.Count(0, 0, ScreenWidth, 60, IsFloorTexel), ScreenWidth * 60 * 9 / 10);
}

TEST(QuindarShow, MonitorShowsTheGreenPrompt) {
  const Frame& frame = Shot(Approach2400);
  ASSERT_TRUE(frame.Taken());
  EXPECT_GT(frame.Count(0, 0, ScreenWidth, ScreenHeight, [](Rgb c) { return c.G > 100 && c.R < 60 && c.B < 60; }), 100);
}

TEST(QuindarShow, FramesBetweenTheScenesAndAtTheEndAreBlack) {
  for (ShotName name : {Black2480, Black2481, Black3480}) {
    const Frame& frame = Shot(name);
    ASSERT_TRUE(frame.Taken()) << ShotTicks[name];
    EXPECT_EQ(frame.Count(0, 0, ScreenWidth, ScreenHeight, IsBlack), ScreenWidth * ScreenHeight) << ShotTicks[name];
  }
}

// Width in pixels from the first glyph's origin to the end of the text in the closing font.
int TextAdvance(const char* text) {
  FontDesc font{};
  font.face = "Arial";
  font.height = -ClosingFontSize;
  font.weight = 700;
  int advance = 0;
  for (const char* c = text; *c; ++c) {
    GlyphBitmap glyph;
    if (FontRenderGlyph(font, static_cast<uint8_t>(*c), &glyph)) advance += glyph.advance;
  }
  return advance;
}

// Latin or Cyrillic capitals, which stand 13 pixels tall in the 18-pixel font.
bool HasCapitals(const char* text) {
  for (const char* c = text; *c; ++c) {
    const uint8_t code = static_cast<uint8_t>(*c);
    if ((code >= 'A' && code <= 'Z') || (code >= 0xC0 && code <= 0xDF)) return true;
  }
  return false;
}

TEST(QuindarShow, ClosingLinesRiseInCyanWithCyrillicGlyphs) {
  const Frame& frame = Shot(Text2900);
  ASSERT_TRUE(frame.Taken());
  EXPECT_EQ(frame.Count(0, 0, 328, ScreenHeight, IsCyan), 0);  // every line starts at x = 330
  for (const ClosingLine& line : ClosingLines) {
    const int y = static_cast<int>(2900 - line.K);
    Band band = CyanBand(frame, y - 5, y + 15);
    if (y > ScreenHeight || y < 0) {
      EXPECT_LT(band.Lowest, 0) << y;
      continue;
    }
    // Each line stands on its baseline in the 18-pixel font, and its glyphs span the line's
    // advance in that font, Cyrillic letters included (missing glyphs would not).
    ASSERT_GE(band.Lowest, 0) << "no text at y = " << y;
    EXPECT_GE(band.Highest - y + 1, HasCapitals(line.Text) ? 12 : 9) << y;
    const std::string text = line.Text;
    const size_t spaces = text.find_first_not_of(' ');
    const int start = ClosingTextX + TextAdvance(text.substr(0, spaces).c_str());
    EXPECT_NEAR(band.Leftmost, start, 3) << y;
    EXPECT_NEAR(band.Rightmost, ClosingTextX + TextAdvance(line.Text), 4) << y;
  }
}

TEST(QuindarShow, EscapeDuringLoadingEndsAfterTheNextLoadingFrame) {
  ShortRun run = RunUntilMessage(QuindarEntry, {MessageKeyDown, KeyEscape, 0});
  EXPECT_FALSE(run.LimitReached);
  EXPECT_EQ(run.Frames, 2);
}

TEST(QuindarShow, ClosingTheWindowEndsTheShowAndOtherKeysDoNot) {
  ShortRun closed = RunUntilMessage(QuindarEntry, {MessageClose, 0, 10});
  EXPECT_FALSE(closed.LimitReached);
  EXPECT_EQ(closed.Frames, 11);
  ShortRun other = RunUntilMessage(QuindarEntry, {MessageKeyDown, KeySpace, 10});
  EXPECT_TRUE(other.LimitReached);
}

}  // namespace

// Whole runs of the show in virtual mode, checked on the frames it presents: the pre-roll,
// the tunnel's border, the readout, the cube rows, the credits, the end and the silent run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/entry.h"
#include "engine/show.h"
#include "engine/spine.h"
#include "engine/state.h"
#include "engine/text.h"
#include "platform/messages.h"
#include "platform/screen.h"
#include "platform/virtual.h"
#include "platform/window.h"
#include "player/device.h"
#include "tests/short_run.h"

using namespace engine;

namespace {

constexpr int64_t FrameStepNs = 50000000;  // 20 frames per virtual second keeps the run short

// One presented frame with the show state it was drawn from.
struct Shot {
  int32_t ShowTime = 0;
  double SpinAngle = 0;
  int32_t Fps = 0;
  std::vector<uint8_t> Rgba;  // 1024 x 768, top row first
  std::vector<uint8_t> Gallery[GalleryCount];  // the snapshots' texels, read with the cube rows
  bool Taken() const { return !Rgba.empty(); }
};

// The frames the checks look at, each the first presented at or after its show time.
enum ShotName {
  FirstFrame, TunnelBeat20, FadeBeat37, CubesBeat68, CubesBeat70, CreditsBeat65, CreditsBeat66,
  ShotCount
};
// At beat 68 the row wave stands near its crest, at beat 70 near its trough, so that each
// row is clear of its neighbours in one of them.
constexpr int32_t ShotTimes[ShotCount] = {-100,     20 * 960 + 500, 37 * 960 + 700, 66050,
                                          70 * 960 + 480, 65 * 960, 66 * 960};

struct ShowRecord {
  Shot Shots[ShotCount];
  int64_t Frames = 0;
  int32_t LastShowTime = 0;
  bool QuitAtLastFrame = false;
  VirtualReport Report{};
  bool AudioSilent = true;
};

void ReadGallery(Shot* shot) {
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  for (int slot = 0; slot < GalleryCount; ++slot) {
    shot->Gallery[slot].resize(CaptureSize * CaptureSize * 3);
    glBindTexture(GL_TEXTURE_2D, GalleryTex[slot]);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, shot->Gallery[slot].data());
  }
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
}

void RecordFrame(const SwapInfo& info, void* user) {
  ShowRecord& record = *static_cast<ShowRecord*>(user);
  record.Frames = info.frame + 1;
  record.LastShowTime = ShowTime;
  record.QuitAtLastFrame = QuitRequested;
  for (int name = 0; name < ShotCount; ++name) {
    Shot& shot = record.Shots[name];
    if (shot.Taken() || ShowTime < ShotTimes[name]) continue;
    int width = 0, height = 0;
    ScreenRead(info.window, &shot.Rgba, &width, &height);
    shot.ShowTime = ShowTime;
    shot.SpinAngle = SpinAngle;
    shot.Fps = Fps;
    if (name == CubesBeat70) ReadGallery(&shot);
  }
}

const ShowRecord& WholeShow() {
  static ShowRecord record = [] {
    ShowRecord run;
    VirtualSettings settings{};
    settings.frameStepNs = FrameStepNs;
    settings.timeLimitNs = 200LL * 1000000000;
    settings.onSwap = RecordFrame;
    settings.user = &run;
    settings.recordAudio = true;
    VirtualModeEnable(settings);
    EngineEntry();
    run.Report = VirtualModeReport();
    run.AudioSilent = RecordingIsSilent();
    VirtualModeDisable();
    return run;
  }();
  return record;
}

struct Rgb {
  int R, G, B;
};

// Pixel at window coordinates with the origin bottom left, as the show places things.
Rgb PixelAt(const Shot& shot, int x, int y) {
  const uint8_t* p = &shot.Rgba[(static_cast<size_t>(ScreenHeight - 1 - y) * ScreenWidth + x) * 4];
  return {p[0], p[1], p[2]};
}

bool IsWhite(Rgb c) { return c.R == 255 && c.G == 255 && c.B == 255; }
bool IsBlack(Rgb c) { return c.R < 8 && c.G < 8 && c.B < 8; }

int CountWhite(const Shot& shot, int x0, int y0, int x1, int y1) {
  int count = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) count += IsWhite(PixelAt(shot, x, y));
  return count;
}

TEST(EngineShow, TheModuleResourceIsMissingInThisProgram) {
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  EXPECT_FALSE(ResourceFind("TITLE", "MUSIC", &data, &size));
}

TEST(EngineShow, RunsSilentlyToItsEndShortlyAfterBeat97) {
  const ShowRecord& run = WholeShow();
  EXPECT_FALSE(run.Report.limitReached);
  EXPECT_TRUE(run.QuitAtLastFrame);
  EXPECT_GE(run.LastShowTime, 97 * 960);
  EXPECT_LT(run.LastShowTime, 97 * 960 + 2 * FrameStepNs / 1000000);
  // 0.5 s start-up pause, 0.1 s pre-roll, 93.12 s of show, and the smoothing's lag.
  EXPECT_LT(run.Report.timeNs, 94LL * 1000000000);
  EXPECT_TRUE(run.AudioSilent);
}

TEST(EngineShow, FirstFrameIsWhiteFromThePreRollQuad) {
  const Shot& shot = WholeShow().Shots[FirstFrame];
  ASSERT_TRUE(shot.Taken());
  EXPECT_LT(shot.ShowTime, 0);
  EXPECT_TRUE(IsWhite(PixelAt(shot, 512, 384)));
  EXPECT_GT(CountWhite(shot, 312, 234, 712, 534), 400 * 300 * 9 / 10);
}

TEST(EngineShow, TunnelKeepsABlackBorderFromTheShrinkingViewport) {
  const Shot& shot = WholeShow().Shots[TunnelBeat20];
  ASSERT_TRUE(shot.Taken());
  // The jittered square leaves at least 6 of 512 texels black at the left and bottom and 8 at
  // the right and top; the full-screen pass stretches them by 2 across and 1.5 up.
  int black = 0, total = 0;
  for (int y = 0; y < ScreenHeight; y += 4) {
    for (int x : {0, 4, 8, ScreenWidth - 1, ScreenWidth - 6, ScreenWidth - 12}) {
      black += IsBlack(PixelAt(shot, x, y));
      ++total;
    }
  }
  EXPECT_GT(black, total * 9 / 10);
  int lit = 0;
  for (int y = 284; y < 484; y += 4)
    for (int x = 412; x < 612; x += 4) lit += !IsBlack(PixelAt(shot, x, y));
  EXPECT_GT(lit, 50 * 50 / 2);
}

TEST(EngineShow, ReadoutIsWhiteNearItsPlaceOnceASecondHasPassed) {
  // During the fade the picture gives way to an even grey, so only the readout is white.
  const Shot& shot = WholeShow().Shots[FadeBeat37];
  ASSERT_TRUE(shot.Taken());
  EXPECT_EQ(shot.Fps, 20);
  // "FPS : 20" in a 32-pixel cell: glyphs from the baseline at 740 up to about 763.
  EXPECT_GT(CountWhite(shot, 5, 736, 160, 768), 150);
  EXPECT_EQ(CountWhite(shot, 300, 600, ScreenWidth, ScreenHeight), 0);
  EXPECT_EQ(CountWhite(shot, 0, 0, ScreenWidth, 700), 0);
}

// Where the centre of cube i of a row lands on the screen, by the show's own formulas.
bool ProjectCube(const Shot& shot, int row, int i, int* px, int* py) {
  static const double BaseY[6] = {8, 5, 2, -1, -4, -7};
  static const double DepthSine[6] = {3, -3, 0, 0, -3, 3};
  double s = std::sin((shot.SpinAngle - 9 * i) * M_PI / 180);
  double x = 17 - 3.5 * i, y = 3 * s + BaseY[row];
  double z = DepthSine[row] * s - 35 + BeatOf(shot.ShowTime) - 60;
  double f = 1 / std::tan(22.5 * M_PI / 180);
  *px = static_cast<int>(std::lround((f / (4.0 / 3) * x / -z + 1) * 512));
  *py = static_cast<int>(std::lround((f * y / -z + 1) * 384));
  // Only centres inside the window, with room for the sampling box.
  return *px >= 3 && *px < ScreenWidth - 3 && *py >= 3 && *py < ScreenHeight - 3;
}

// Which channels of a lit pixel stand out: bit 0 red, 1 green, 2 blue; -1 for dark pixels.
int ChannelPattern(Rgb c) {
  int high = std::max({c.R, c.G, c.B});
  if (high < 16) return -1;
  return (c.R * 10 >= high * 6 ? 1 : 0) | (c.G * 10 >= high * 6 ? 2 : 0) |
         (c.B * 10 >= high * 6 ? 4 : 0);
}

// The pattern most lit texels of a row's snapshot take on once modulated by the row colour.
int ModulatedPattern(const std::vector<uint8_t>& texels, const GLfloat color[3]) {
  int votes[8] = {};
  for (size_t i = 0; i + 2 < texels.size(); i += 3) {
    Rgb c{static_cast<int>(texels[i] * color[0]), static_cast<int>(texels[i + 1] * color[1]),
          static_cast<int>(texels[i + 2] * color[2])};
    int pattern = ChannelPattern(c);
    if (pattern >= 0) ++votes[pattern];
  }
  return static_cast<int>(std::max_element(votes, votes + 8) - votes);
}

// Votes of the lit pixels around the centres of a row's cubes that stand clear of the other
// rows; pure white is the credits' text or a specular highlight, so it does not vote.
void VoteRow(const Shot& shot, int row, int votes[8]) {
  for (int i = 0; i < 11; ++i) {
    int cx, cy;
    if (!ProjectCube(shot, row, i, &cx, &cy)) continue;
    bool clear = true;
    for (int other = 0; other < RowCount; ++other) {
      int ox, oy;
      ProjectCube(shot, other, i, &ox, &oy);
      if (other != row && std::abs(oy - cy) < 70) clear = false;
    }
    if (!clear) continue;
    for (int y = std::max(0, cy - 12); y < std::min(ScreenHeight, cy + 12); ++y)
      for (int x = std::max(0, cx - 12); x < std::min(ScreenWidth, cx + 12); ++x) {
        Rgb c = PixelAt(shot, x, y);
        int pattern = ChannelPattern(c);
        if (pattern >= 0 && !IsWhite(c)) ++votes[pattern];
      }
  }
}

TEST(EngineShow, CubeRowsShowTheirSixColours) {
  const Shot& crest = WholeShow().Shots[CubesBeat68];
  const Shot& trough = WholeShow().Shots[CubesBeat70];
  ASSERT_TRUE(crest.Taken() && trough.Taken());
  // The cubes are lit in the row colour and textured with the row's snapshot, so each row
  // shows the colour pattern of its snapshot modulated by red, green, blue, yellow, magenta
  // or white; a row drawn in another row's colour or texture would show another pattern.
  for (int row = 0; row < RowCount; ++row) {
    int expected = ModulatedPattern(trough.Gallery[row], RowColors[row]);
    int votes[8] = {};
    VoteRow(crest, row, votes);
    VoteRow(trough, row, votes);
    int winner = static_cast<int>(std::max_element(votes, votes + 8) - votes);
    EXPECT_EQ(winner, expected) << "row " << row << " votes " << votes[1] << " " << votes[2]
                                << " " << votes[3] << " " << votes[4] << " " << votes[5] << " "
                                << votes[6] << " " << votes[7];
    EXPECT_GE(votes[expected], 30) << "row " << row;
  }
}

// Lowest window row, near where line 0 should stand, that holds white glyph pixels.
int LowestCreditRow(const Shot& shot, int expectedY) {
  for (int y = std::max(0, expectedY - 20); y < std::min(ScreenHeight, expectedY + 40); ++y)
    if (CountWhite(shot, 50, y, 300, y + 1) >= 3) return y;
  return -1000;
}

TEST(EngineShow, CreditsRiseOverTheCubes) {
  const Shot& early = WholeShow().Shots[CreditsBeat65];
  const Shot& late = WholeShow().Shots[CreditsBeat66];
  ASSERT_TRUE(early.Taken() && late.Taken());
  int earlyY = CreditLineY(early.ShowTime, 0), lateY = CreditLineY(late.ShowTime, 0);
  EXPECT_NEAR(LowestCreditRow(early, earlyY), earlyY, 2);
  EXPECT_NEAR(LowestCreditRow(late, lateY), lateY, 2);
  // One beat later the list stands about 960 / 14 = 69 pixels higher.
  EXPECT_NEAR(lateY - earlyY, (late.ShowTime - early.ShowTime) / 14.0, 1);
}

// A run at 5 frames per second whose main thread stalls for 3 s just before beat 97.
struct StallRun {
  bool Stalled = false;
  bool SawBeat97 = false;
  int32_t LastShowTime = 0;
};

TEST(EngineShow, AStallOverTheLastBeatStillEndsTheShow) {
  StallRun run;
  VirtualSettings settings{};
  settings.frameStepNs = 200000000;
  settings.timeLimitNs = 200LL * 1000000000;
  settings.user = &run;
  settings.onSwap = [](const SwapInfo&, void* user) {
    StallRun& state = *static_cast<StallRun*>(user);
    state.LastShowTime = ShowTime;
    if (BeatOf(ShowTime) == 97) state.SawBeat97 = true;
    if (!state.Stalled && ShowTime >= 92500) {
      state.Stalled = true;
      VirtualClockAdvance(3000000000LL);
    }
  };
  VirtualModeEnable(settings);
  EngineEntry();
  VirtualReport report = VirtualModeReport();
  VirtualModeDisable();
  ASSERT_TRUE(run.Stalled);
  // The smoothed clock jumps half the 3 s gap at once, over all of beat 97.
  EXPECT_FALSE(run.SawBeat97);
  EXPECT_GE(BeatOf(run.LastShowTime), 98);
  EXPECT_FALSE(report.limitReached);
}

TEST(EngineShow, EscapeEndsTheShowAndOtherKeysDoNot) {
  ShortRun esc = RunUntilMessage(EngineEntry, {MessageKeyDown, KeyEscape, 10});
  EXPECT_FALSE(esc.LimitReached);
  EXPECT_LE(esc.Frames, 12);
  ShortRun other = RunUntilMessage(EngineEntry, {MessageKeyDown, KeySpace, 10});
  EXPECT_TRUE(other.LimitReached);
}

bool ClearOfGeometry(GLuint base, GLuint count) { return base > ListFrame || base + count <= ListCube; }

// Whatever names the driver hands out, the cube and frame lists never replace a glyph that the
// small font, which draws all text, would draw.
TEST(EngineShow, TheSmallFontSharesNoNameWithTheGeometryLists) {
  RunUntilMessage(EngineEntry, {MessageKeyDown, KeyEscape, 1});
  EXPECT_NE(SmallFontBase, 0u);
  EXPECT_TRUE(ClearOfGeometry(SmallFontBase, 96)) << "small font at " << SmallFontBase;
  EXPECT_TRUE(LargeFontBase + 96 <= SmallFontBase || SmallFontBase + 96 <= LargeFontBase);
}

// On a fresh context a driver that starts its names at 1 (Mesa 22, the layer) would give the
// geometry's names to the first block asked for: that one gets the next block instead.
TEST(EngineText, AFreshBlockHoldsNoGeometryName) {
  VirtualModeEnable(VirtualSettings{});
  WindowDesc desc{};
  desc.caption = "lists";
  desc.width = desc.height = 16;
  Window* window = WindowCreate(desc);
  ASSERT_NE(window, nullptr);
  GlContext* context = ContextCreate(window, PixelFormatDesc{32, 0, 0});
  ASSERT_TRUE(context && ContextMakeCurrent(window, context));
  const GLuint base = GenListsClearOfGeometry(96);
  EXPECT_NE(base, 0u);
  EXPECT_TRUE(ClearOfGeometry(base, 96)) << "block at " << base;
  ContextMakeCurrent(window, nullptr);
  ContextDestroy(context);
  WindowDestroy(window);
  VirtualModeDisable();
}

TEST(EngineShow, ClosingTheWindowEndsTheShow) {
  ShortRun closed = RunUntilMessage(EngineEntry, {MessageClose, 0, 10});
  EXPECT_FALSE(closed.LimitReached);
  EXPECT_LE(closed.Frames, 12);
}

}  // namespace

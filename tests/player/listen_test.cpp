// A listener's controls against the whole-song render: the length is where the render's order
// list wraps, a seek plays on as the render does from the row it lands on, a muted channel
// takes away exactly its own sound, and the meters tell a loud channel from a silent one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "player/listen.h"
#include "player_fixtures.h"
#include "tests/files.h"

namespace {

namespace fs = std::filesystem;

const fs::path SharedSongs = fs::path(SHARED_MODULES) / "songs";
const fs::path ComposedMusic = MUSIC_DIR;

// The modules the length and seek tests take: the shared songs and the shows' pieces, each
// skipped where it is absent.
std::vector<fs::path> RealModules() {
  std::vector<fs::path> files;
  for (const char* name : {"dans_la_rue.xm", "ihana_paiva.xm", "rhino_sting.xm", "tekilla_groove.xm"})
    files.push_back(SharedSongs / name);
  for (const char* name : {"title.xm", "mainmusic.xm", "kelv_remi.xm"}) files.push_back(ComposedMusic / name);
  files.erase(std::remove_if(files.begin(), files.end(), [](const fs::path& f) { return !fs::exists(f); }), files.end());
  return files;
}

// The first block of the whole-song render in which the order list wraps, or -1 within limit.
int64_t BlockWhereRenderWraps(Song* song, int64_t limit) {
  EXPECT_TRUE(RenderStart(song));
  for (int64_t block = 0; block < limit; ++block) {
    RenderBlock();
    if (song->OrderWraps > 0) {
      SongStop(song);
      return block;
    }
  }
  SongStop(song);
  return -1;
}

// Two orders of 16 rows at speed 3: 32 x 3 x 882 frames, a tick being 882 frames at 125 BPM.
XmModule TwoPlainOrders() {
  XmPattern p = XmMakePattern(16, 1);
  XmAt(p, 0, 0) = {XmNote("C-4"), 1, 0, 0, 0};
  XmModule m = XmSimpleModule(p, {XmSingleSampleInstrument(XmSineWave())});
  m.Speed = 3;
  m.Orders = {0, 0};
  return m;
}

// Three orders, the third jumping back to the second on its row 8 (B01): the first pass ends
// there. Row 2 sets 250 BPM (F FA, ticks of 441 frames) and row 4 a pattern delay (E E2).
XmModule LoopingBack() {
  XmPattern first = XmMakePattern(16, 1), jump = XmMakePattern(16, 1);
  XmAt(first, 0, 0) = {XmNote("C-4"), 1, 0, 0, 0};
  XmAt(first, 2, 0) = {0, 0, 0, XmEffect('F'), 0xFA};
  XmAt(first, 4, 0) = {0, 0, 0, XmEffect('E'), 0xE2};
  XmAt(jump, 8, 0) = {0, 0, 0, XmEffect('B'), 0x01};
  XmModule m = XmSimpleModule(first, {XmSingleSampleInstrument(XmSineWave())});
  m.Patterns.push_back(jump);
  m.Speed = 3;
  m.Orders = {0, 0, 1};
  return m;
}

TEST(Listen, LengthIsWhereTheWholeRenderWrapsItsOrderList) {
  struct Case {
    const char* name;
    XmModule module;
    int64_t frames;  // counted by hand: a tick is 44100 x 2.5 / BPM frames
  };
  // LoopingBack: rows 0-1 at 882 frames a tick, the rest at 441; orders 0 and 1 both play the
  // first pattern, so row 4 lasts 3 + 2 x 3 ticks twice; order 2 plays rows 0..8.
  const Case cases[] = {
      {"two plain orders", TwoPlainOrders(), 32 * 3 * 882},
      {"looping back", LoopingBack(), 2 * 3 * 882 + (30 * 3 + 2 * 6 + 9 * 3) * 441},
  };
  for (const Case& c : cases) {
    SongPtr song = LoadXm(c.module);
    ASSERT_TRUE(song) << c.name;
    const int64_t length = SongLengthFrames(song.get());
    EXPECT_EQ(length, c.frames) << c.name;
    EXPECT_EQ(BlockWhereRenderWraps(song.get(), length / 884 + 10), length / 884) << c.name;
  }
  for (const fs::path& file : RealModules()) {
    SongPtr song = LoadBytes(ReadFileBytes(file));
    ASSERT_TRUE(song) << file;
    const int64_t length = SongLengthFrames(song.get());
    ASSERT_GT(length, 0) << file;
    EXPECT_EQ(BlockWhereRenderWraps(song.get(), length / 884 + 10), length / 884) << file;
  }
}

TEST(Listen, LengthIsRefusedWhileASongRenders) {
  SongPtr song = LoadXm(TwoPlainOrders());
  ASSERT_TRUE(RenderStart(song.get()));
  EXPECT_EQ(SongLengthFrames(song.get()), -1);
  SongStop(song.get());
  EXPECT_GT(SongLengthFrames(song.get()), 0);
}

// Renders frames from the running render, as interleaved 16-bit values.
std::vector<int16_t> RenderFrames(int64_t frames) {
  std::vector<int16_t> out;
  while (int64_t(out.size()) < 2 * frames) {
    const int16_t* block = RenderBlock();
    out.insert(out.end(), block, block + 2 * BlockLength);
  }
  out.resize(size_t(2 * frames));
  return out;
}

// A seek to 30 s lands at the start of the row playing then (no more than a few seconds
// before), and five seconds from there are the whole render's from that row's start: the
// voices are where the render has them and only fade in over the first ramp. Past the ramp a
// sample may differ by one step, where a later ramp is cut at a block end that falls elsewhere
// in the two renders (the gain reached there is kept as an integer).
TEST(Listen, SeekingLandsOnARowAndPlaysOnAsTheWholeRender) {
  const std::vector<fs::path> files = RealModules();
  if (files.empty()) GTEST_SKIP() << "no shared songs or composed pieces here";
  constexpr int32_t TargetMs = 30000;
  constexpr int64_t Compared = 5 * MixRate;
  for (const fs::path& file : files) {
    SongPtr song = LoadBytes(ReadFileBytes(file));
    ASSERT_TRUE(song) << file;
    ASSERT_TRUE(RenderStart(song.get()));
    const std::vector<int16_t> whole = RenderFrames(MsToFrames(TargetMs) + Compared);
    ASSERT_TRUE(RenderStart(song.get()));
    const int64_t landed = RenderSeek(TargetMs);
    EXPECT_EQ(song->Tick, 0) << file;
    EXPECT_LE(landed, MsToFrames(TargetMs)) << file;
    EXPECT_GT(landed, MsToFrames(TargetMs - 3000)) << file;
    const std::vector<int16_t> sought = RenderFrames(Compared);
    SongStop(song.get());
    int64_t apart = 0, farApart = 0;
    for (int64_t i = 2 * RampLength; i < 2 * Compared; ++i) {
      const int difference = std::abs(sought[size_t(i)] - whole[size_t(2 * landed + i)]);
      apart += difference > 0;
      farApart += difference > 1;
    }
    EXPECT_EQ(farApart, 0) << file;
    EXPECT_LT(apart, 2 * Compared / 1000) << file;
  }
}

// Three channels with their own instruments, pans and slides, so each one's sound differs.
XmModule ThreeVoices() {
  XmSample square = XmSquareWave(32, true);
  square.Panning = 40;
  XmSample sine = XmSineWave(64, true);
  sine.Panning = 220;
  XmPattern p = XmMakePattern(16, 3);
  for (int row = 0; row < 16; row += 4) {
    XmAt(p, row, 0) = {uint8_t(XmNote("C-4") + row), 1, 0, 0, 0};
    XmAt(p, row + 1, 1) = {uint8_t(XmNote("G-4") - row), 2, XmVolume(40), XmEffect('A'), 0x02};
    XmAt(p, row + 2, 2) = {XmNote("E-5"), 1, 0, XmEffect('4'), 0x46};
  }
  XmModule m = XmSimpleModule(p, {XmSingleSampleInstrument(square), XmSingleSampleInstrument(sine)});
  m.Speed = 3;
  return m;
}

// The float mix of the given number of blocks with the given channels muted.
std::vector<float> MixWithMutes(Song* song, uint32_t mutes, int blocks) {
  SetMutedChannels(mutes);
  EXPECT_TRUE(RenderStart(song));
  std::vector<float> mix;
  for (int b = 0; b < blocks; ++b) {
    const int16_t* block = RenderBlock();
    const float* floats = MixBuffer + (block - WaveBuffer);
    mix.insert(mix.end(), floats, floats + 2 * BlockLength);
  }
  SongStop(song);
  SetMutedChannels(0);
  return mix;
}

TEST(Listen, MutingAChannelRemovesExactlyItsSound) {
  SongPtr song = LoadXm(ThreeVoices());
  ASSERT_TRUE(song);
  constexpr int Blocks = 100;
  constexpr uint32_t All = 7;
  std::vector<float> solo[3];
  for (int c = 0; c < 3; ++c) solo[c] = MixWithMutes(song.get(), All & ~(1u << c), Blocks);
  for (int muted = 0; muted < 3; ++muted) {
    const std::vector<float> mix = MixWithMutes(song.get(), 1u << muted, Blocks);
    size_t wrong = 0;
    for (size_t i = 0; i < mix.size(); ++i) {
      float sum = 0, scale = 0;
      for (int c = 0; c < 3; ++c) {
        if (c == muted) continue;
        sum += solo[c][i];
        scale += std::abs(solo[c][i]);
      }
      wrong += std::abs(mix[i] - sum) > 4 * FLT_EPSILON * scale;
    }
    EXPECT_EQ(wrong, 0u) << "channel " << muted << " muted";
    // Each channel sounds on its own, so a muted one is missed.
    float loudest = 0;
    for (float v : solo[muted]) loudest = std::max(loudest, std::abs(v));
    EXPECT_GT(loudest, 1000.0f) << "channel " << muted;
  }
}

// Channel 0 plays a full-scale square at full volume, channel 1 the same note at volume 0.
XmModule LoudAndSilent() {
  XmPattern p = XmMakePattern(16, 2);
  XmAt(p, 0, 0) = {XmNote("C-4"), 1, 0, 0, 0};
  XmAt(p, 0, 1) = {XmNote("C-4"), 1, XmVolume(0), 0, 0};
  return XmSimpleModule(p, {XmSingleSampleInstrument(XmSquareWave(32, true))});
}

// The meters give the loudest value each channel sent to the mix: the loud channel alone makes
// the mix, so its level is the mix's peak in every block after the first (where it fades in).
TEST(Listen, MetersShowTheLoudChannelsPeakAndNothingForTheSilentOne) {
  SongPtr song = LoadXm(LoudAndSilent());
  ASSERT_TRUE(song);
  SetChannelMeters(true);
  ASSERT_TRUE(RenderStart(song.get()));
  for (int b = 0; b < 50; ++b) {
    const int16_t* block = RenderBlock();
    const float* floats = MixBuffer + (block - WaveBuffer);
    float peak = 0;
    for (int32_t i = 0; i < 2 * BlockLength; ++i) peak = std::max(peak, std::abs(floats[i]));
    uint16_t levels[MaxChannels];
    GetChannelLevels(levels);
    EXPECT_EQ(levels[1], 0) << "block " << b;
    if (b > 0) {
      EXPECT_NEAR(levels[0], peak, peak * 0.01 + 1) << "block " << b;
    }
  }
  SongStop(song.get());
  SetChannelMeters(false);
}

}  // namespace

// Each show's piece rendered through the player for the show's length: it loads, never falls
// silent for more than 2 s, stays below full scale, lasts the show and turns with its scenes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "assets/compose/pieces.h"
#include "player/render.h"
#include "tests/files.h"

namespace {

struct Piece {
  const char* File;
  XmModule (*Compose)();
  double ShowSeconds;
  bool MayLoop;  // may reach the end of its orders and continue at the restart position
};

const Piece Shows[] = {
    {"title.xm", ComposeTitle, 93.22, false},         // Engine: 97 beats of 960 ms after 100 ms
    {"mainmusic.xm", ComposeMainMusic, 69.62, false},  // quindar: 3481 ticks of 20 ms
    {"kelv_remi.xm", ComposeKelvRemi, 241.0, true},    // zimbrel: 146 s of scenes, 19 pages of 5 s
};

void PrintTo(const Piece& piece, std::ostream* out) { *out << piece.File; }

constexpr int WindowFrames = MixRate / 100;  // 10 ms
constexpr int SilentPeak = 33;              // below -60 dBFS in every value of a window

struct Listening {
  bool Loaded = false;
  double LongestSilence = 0;  // seconds
  uint64_t Values = 0;
  uint64_t FullScale = 0;
  double FirstWrap = -1;  // seconds at which the order index first went back, -1 never
};

// Renders the piece for the show's length and measures what a listener would notice.
Listening Listen(const std::vector<uint8_t>& bytes, double seconds) {
  Listening heard;
  Song* song = SongLoadBytes(bytes.data(), uint32_t(bytes.size()));
  if (!song) return heard;
  heard.Loaded = true;
  RenderStart(song);
  uint64_t total = uint64_t(seconds * MixRate), done = 0;
  int windowPeak = 0, windowFill = 0, silentWindows = 0, lastOrder = song->Order;
  while (done < total) {
    const int16_t* block = RenderBlock();
    for (int i = 0; i < BlockLength && done < total; ++i, ++done) {
      for (int side = 0; side < 2; ++side) {
        int v = block[2 * i + side];
        windowPeak = std::max(windowPeak, std::abs(v));
        heard.FullScale += v >= 32767 || v <= -32768;
        ++heard.Values;
      }
      if (++windowFill == WindowFrames) {
        silentWindows = windowPeak < SilentPeak ? silentWindows + 1 : 0;
        heard.LongestSilence = std::max(heard.LongestSilence, silentWindows * 0.01);
        windowPeak = windowFill = 0;
      }
    }
    int order = song->Order;  // where the mixing is, not what the device plays two seconds behind
    if (order < lastOrder && heard.FirstWrap < 0) heard.FirstWrap = double(done) / MixRate;
    lastOrder = order;
  }
  SongStop(song);
  SongFree(song);
  return heard;
}

std::vector<uint8_t> ReadBuilt(const std::string& file) { return ReadFileBytes(std::string(MUSIC_DIR) + "/" + file); }

class Pieces : public testing::TestWithParam<Piece> {};

TEST_P(Pieces, BuiltFileIsWhatTheComposerWrites) {
  std::vector<uint8_t> built = ReadBuilt(GetParam().File);
  ASSERT_FALSE(built.empty()) << GetParam().File;
  EXPECT_TRUE(built == XmWrite(GetParam().Compose())) << "the composer is not deterministic";
}

TEST_P(Pieces, PlaysThroughTheShow) {
  std::vector<uint8_t> bytes = XmWrite(GetParam().Compose());
  Listening heard = Listen(bytes, GetParam().ShowSeconds);
  ASSERT_TRUE(heard.Loaded);
  EXPECT_LE(heard.LongestSilence, 2.0);
  EXPECT_LE(double(heard.FullScale), 0.001 * double(heard.Values));
  if (!GetParam().MayLoop) {
    EXPECT_EQ(heard.FirstWrap, -1) << "orders end before the show does";
  }
}

// Seconds into the render at which each order is first entered (block by block, so up to one
// 20 ms block late); -1 for orders not reached.
std::vector<double> OrderStarts(const std::vector<uint8_t>& bytes, double seconds) {
  std::vector<double> starts(256, -1);
  Song* song = SongLoadBytes(bytes.data(), uint32_t(bytes.size()));
  if (!song) return starts;
  RenderStart(song);
  starts[size_t(song->Order)] = 0;
  for (uint64_t done = 0; done < uint64_t(seconds * MixRate); done += uint64_t(BlockLength)) {
    RenderBlock();
    double& start = starts[size_t(song->Order)];
    if (start < 0) start = double(done + uint64_t(BlockLength)) / MixRate;
  }
  SongStop(song);
  SongFree(song);
  return starts;
}

struct Turn {
  int Order;
  double Seconds;
};

void ExpectTurns(XmModule (*compose)(), const std::vector<Turn>& turns) {
  std::vector<uint8_t> bytes = XmWrite(compose());
  std::vector<double> starts = OrderStarts(bytes, turns.back().Seconds + 0.1);
  for (const Turn& t : turns) {
    EXPECT_GE(starts[size_t(t.Order)], t.Seconds) << "order " << t.Order;
    EXPECT_LE(starts[size_t(t.Order)], t.Seconds + 0.021) << "order " << t.Order;
  }
}

// Engine starts the music when its show clock reads -100 ms, so beat b is heard at
// b x 0.96 s + 0.1 s of music.
TEST(Music, TitleTurnsOnTheEngineShowsBeats) {
  ExpectTurns(ComposeTitle, {{1, 0.10},     // beat 0: the tunnel
                             {6, 35.62},    // beat 37: the fade
                             {7, 36.58},    // beat 38: the spinner
                             {10, 56.74},   // beat 59: the fade
                             {11, 57.70},   // beat 60: the cube rows
                             {16, 93.22}});  // beat 97: the close
}

TEST(Music, MainMusicTurnsWithQuindarsScenes) {
  ExpectTurns(ComposeMainMusic, {{3, 9.8},     // tick 490: the street
                                 {7, 29.8},    // tick 1490: the office orbit
                                 {10, 39.6},   // tick 1980: the approach
                                 {13, 49.6}});  // tick 2480: the closing text
}

INSTANTIATE_TEST_SUITE_P(Music, Pieces, testing::ValuesIn(Shows),
                         [](const testing::TestParamInfo<Piece>& info) {
                           std::string name = info.param.File;
                           return name.substr(0, name.find('.'));
                         });

}  // namespace

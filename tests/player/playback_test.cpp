// Playback on the virtual sound device: what the device plays equals the offline render sample
// for sample over several ring wraps, and every start and stop order leaves no thread behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ostream>
#include <string>
#include <thread>

#include "player/listen.h"
#include "player/music.h"
#include "platform/virtual.h"
#include "player_fixtures.h"

namespace {

// Four channels of notes, volumes, slides and a vibrato, looping over two orders: enough that
// ticks, ramps and voice changes land across block and ring boundaries.
XmModule BusySong() {
  XmInstrument square = XmSingleSampleInstrument(XmSquareWave(32, false));
  XmInstrument sine = XmSingleSampleInstrument(XmSineWave(64, true));
  sine.VolumeEnvelope.Points = {{0, 64}, {6, 20}, {20, 48}};
  sine.VolumeEnvelope.Flags = XmEnvelopeOn;
  XmPattern p = XmMakePattern(16, 4);
  for (int row = 0; row < 16; row += 2) {
    XmAt(p, row, row % 4 == 0 ? 0 : 1) = {uint8_t(37 + row), 1, uint8_t(XmVolume(20 + row * 2)), 0, 0};
    XmAt(p, row + 1, 2) = {uint8_t(49 + row / 2), 2, 0, 4, 0x46};
  }
  XmAt(p, 5, 3) = {61, 1, 0, 10, 0x0F};
  XmAt(p, 9, 3) = {XmKeyOff, 0, 0, 0, 0};
  XmModule m = XmSimpleModule(p, {square, sine});
  m.Speed = 3;
  m.Orders = {0, 0};
  return m;
}

class Playback : public testing::Test {
 protected:
  void SetUp() override {
    VirtualSettings settings{};
    settings.recordAudio = true;
    VirtualModeEnable(settings);
  }
  void TearDown() override { VirtualModeDisable(); }

  // Moves the device on and waits until the mixing thread has refilled behind it.
  static void PlayFor(int64_t ms) {
    VirtualClockAdvance(ms * 1000000);
    int32_t playing = PlayingBlock(WaveOutGetPosition(WaveDevice));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (ReadIndex != playing && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(ReadIndex, playing);
  }

  static void ExpectStopped() {
    EXPECT_TRUE(ThreadDone);
    EXPECT_FALSE(MixingThread.joinable());
    EXPECT_EQ(WaveDevice, nullptr);
    EXPECT_EQ(WaveBuffer, nullptr);
    EXPECT_EQ(MixBuffer, nullptr);
    EXPECT_EQ(PositionRing, nullptr);
    EXPECT_EQ(CurrentSong, nullptr);
  }
};

// How a test moves the virtual clock while the song plays.
struct ClockPace {
  const char* Name;
  int64_t StepMs;
  int Steps;
  bool WaitForMixer;  // let the mixing thread catch up after each step
};

// 7.15 s in 130 ms steps crosses blocks and three and a half rings; jumps longer than the
// two-second ring, made without waiting, are where a device that raced ahead of the mixing
// thread would replay stale blocks.
const ClockPace Paces[] = {
    {"StepsWaitingForTheMixer", 130, 55, true},
    {"JumpsLongerThanTheRing", 3000, 3, false},
    {"JumpsJustUnderTheRing", 1990, 4, false},
    {"ManyShortStepsWithoutWaiting", 7, 1000, false},
};

void PrintTo(const ClockPace& pace, std::ostream* out) { *out << pace.Name; }

class PlaybackPace : public Playback, public testing::WithParamInterface<ClockPace> {};

TEST_P(PlaybackPace, DevicePlaysWhatTheOfflineRenderGives) {
  const ClockPace& pace = GetParam();
  SongPtr song = LoadXm(BusySong());
  ASSERT_TRUE(song);
  ASSERT_TRUE(SongPlay(song.get()));
  for (int i = 0; i < pace.Steps; ++i) {
    if (pace.WaitForMixer) {
      PlayFor(pace.StepMs);
    } else {
      VirtualClockAdvance(pace.StepMs * 1000000);
    }
  }
  ASSERT_TRUE(SongStop(song.get()));
  std::vector<int16_t> played = VirtualAudioRecording();
  ASSERT_EQ(played.size(), size_t(pace.StepMs * pace.Steps * 441 / 10 * 2));

  ASSERT_TRUE(RenderStart(song.get()));
  std::vector<int16_t> rendered;
  while (rendered.size() < played.size()) {
    const int16_t* block = RenderBlock();
    rendered.insert(rendered.end(), block, block + 2 * BlockLength);
  }
  SongStop(song.get());
  rendered.resize(played.size());
  size_t loud = 0;
  for (size_t i = 0; i < played.size(); ++i) {
    ASSERT_EQ(played[i], rendered[i]) << "sample " << i << ", frame " << i / 2;
    loud += played[i] != 0;
  }
  EXPECT_GT(loud, played.size() / 4);  // the comparison is over music, not silence
}

INSTANTIATE_TEST_SUITE_P(Paces, PlaybackPace, testing::ValuesIn(Paces),
                         [](const testing::TestParamInfo<ClockPace>& info) { return std::string(info.param.Name); });

TEST_F(Playback, PositionQueriesReportTheBlockBeingHeard) {
  SongPtr song = LoadXm(BusySong());
  ASSERT_TRUE(SongPlay(song.get()));
  EXPECT_EQ(GetTime(song.get()), 20);  // the end of the first block, though two seconds are mixed
  EXPECT_EQ(GetOrder(song.get()), 0);
  PlayFor(1000);  // 44100 frames: block 49 is playing
  EXPECT_EQ(ReadIndex, 49);
  EXPECT_EQ(GetTime(song.get()), int32_t{PositionRing[49].TimeMs});  // a copy: the record is packed
  EXPECT_NEAR(GetTime(song.get()), 1000, 21);
  SongStop(song.get());
}

TEST_F(Playback, PlayTwiceRestartsAfterAFullStop) {
  SongPtr song = LoadXm(BusySong());
  ASSERT_TRUE(SongPlay(song.get()));
  PlayFor(500);
  ASSERT_TRUE(SongPlay(song.get()));
  EXPECT_EQ(GetTime(song.get()), 20);
  EXPECT_FALSE(ThreadDone);
  EXPECT_TRUE(SongStop(song.get()));
  ExpectStopped();
  EXPECT_TRUE(SongStop(song.get()));
  ExpectStopped();
}

TEST_F(Playback, StopRightAfterPlayWaitsForTheThread) {
  SongPtr song = LoadXm(BusySong());
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(SongPlay(song.get()));
    EXPECT_TRUE(SongStop(song.get()));
    ExpectStopped();
  }
}

TEST_F(Playback, FreeWhilePlayingStopsFirst) {
  Song* song = LoadXm(BusySong()).release();
  ASSERT_TRUE(SongPlay(song));
  PlayFor(200);
  EXPECT_TRUE(SongFree(song));
  ExpectStopped();
}

TEST_F(Playback, MusicFreeAfterMusicStopIsHarmless) {
  ASSERT_TRUE(MusicLoad());
  ASSERT_NE(SongSlot, nullptr);
  EXPECT_TRUE(MusicPlay());
  PlayFor(100);
  EXPECT_TRUE(MusicStop());
  ExpectStopped();
  MusicFree();
  EXPECT_EQ(SongSlot, nullptr);
  ExpectStopped();
  EXPECT_FALSE(MusicStop());
}

// The system's sound device (SDL's dummy driver in the test runs): the mixing thread follows its
// real play position. Where no device opens at all, SongPlay says so and nothing runs.
TEST(SystemDevice, PlaysInRealTimeAndStopsCleanly) {
  SongPtr song = LoadXm(BusySong());
  ASSERT_TRUE(song);
  if (!SongPlay(song.get())) {
    EXPECT_TRUE(SongStop(song.get()));
    EXPECT_EQ(WaveDevice, nullptr);
    GTEST_SKIP() << "no sound device opens here";
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (GetTime(song.get()) < 300 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_GE(GetTime(song.get()), 300);  // blocks heard and refilled behind the play position
  EXPECT_TRUE(SongStop(song.get()));
  EXPECT_TRUE(ThreadDone);
  EXPECT_EQ(WaveDevice, nullptr);
}


// One note of a looped constant sample held for the whole song (four orders, 30.7 s): the
// sound is flat, so any step in it is a click.
XmModule HeldLevel() {
  XmSample flat;
  flat.SixteenBit = true;
  flat.Data.assign(100, 16000);
  flat.Loop = XmLoop::Forward;
  flat.LoopLength = 100;
  XmPattern p = XmMakePattern(64, 1);
  XmAt(p, 0, 0) = {XmNote("C-4"), 1, 0, 0, 0};
  XmModule m = XmSimpleModule(p, {XmSingleSampleInstrument(flat)});
  m.Orders = {0, 0, 0, 0};
  return m;
}

// A seek on the device is heard within a few blocks, and the old sound fades out while the new
// fades in: the flat level goes on without a step larger than a ramp's.
TEST_F(Playback, SeekingOnTheDeviceIsHeardSoonAndWithoutAClick) {
  SongPtr song = LoadXm(HeldLevel());
  ASSERT_TRUE(SongPlay(song.get()));
  PlayFor(500);
  ASSERT_TRUE(SongSeek(song.get(), 10000));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the mixing thread's next passes
  PlayFor(500);
  EXPECT_GE(GetTime(song.get()), 10000);
  EXPECT_LE(GetTime(song.get()), 10500);
  ASSERT_TRUE(SongStop(song.get()));
  const std::vector<int16_t> played = VirtualAudioRecording();
  ASSERT_EQ(played.size(), size_t(2 * MixRate));
  int level = 0, steepest = 0;
  for (size_t i = 0; i + 2 < played.size(); i += 2) {
    level = std::max(level, std::abs(int(played[i])));
    steepest = std::max(steepest, std::abs(played[i + 2] - played[i]));
  }
  EXPECT_GT(level, 1000);
  EXPECT_LE(steepest, 2 * level / 128 + 2) << "level " << level;
}

}  // namespace

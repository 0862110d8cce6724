// Songs played, stopped, freed and played again a thousand times on the system sound device
// (SDL's dummy driver in test runs), with position queries from a second thread while each one
// plays. In the ThreadSanitizer build this shows the stop handshake and the queries race-free.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "player/listen.h"
#include "player_fixtures.h"

namespace {

// Two channels of notes with a vibrato, so every block has ticks, voices and ramps to mix.
XmModule CyclingSong() {
  XmPattern p = XmMakePattern(8, 2);
  for (int row = 0; row < 8; ++row) XmAt(p, row, row % 2) = {uint8_t(40 + row), 1, 0, 4, 0x37};
  XmModule m = XmSimpleModule(p, {XmSingleSampleInstrument(XmSineWave(64, true))});
  m.Speed = 2;
  return m;
}

TEST(Threads, PlayStopFreeAndPlayAgainAThousandTimes) {
  const std::vector<uint8_t> bytes = XmWrite(CyclingSong());
  for (int cycle = 0; cycle < 1000; ++cycle) {
    Song* song = SongLoadBytes(bytes.data(), uint32_t(bytes.size()));
    ASSERT_NE(song, nullptr);
    if (!SongPlay(song)) {
      SongFree(song);
      GTEST_SKIP() << "no sound device opens here";
    }
    std::atomic<bool> stop{false};
    std::atomic<int64_t> seen{0};
    std::thread reader([&] {
      while (!stop) seen += GetOrder(song) + GetRow(song) + GetTime(song);
    });
    // Every tenth song plays long enough for the mixing thread to refill behind the device.
    if (cycle % 10 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(30));
    stop = true;
    reader.join();
    // Half the songs are freed while they play: SongFree stops them first.
    if (cycle % 2 == 0) {
      EXPECT_TRUE(SongStop(song));
    }
    EXPECT_TRUE(SongFree(song));
    EXPECT_TRUE(ThreadDone);
    EXPECT_FALSE(MixingThread.joinable());
    ASSERT_EQ(WaveDevice, nullptr);
  }
}

// A playing song steered from the main thread while a second thread reads the levels and the
// position: seeks by time and order, mutes and volume mix the ring again on the mixing thread.
TEST(Threads, SeeksMutesAndVolumeWhileTheSongPlays) {
  SongPtr song = LoadXm(CyclingSong());
  ASSERT_TRUE(song);
  if (!SongPlay(song.get())) GTEST_SKIP() << "no sound device opens here";
  SetChannelMeters(true);
  std::atomic<bool> stop{false};
  std::atomic<int64_t> seen{0};
  std::thread reader([&] {
    uint16_t levels[MaxChannels];
    while (!stop) {
      GetChannelLevels(levels);
      seen += levels[0] + GetTime(song.get());
    }
  });
  for (int step = 0; step < 200; ++step) {
    switch (step % 4) {
      case 0: EXPECT_TRUE(SongSeek(song.get(), step * 37 % 3000)); break;
      case 1: EXPECT_TRUE(SongSeekOrder(song.get(), step % 3)); break;
      case 2: SetMutedChannels(uint32_t(step) & 3); break;
      case 3: SetOutputVolume(50 + step % 100); break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  stop = true;
  reader.join();
  EXPECT_TRUE(SongStop(song.get()));
  SetMutedChannels(0);
  SetOutputVolume(100);
  SetChannelMeters(false);
}

}  // namespace

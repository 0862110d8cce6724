// Songs played, stopped, freed and played again a thousand times on the system sound device
// (SDL's dummy driver in test runs), with position queries from a second thread while each one
// plays. In the ThreadSanitizer build this shows the stop handshake and the queries race-free.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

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

}  // namespace

// Both sound devices: the virtual one's position and looping by the virtual clock, and a
// real SDL device (the dummy driver) whose position moves while it plays.
#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "platform_fixture.h"

namespace {

constexpr int64_t Ms = 1000000;
constexpr WaveFormat CdFormat{2, 44100, 176400, 4, 16};
constexpr uint32_t LoopFrames = 4410;  // 0.1 s

struct Loop {
  std::vector<int16_t> samples;
  WaveHeader header{};
  Loop() : samples(LoopFrames * 2) {
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(i * 7 - 30000);
    header = WaveHeader{samples.data(), static_cast<uint32_t>(samples.size() * 2), false};
  }
};

using VirtualWave = VirtualPlatform;

TEST_F(VirtualWave, PositionFollowsTheClockAndTheBufferLoops) {
  VirtualSettings settings{};
  settings.recordAudio = true;
  StartVirtual(settings);
  Loop loop;
  WaveDevice* device = WaveOutOpen(CdFormat);
  ASSERT_NE(device, nullptr);
  WaveOutPrepareHeader(device, &loop.header);
  EXPECT_TRUE(loop.header.Prepared);
  WaveOutWrite(device, &loop.header);
  EXPECT_EQ(WaveOutGetPosition(device), 0u);
  VirtualClockAdvance(50 * Ms);
  EXPECT_EQ(WaveOutGetPosition(device), 2205u * 4);  // 50 ms of 44100 Hz frames
  VirtualClockAdvance(100 * Ms);
  EXPECT_EQ(WaveOutGetPosition(device), 6615u * 4);  // past the 0.1 s buffer: it loops on
  const std::vector<int16_t>& heard = VirtualAudioRecording();
  ASSERT_EQ(heard.size(), 6615u * 2);
  for (size_t i = 0; i < heard.size(); ++i) ASSERT_EQ(heard[i], loop.samples[i % loop.samples.size()]) << i;
  WaveOutReset(device);
  EXPECT_EQ(WaveOutGetPosition(device), 0u);
  VirtualClockAdvance(100 * Ms);
  EXPECT_EQ(WaveOutGetPosition(device), 0u);  // reset: the device no longer plays
  WaveOutUnprepareHeader(device, &loop.header);
  EXPECT_FALSE(loop.header.Prepared);
  WaveOutClose(device);
}

TEST_F(VirtualWave, PositionIsA32BitCountThatWraps) {
  Loop loop;
  WaveDevice* device = WaveOutOpen(CdFormat);
  ASSERT_NE(device, nullptr);
  WaveOutPrepareHeader(device, &loop.header);
  WaveOutWrite(device, &loop.header);
  // Read on the clock's own thread only: nobody refills it, so it plays its loop freely.
  EXPECT_EQ(WaveOutGetPosition(device), 0u);
  // 24348 s is 1,073,746,800 frames: 4,294,987,200 bytes, 19,904 past 2^32.
  VirtualClockAdvance(24348000 * Ms);
  EXPECT_EQ(WaveOutGetPosition(device), 19904u);
  WaveOutClose(device);
}

TEST_F(VirtualWave, BadArgumentsGiveClearResults) {
  EXPECT_EQ(WaveOutOpen(WaveFormat{6, 44100, 44100 * 12, 12, 16}), nullptr);
  EXPECT_EQ(WaveOutOpen(WaveFormat{2, 44100, 176400, 3, 16}), nullptr);  // block align does not fit
  EXPECT_EQ(WaveOutGetPosition(nullptr), 0u);
  WaveOutReset(nullptr);
  WaveOutClose(nullptr);
  WaveDevice* device = WaveOutOpen(CdFormat);
  ASSERT_NE(device, nullptr);
  WaveHeader unprepared{nullptr, 0, false};
  WaveOutPrepareHeader(device, &unprepared);
  EXPECT_FALSE(unprepared.Prepared);  // no data: nothing to play
  WaveOutWrite(device, &unprepared);
  VirtualClockAdvance(10 * Ms);
  EXPECT_EQ(WaveOutGetPosition(device), 0u);
  WaveOutClose(device);
}

TEST(SdlWave, ADummyDevicePlaysAndItsPositionMoves) {
  ASSERT_FALSE(VirtualModeOn());
  ASSERT_STREQ(std::getenv("SDL_AUDIODRIVER"), "dummy");
  Loop loop;
  WaveDevice* device = WaveOutOpen(CdFormat);
  ASSERT_NE(device, nullptr);
  WaveOutPrepareHeader(device, &loop.header);
  WaveOutWrite(device, &loop.header);
  uint32_t position = 0;
  for (int i = 0; i < 300 && position == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    position = WaveOutGetPosition(device);
  }
  EXPECT_GT(position, 0u);
  EXPECT_EQ(position % 4, 0u);  // whole frames
  WaveOutReset(device);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(WaveOutGetPosition(device), 0u);
  WaveOutUnprepareHeader(device, &loop.header);
  WaveOutClose(device);
}

TEST(SdlWaveDeathTest, NoSoundDeviceMeansOpenReturnsNull) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
        std::exit(WaveOutOpen(CdFormat) == nullptr ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// Whether ALSA sees a sound card here; without one its library prints errors of its own.
bool MachineHasSoundCard() {
  std::ifstream cards("/proc/asound/cards");
  std::string first;
  return cards && std::getline(cards, first) && first.find("no soundcards") == std::string::npos;
}

// Every driver SDL may try, and SDL's own choice among them: whatever fails prints nothing of
// its own, and the one line comes once for the whole process.
TEST(SdlWaveDeathTest, NoSoundDeviceIsOneLineOnceWhateverTheDriver) {
  if (MachineHasSoundCard()) GTEST_SKIP() << "this machine has a sound card";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        for (const char* driver : {"no-such-driver", "alsa", "pulseaudio", "jack", "pipewire", ""}) {
          SDL_QuitSubSystem(SDL_INIT_AUDIO);
          if (*driver) {
            setenv("SDL_AUDIODRIVER", driver, 1);
          } else {
            unsetenv("SDL_AUDIODRIVER");
          }
          if (WaveOutOpen(CdFormat) != nullptr) std::exit(1);
        }
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "^no sound device: the show plays without sound\n$");
}

}  // namespace

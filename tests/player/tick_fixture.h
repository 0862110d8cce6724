// Loads modules built with the XM writer and steps their ticks without a sound device, so
// the tick-engine tests can read channels and voices after each tick.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "player/render.h"
#include "player/state.h"
#include "player/ticks.h"
#include "assets/xmwriter.h"


// A looped 8-bit square of 32 values at full volume, centre pan: plays on every note.
inline XmInstrument SquareInstrument() { return XmSingleSampleInstrument(XmSquareWave()); }

// A pattern of the given rows and channels whose cells the test fills with XmAt.
inline XmModule ModuleOf(int rows, int channels, int speed = 6, bool linear = true) {
  XmModule module = XmSimpleModule(XmMakePattern(rows, channels), {SquareInstrument()});
  module.Speed = uint16_t(speed);
  module.LinearFrequencies = linear;
  return module;
}

class TickTest : public ::testing::Test {
 protected:
  Song* song = nullptr;

  void Load(const XmModule& module) {
    if (song) SongFree(song);
    song = nullptr;
    std::vector<uint8_t> bytes = XmWrite(module);
    song = SongLoadBytes(bytes.data(), uint32_t(bytes.size()));
    ASSERT_NE(song, nullptr);
    ResetPlayback(*song);
  }
  void TearDown() override {
    if (song) SongFree(song);
    song = nullptr;
  }
  void Ticks(int count) {
    for (int i = 0; i < count; ++i) SongTick(*song);
  }
  Channel& Ch(int i) { return Channels[i]; }
};

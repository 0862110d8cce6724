// Loads modules built with the XM writer and steps their ticks without a sound device, so
// the tick-engine tests can read channels and voices after each tick.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "player/render.h"
#include "player/state.h"
#include "player/ticks.h"
#include "xmwriter.h"

namespace tickfixture {

// The playback start of SongPlay without device and buffers: voices at step 1.0, song at
// order 0 with its defaults, channel i on voice i.
inline void StartSong(Song& song) {
  std::memset(Voices, 0, sizeof Voices);
  for (int32_t i = 0; i < NumVoices; ++i) {
    Voices[i].Index = i;
    Voices[i].StepInt = 1;
  }
  song.GlobalVolume = song.DefaultGlobalVolume;
  song.Speed = song.DefaultSpeed;
  song.Row = song.Order = 0;
  song.NextOrder = song.NextRow = -1;
  song.Tick = song.PatternDelay = 0;
  SetBPM(song, song.DefaultBPM);
  std::memset(Channels, 0, sizeof Channels);
  for (int32_t i = 0; i < MaxChannels; ++i) Channels[i].CurrentVoice = &Voices[i];
}

}  // namespace tickfixture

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
    tickfixture::StartSong(*song);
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

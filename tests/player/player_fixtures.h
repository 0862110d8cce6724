// Shared helpers of the player's tests: modules built with the XM writer, loaded straight from
// memory, and freed when the test ends.
#pragma once
#include <memory>
#include <vector>

#include "player/render.h"
#include "player/state.h"
#include "assets/xmwriter.h"

struct SongDeleter {
  void operator()(Song* song) const { SongFree(song); }
};
using SongPtr = std::unique_ptr<Song, SongDeleter>;

inline SongPtr LoadBytes(const std::vector<uint8_t>& bytes) {
  return SongPtr(SongLoadBytes(bytes.data(), uint32_t(bytes.size())));
}

inline SongPtr LoadXm(const XmModule& module) { return LoadBytes(XmWrite(module)); }

// A module of one empty pattern with the given channels and no instruments.
inline XmModule EmptyModule(int channels = 2) {
  return XmSimpleModule(XmMakePattern(64, channels), {});
}

// A module whose one instrument has the given samples.
inline XmModule ModuleWithSamples(std::vector<XmSample> samples) {
  XmInstrument instrument;
  instrument.Samples = std::move(samples);
  return XmSimpleModule(XmMakePattern(64, 2), {instrument});
}

// An 8-bit sample of the given values, no loop.
inline XmSample Sample8(std::vector<int16_t> values) {
  XmSample sample;
  sample.Data = std::move(values);
  return sample;
}

// Channel meters: the loudest value each channel sent to the mix in a block, worked out once per
// block from each voice's gains and the sample peaks it passed over, never frame by frame.
#include <algorithm>

#include "player/state.h"

namespace {

// Where a voice was when the block began.
struct VoiceMark {
  const Sample* Played;
  uint32_t Position;
  int32_t Direction;
  int32_t Gain;  // the louder side's gain reached, x 255
};

VoiceMark Marks[NumVoices];

// Between segments the ramp's gains hold what the voice has reached, also once a ramp has ended.
int32_t GainReached(const Voice& voice) { return std::max(voice.RampLeft, voice.RampRight) / 256; }

uint32_t PeakValues(const Sample& sample) { return std::max(sample.Length, sample.RepeatEnd); }

// The loudest value among the sample's values from first to last (both within its peaks).
uint32_t PeakBetween(const Sample& sample, uint32_t first, uint32_t last) {
  const uint32_t end = PeakValues(sample);
  if (end == 0) return 0;
  last = std::min(last, end - 1);
  uint32_t peak = 0;
  for (uint32_t k = std::min(first, last) / PeakStride; k <= last / PeakStride; ++k)
    peak = std::max<uint32_t>(peak, sample.Peaks[k]);
  return peak;
}

// The values a voice went over in the block: from where it was to where it is, the whole loop
// when it turned round or wrapped in it (or its loop is short enough to pass in one block), from
// its start when a note began in the block, to the sample's end when it ran out.
uint32_t VoicePeak(const VoiceMark& mark, const Voice& voice) {
  const Sample* sample = voice.Sample ? voice.Sample : mark.Played;
  if (!sample || !sample->Peaks) return 0;
  if (voice.Sample != mark.Played) {
    return voice.Sample ? PeakBetween(*sample, 0, voice.Position) : PeakBetween(*sample, mark.Position, sample->Length);
  }
  uint32_t first = std::min(mark.Position, voice.Position), last = std::max(mark.Position, voice.Position);
  const uint32_t loopEnd = sample->LoopStart + sample->LoopLength;
  const bool loops = sample->LoopMode == LoopForward || sample->LoopMode == LoopPingPong;
  const bool turned = voice.Direction != mark.Direction ||
                      (voice.Direction == PlayForward ? voice.Position < mark.Position : voice.Position > mark.Position);
  const bool shortLoop = uint64_t(sample->LoopLength) <= uint64_t(voice.StepInt + 1) * uint64_t(BlockLength);
  if (loops && last >= sample->LoopStart && (turned || shortLoop)) {
    first = std::min(first, sample->LoopStart);
    last = std::max(last, loopEnd);
  }
  return PeakBetween(*sample, first, last);
}

}  // namespace

// Channel c drives voices c and c + MaxChannels only, so the song's channels say which to look at.
void MarkVoices(int32_t channels) {
  for (int32_t c = 0; c < channels; ++c) {
    for (int32_t i : {c, c + MaxChannels}) {
      const Voice& voice = Voices[i];
      Marks[i] = {voice.Sample, voice.Position, voice.Direction, voice.Sample ? GainReached(voice) : 0};
    }
  }
}

void MeasureVoices(uint16_t* levels, int32_t channels) {
  std::fill(levels, levels + MaxChannels, uint16_t(0));
  for (int32_t c = 0; c < channels; ++c) {
    for (int32_t i : {c, c + MaxChannels}) {
      const Voice& voice = Voices[i];
      const int32_t gain = std::max(Marks[i].Gain, voice.Sample ? GainReached(voice) : 0);
      if (gain == 0) continue;
      const uint32_t level = std::min<uint32_t>(VoicePeak(Marks[i], voice) * uint32_t(gain) / 255, UINT16_MAX);
      levels[c] = std::max(levels[c], uint16_t(level));
    }
  }
}

// The bridge from the tracker's channel to the mixer's voice, once per tick: note start with
// the hand-over to the channel's second voice, volume, pan law, frequency and step.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "player/ticks.h"

namespace {

// The fastest a voice may play: just below 256 source samples per output sample, the
// largest step the mixer's segment arithmetic holds. Periods far below any note (many fine
// slides up) would otherwise give frequencies beyond 32 bits in the linear table.
constexpr double MaxFrequency = 256.0 * MixRate - 1;
constexpr int64_t MinFrequency = 100;

// A new note on a voice that still sounds moves the channel to its other voice; the old one
// keeps playing and ramps down to silence, so the cut never clicks.
Voice& HandOver(Channel& channel) {
  Voice& old = *channel.CurrentVoice;
  if (!old.Sample) return old;
  int32_t index = std::clamp(old.Index < MaxChannels ? old.Index + MaxChannels : old.Index - MaxChannels, 0,
                             NumVoices - 1);
  Voice& next = Voices[index];
  next = old;
  next.Index = index;
  old.Volume = 0;
  old.LeftVolume = 0;
  old.RightVolume = 0;
  channel.CurrentVoice = &next;
  return next;
}

void TriggerNote(Channel& channel, const Sample& sample) {
  Voice& voice = HandOver(channel);
  voice.Sample = &sample;
  if (uint64_t(voice.StartOffset) >= uint64_t(sample.LoopStart) + sample.LoopLength) voice.StartOffset = 0;
  voice.Position = voice.StartOffset;
  voice.Fraction = 0;
  voice.Direction = PlayForward;
  voice.StartOffset = 0;
  voice.RampLeft = 0;
  voice.RampRight = 0;
  voice.RampCount = 0;
}

// A muted channel's voices keep their volume and pan but send nothing to the mix, so
// unmuting brings back exactly what plays; a voice's channel is its index modulo MaxChannels.
void SplitGains(Voice& voice) {
  const bool muted = AppliedMutes >> (voice.Index % MaxChannels) & 1;
  voice.LeftVolume = muted ? 0 : voice.Volume * voice.Pan / 255;
  voice.RightVolume = muted ? 0 : voice.Volume * (255 - voice.Pan) / 255;
}

// The products are formed in 32-bit floats in this order, so the levels match the tracker's
// to the last step: envelope x (volume + tremolo), x fade, x global volume, x 255 / 2^35.
void CommitVolume(const Channel& channel, const Song& song, Voice& voice) {
  float v = float(channel.VolEnvValue) * float(channel.Volume + channel.TremoloDelta);
  v *= float(channel.FadeVolume);
  v *= float(song.GlobalVolume);
  v *= 255.0f / 34359738368.0f;
  voice.Volume = int32_t(std::nearbyintf(v));
  SplitGains(voice);
}

// The panning envelope swings the pan around its value, less the closer it is to a side.
void CommitPan(const Channel& channel, Voice& voice) {
  int32_t swing = (128 - std::abs(channel.Pan - 128)) / 32;
  voice.Pan = std::clamp(channel.Pan + swing * (channel.PanEnvValue - 32), 0, 255);
  SplitGains(voice);
}

int64_t Frequency(const Song& song, int32_t period, int32_t delta) {
  if (song.Flags & LinearFrequencies) {
    double f = 8363.0 * std::exp2(double(4608 - int64_t(period) + delta) / 768.0);
    return int64_t(std::nearbyint(std::min(f, MaxFrequency)));
  }
  int64_t sum = int64_t(period) + delta;
  return sum == 0 ? MinFrequency : std::min<int64_t>(14317056 / sum, int64_t(MaxFrequency));
}

void CommitFrequency(const Channel& channel, const Song& song, Voice& voice) {
  int64_t f = std::max(Frequency(song, channel.Period, channel.PeriodDelta), MinFrequency);
  voice.StepInt = uint32_t(f / MixRate);
  voice.StepFrac = uint32_t((uint64_t(f % MixRate) << 32) / MixRate);
}

// A rewound voice also turns forward: one that was moving backward in a ping-pong loop
// would otherwise run from position 0 further back, before the sample's data.
void Rewind(Voice& voice) {
  voice.Position = 0;
  voice.Fraction = 0;
  voice.StartOffset = 0;
  voice.Direction = PlayForward;
}

// P(m), the Amiga period of note m without finetune. Ties round to even, so P(108), exactly
// 53.5, is 54. Notes are held to a range far beyond what cells and arpeggios reach, so the
// period always fits 32 bits.
int32_t PlainAmigaPeriod(int32_t note) {
  int32_t m = std::clamp(note, -120, 1200);
  return int32_t(std::nearbyint(13.375 * std::exp2((132 - m) / 12.0)));
}

}  // namespace

void CommitChannel(Channel& channel, Sample* sample, Song& song) {
  if (!channel.CurrentVoice) return;
  if (int64_t(channel.Period) + channel.PeriodDelta == 0) channel.UpdateFlags &= uint8_t(~FreqFlag);
  uint8_t flags = channel.UpdateFlags;
  if (flags & TriggerFlag) TriggerNote(channel, sample ? *sample : DummySample);
  Voice& voice = *channel.CurrentVoice;
  if (flags & VolumeFlag) CommitVolume(channel, song, voice);
  if (flags & PanFlag) CommitPan(channel, voice);
  if (flags & FreqFlag) CommitFrequency(channel, song, voice);
  if (flags & RewindFlag) Rewind(voice);
}

uint32_t AppliedMutes;

// The voices' gains change now; the mixer's ramps carry them there without a click.
void ApplyMutes(uint32_t mutes) {
  const uint32_t changed = mutes ^ AppliedMutes;
  AppliedMutes = mutes;
  if (changed == 0) return;
  for (Voice& voice : Voices)
    if (changed >> (voice.Index % MaxChannels) & 1) SplitGains(voice);
}

int32_t AmigaPeriod(int32_t note, int32_t finetune) {
  int32_t p = PlainAmigaPeriod(note);
  if (finetune < 0 && note != 0) return p - (p - PlainAmigaPeriod(note - 1)) * -finetune / 128;
  return p + (PlainAmigaPeriod(note + 1) - p) * finetune / 128;
}

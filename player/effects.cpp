// The later ticks of a row: envelopes, fade-out, the volume column and the per-tick part of
// every effect, the waveforms of vibrato and tremolo, and the instrument's own vibrato.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "player/ticks.h"

namespace {

// |sin| of a quarter wave in 64ths of a cycle, scaled to 256.
constexpr int32_t SineTable[17] = {0, 25, 50, 74, 98, 121, 142, 162, 181, 198, 213, 226, 237, 245, 251, 255, 256};

// The slides with one memory for both directions: a high nibble moves up (to at most top),
// otherwise the low nibble moves down (to at least 0).
int32_t SlideByMemory(int32_t value, uint8_t memory, int32_t top) {
  if (memory >> 4) return std::min(value + (memory >> 4), top);
  if (memory & 15) return std::max(value - (memory & 15), 0);
  return value;
}

// ---- Later-tick effect handlers, one per effect ----

void NoEffect(EffectContext&) {}

int32_t ArpeggioOffset(const EffectContext& c, int32_t semitones) {
  if (c.Song.Flags & LinearFrequencies) return semitones * 64;
  int32_t note = c.Channel.RealNote;
  return AmigaPeriod(note + semitones, c.Sample.Finetune) - AmigaPeriod(note, c.Sample.Finetune);
}

void ArpeggioTick(EffectContext& c) {
  if (c.Cell.Param == 0) return;
  int32_t phase = c.Song.Tick % 3;
  if (phase == 1) c.Channel.PeriodDelta = ArpeggioOffset(c, c.X);
  if (phase == 2) c.Channel.PeriodDelta = ArpeggioOffset(c, c.Y);
  c.Channel.UpdateFlags |= FreqFlag;
}

// Stops at period 56; the fine slides E1 and X1 may still go below it.
void PortaUpTick(EffectContext& c) {
  Channel& channel = c.Channel;
  channel.PeriodDelta = 0;
  channel.Period = std::max(channel.Period - channel.PortaUpMemory * 4, 56);
  channel.UpdateFlags |= FreqFlag;
}

void PortaDownTick(EffectContext& c) {
  c.Channel.PeriodDelta = 0;
  SlidePeriod(c.Channel, c.Channel.PortaDownMemory * 4);
  c.Channel.UpdateFlags |= FreqFlag;
}

void TonePortaTick(EffectContext& c) {
  c.Channel.PeriodDelta = 0;
  TonePortamento(c.Channel);
}

void VibratoTick(EffectContext& c) {
  Vibrato(c.Channel);
  AdvanceVibrato(c.Channel);
}

void TonePortaVolSlideTick(EffectContext& c) {
  TonePortaTick(c);
  VolumeSlide(c.Channel);
}

void VibratoVolSlideTick(EffectContext& c) {
  VibratoTick(c);
  VolumeSlide(c.Channel);
}

void TremoloTick(EffectContext& c) { Tremolo(c.Channel); }

void VolSlideTick(EffectContext& c) { VolumeSlide(c.Channel); }

void ExtendedTick(EffectContext& c);

// One memory per song; the channels pick the new level up when they next commit a volume.
void GlobalVolSlideTick(EffectContext& c) {
  c.Song.GlobalVolume = SlideByMemory(c.Song.GlobalVolume, c.Song.GlobalSlideMemory, 64);
}

void PanSlideTick(EffectContext& c) {
  c.Channel.Pan = SlideByMemory(c.Channel.Pan, c.Channel.PanSlideMemory, 255);
  c.Channel.UpdateFlags |= PanFlag;
}

int32_t RetrigVolume(int32_t mode, int32_t volume) {
  switch (mode) {
    case 1: return volume - 1;
    case 2: return volume - 2;
    case 3: return volume - 4;
    case 4: return volume - 8;
    case 5: return volume - 16;
    case 6: return volume * 2 / 3;
    case 7: return volume >> 1;
    case 9: return volume + 1;
    case 10: return volume + 2;
    case 11: return volume + 4;
    case 12: return volume + 8;
    case 13: return volume + 16;
    case 14: return volume * 3 / 2;
    case 15: return volume * 2;
    default: return volume;
  }
}

void MultiRetrigTick(EffectContext& c) {
  Channel& channel = c.Channel;
  if (channel.RetrigInterval == 0 || c.Song.Tick % channel.RetrigInterval != 0) return;
  if (channel.RetrigMode != 0) {
    channel.Volume = std::clamp(RetrigVolume(channel.RetrigMode, channel.Volume), 0, 64);
    channel.UpdateFlags |= VolumeFlag;
  }
  channel.UpdateFlags |= TriggerFlag;
}

void TremorTick(EffectContext& c) { Tremor(c.Channel); }

constexpr EffectHandler TickEffects[EffectCount] = {
    ArpeggioTick,           // 0
    PortaUpTick,            // 1
    PortaDownTick,          // 2
    TonePortaTick,          // 3
    VibratoTick,            // 4
    TonePortaVolSlideTick,  // 5
    VibratoVolSlideTick,    // 6
    TremoloTick,            // 7
    NoEffect,               // 8 set panning
    NoEffect,               // 9 sample offset
    VolSlideTick,           // A
    NoEffect,               // B position jump
    NoEffect,               // C set volume
    NoEffect,               // D pattern break
    ExtendedTick,           // E
    NoEffect,               // F speed or tempo
    NoEffect,               // G set global volume
    GlobalVolSlideTick,     // H
    NoEffect,               // I
    NoEffect,               // J
    NoEffect,               // K key off
    NoEffect,               // L set envelope position
    NoEffect,               // M
    NoEffect,               // N
    NoEffect,               // O
    PanSlideTick,           // P
    NoEffect,               // Q
    MultiRetrigTick,        // R
    NoEffect,               // S
    TremorTick,             // T
    NoEffect,               // U
    NoEffect,               // V
    NoEffect,               // W
    NoEffect,               // X extra fine portamento, tick 0 only
    NoEffect,               // Y
    NoEffect,               // Z
};

// ---- Extended effects (E x y) on the later ticks ----

void RetriggerTick(EffectContext& c) {
  if (c.Y != 0 && c.Song.Tick % c.Y == 0) c.Channel.UpdateFlags |= TriggerFlag | VolumeFlag | FreqFlag;
}

void NoteCutTick(EffectContext& c) {
  if (c.Song.Tick != c.Y) return;
  c.Channel.Volume = 0;
  c.Channel.UpdateFlags |= VolumeFlag;
}

// The delayed note starts on tick y; until then the voice keeps its volume and pan, while
// the channel's envelopes and fade-out go on.
void NoteDelayTick(EffectContext& c) {
  Channel& channel = c.Channel;
  if (c.Song.Tick != c.Y) {
    channel.UpdateFlags &= uint8_t(~(FreqFlag | VolumeFlag | PanFlag | TriggerFlag));
    return;
  }
  StartInstrument(channel, c.Sample);
  channel.Period = channel.NotePeriod;
  channel.UpdateFlags |= FreqFlag;
  if (c.Cell.VolumeColumn != 0) RowVolumeColumn(channel, c.Cell.VolumeColumn);
  channel.UpdateFlags |= TriggerFlag;
}

constexpr EffectHandler ExtendedTickEffects[16] = {
    NoEffect,       // E0
    NoEffect,       // E1 fine portamento up, tick 0 only
    NoEffect,       // E2 fine portamento down, tick 0 only
    NoEffect,       // E3
    NoEffect,       // E4
    NoEffect,       // E5
    NoEffect,       // E6
    NoEffect,       // E7
    NoEffect,       // E8
    RetriggerTick,  // E9
    NoEffect,       // EA
    NoEffect,       // EB
    NoteCutTick,    // EC
    NoteDelayTick,  // ED
    NoEffect,       // EE
    NoEffect,       // EF
};

void ExtendedTick(EffectContext& c) { ExtendedTickEffects[c.X](c); }

void TickVolumeColumn(Channel& channel, uint8_t command) {
  int32_t v = command & 15;
  switch (command >> 4) {
    case 0x6: case 0x7: case 0xD: case 0xE:  // the slides go on as on tick 0
      RowVolumeColumn(channel, command);
      return;
    case 0xB:
      channel.VibratoDepth = uint8_t(v);
      Vibrato(channel);
      AdvanceVibrato(channel);
      return;
    case 0xF: TonePortamento(channel); return;
    default: return;
  }
}

void ProcessTickCell(Song& song, Channel& channel, const Cell& cell) {
  const Instrument& instrument = ChannelInstrument(song, channel);
  Sample& sample = ChannelSample(instrument, channel);
  channel.TremoloDelta = 0;
  channel.PeriodDelta = 0;
  channel.UpdateFlags = 0;
  StepEnvelopesAndFade(channel, instrument);
  TickVolumeColumn(channel, cell.VolumeColumn);
  EffectContext context{song, channel, cell, sample, instrument, cell.Param >> 4, cell.Param & 15, nullptr, 0, 0, 0};
  RunTickEffect(context);
  AutoVibrato(channel, instrument);
  CommitChannel(channel, &sample, song);
}

// Type 0 of the instrument vibrato: a sine over 256 positions, scaled to 64. It is worked out
// once, as the program starts (so the mixing thread never waits on a first use), rather than
// on every tick of every channel.
const std::array<int8_t, 256> AutoVibratoSines = [] {
  std::array<int8_t, 256> table{};
  for (int32_t p = 0; p < 256; ++p) table[p] = int8_t(std::nearbyint(std::sin(2 * std::numbers::pi * p / 256) * 64));
  return table;
}();

int32_t AutoVibratoSine(int32_t position) { return AutoVibratoSines[position & 255]; }

// Waveform types above 3 have no shape of their own; they give no offset, so such an
// instrument plays at its plain pitch while the positions still advance.
int32_t AutoVibratoWave(uint8_t type, int32_t p) {
  switch (type) {
    case 0: return AutoVibratoSine(p);
    case 1: return p < 128 ? 64 : -64;
    case 2: return (128 - ((p + 128) & 255)) >> 1;
    case 3: return (128 - ((384 - p) & 255)) >> 1;
    default: return 0;
  }
}

}  // namespace

void RunTickEffect(EffectContext& context) {
  if (context.Cell.Effect < EffectCount) TickEffects[context.Cell.Effect](context);
}

void ProcessTick(Song& song) {
  const Cell* cells = CurrentRowCells(song);
  if (!cells) return;
  for (int32_t i = 0; i < ActiveChannels(song); ++i) ProcessTickCell(song, Channels[i], cells[i]);
}

// ---- Effect routines ----

void SlidePeriod(Channel& channel, int32_t delta) {
  constexpr int32_t Limit = 1 << 24;
  channel.Period = std::clamp(channel.Period + delta, -Limit, Limit);
}

void TonePortamento(Channel& channel) {
  int32_t step = channel.PortaSpeed * 4;
  if (channel.Period < channel.PortaTarget)
    channel.Period = std::min(channel.Period + step, channel.PortaTarget);
  else if (channel.Period > channel.PortaTarget)
    channel.Period = std::max(channel.Period - step, channel.PortaTarget);
  channel.UpdateFlags |= FreqFlag;
}

int32_t WaveformValue(int32_t position, int32_t waveform, bool tremolo) {
  bool sine = waveform == 0 || (waveform == 3 && tremolo);
  if (sine) {
    int32_t a = std::abs(position) & 63;
    if (a > 32) a = 64 - a;
    return SineTable[a > 16 ? 32 - a : a];
  }
  if (waveform == 1) {
    int32_t ramp = (position & 31) * 8;
    return position < 0 ? 255 - ramp : ramp;
  }
  return 255;
}

void Vibrato(Channel& channel) {
  int32_t w = WaveformValue(channel.VibratoPos, channel.WaveControl & 3, false);
  int32_t d = (w * channel.VibratoDepth / 128) * 4;
  channel.PeriodDelta = channel.VibratoPos >= 0 ? -d : d;
  channel.UpdateFlags |= FreqFlag;
}

void AdvanceVibrato(Channel& channel) {
  int32_t position = channel.VibratoPos + channel.VibratoSpeed;
  if (position > 31) position -= 64;
  channel.VibratoPos = int8_t(position);
}

void Tremolo(Channel& channel) {
  int32_t w = WaveformValue(channel.TremoloPos, (channel.WaveControl >> 4) & 3, true);
  int32_t d = w * channel.TremoloDepth / 64;
  if (channel.TremoloPos >= 0) {
    if (channel.Volume + d > 64) d = 64 - channel.Volume;
    channel.TremoloDelta = d;
  } else {
    if (int16_t(channel.Volume - d) < 0) d = channel.Volume;
    channel.TremoloDelta = -d;
  }
  int32_t position = channel.TremoloPos + channel.TremoloSpeed;
  if (position > 31) position -= 64;
  channel.TremoloPos = int8_t(position);
  channel.UpdateFlags |= VolumeFlag;
}

void Tremor(Channel& channel) {
  if (channel.TremorCount >= channel.TremorOn) channel.TremoloDelta = -channel.Volume;
  channel.TremorCount += 1;
  if (channel.TremorCount >= channel.TremorOn + channel.TremorOff) channel.TremorCount = 0;
  channel.UpdateFlags |= VolumeFlag;
}

void VolumeSlide(Channel& channel) {
  channel.Volume = SlideByMemory(channel.Volume, channel.VolSlideMemory, 64);
  channel.UpdateFlags |= VolumeFlag;
}

void AutoVibrato(Channel& channel, const Instrument& instrument) {
  // Most instruments have no vibrato: the wave is not looked up when depth 0 scales it away.
  int32_t depth = instrument.AutoVibratoDepth;
  int32_t v = depth == 0 ? 0 : AutoVibratoWave(instrument.AutoVibratoType, channel.AutoVibPos) * depth;
  if (instrument.AutoVibratoSweep != 0) v = v * channel.AutoVibSweepPos / instrument.AutoVibratoSweep;
  channel.PeriodDelta += v >> 6;
  channel.AutoVibSweepPos = std::min<int32_t>(channel.AutoVibSweepPos + 1, instrument.AutoVibratoSweep);
  channel.AutoVibPos += instrument.AutoVibratoRate;
  if (channel.AutoVibPos > 255) channel.AutoVibPos -= 256;
  channel.UpdateFlags |= FreqFlag;
}

// ---- Envelopes ----

int32_t EnvelopeY(const EnvelopeShape& shape, int32_t point) { return std::min<int32_t>(shape.Points[point].Y, 64); }

EnvelopeState VolumeEnvelopeState(Channel& c) {
  return {c.VolEnvTick, c.VolEnvPoint, c.VolEnvFrac, c.VolEnvValue, c.VolEnvDelta, c.VolEnvDone};
}

EnvelopeState PanEnvelopeState(Channel& c) {
  return {c.PanEnvTick, c.PanEnvPoint, c.PanEnvFrac, c.PanEnvValue, c.PanEnvDelta, c.PanEnvDone};
}

EnvelopeShape VolumeEnvelopeShape(const Instrument& i) {
  return {i.VolumePoints, std::min<int32_t>(i.NumVolumePoints, MaxEnvelopePoints), i.VolumeType,
          i.VolumeSustain, i.VolumeLoopStart, i.VolumeLoopEnd};
}

EnvelopeShape PanEnvelopeShape(const Instrument& i) {
  return {i.PanPoints, std::min<int32_t>(i.NumPanPoints, MaxEnvelopePoints), i.PanType,
          i.PanSustain, i.PanLoopStart, i.PanLoopEnd};
}

// Reaching a point decides what follows it: the loop, the end, the sustain hold or the slope
// to the next point. A loop whose start point does not exist is not taken. The value stays
// within 0..64, so a module whose points go back in time cannot slide it out of range.
void StepEnvelope(Channel& channel, const EnvelopeState& e, const EnvelopeShape& shape, uint8_t flag) {
  if (e.Point < shape.Count) {
    if (e.Tick == shape.Points[e.Point].X) {
      if ((shape.Type & EnvelopeLoop) && e.Point == shape.LoopEnd && shape.LoopStart < shape.Count) {
        e.Point = shape.LoopStart;
        e.Tick = shape.Points[e.Point].X;
      }
      if (e.Point == shape.Count - 1) {
        e.Value = EnvelopeY(shape, e.Point);
        e.Done = true;
        channel.UpdateFlags |= flag;
        return;
      }
      if ((shape.Type & EnvelopeSustain) && e.Point == shape.Sustain && !channel.KeyOff) {
        e.Value = EnvelopeY(shape, e.Point);
        channel.UpdateFlags |= flag;
        return;
      }
      int32_t dx = shape.Points[e.Point + 1].X - shape.Points[e.Point].X;
      int32_t dy = EnvelopeY(shape, e.Point + 1) - EnvelopeY(shape, e.Point);
      e.Delta = dx == 0 ? 0 : dy * 65536 / dx;
      e.Frac = EnvelopeY(shape, e.Point) * 65536;
      e.Point += 1;
    } else {
      e.Frac = std::clamp(e.Frac + e.Delta, 0, 64 * 65536);
    }
  }
  e.Value = e.Frac >> 16;
  e.Tick += 1;
  channel.UpdateFlags |= flag;
}

// Both envelopes and the fade-out advance once on every tick of a row, tick 0 included.
void StepEnvelopesAndFade(Channel& channel, const Instrument& instrument) {
  if (instrument.VolumeType & EnvelopeOn) {
    if (!channel.VolEnvDone) StepEnvelope(channel, VolumeEnvelopeState(channel), VolumeEnvelopeShape(instrument), VolumeFlag);
  } else if (channel.KeyOff) {
    channel.VolEnvValue = 0;  // a released note without volume envelope is silenced
  }
  if ((instrument.PanType & EnvelopeOn) && !channel.PanEnvDone)
    StepEnvelope(channel, PanEnvelopeState(channel), PanEnvelopeShape(instrument), PanFlag);
  if (channel.KeyOff) {
    channel.FadeVolume = std::max(channel.FadeVolume - instrument.Fadeout, 0);
    channel.UpdateFlags |= VolumeFlag;
  }
}

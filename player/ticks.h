// The tick engine's shared pieces: what one effect handler sees of its channel and row, the
// effect routines both tick tables call, the envelope stepper and the song-position guards.
#pragma once
#include <cstdint>

#include "player/state.h"

// Everything an effect handler may read or change for one channel on one tick.
struct EffectContext {
  ::Song& Song;
  ::Channel& Channel;
  const ::Cell& Cell;
  ::Sample& Sample;  // the row's sample (DummySample when there is none)
  const ::Instrument& Instrument;
  int32_t X, Y;               // high and low nibble of the parameter
  bool* RowJump;              // tick 0: a position jump earlier in this row (B before D)
  int32_t HeldVolume, HeldPeriod, HeldPan;  // tick 0: values before the cell, for the note delay
};

using EffectHandler = void (*)(EffectContext& context);

// Tick-0 handlers (rows.cpp) and later-tick handlers (effects.cpp), indexed by effect number.
constexpr int EffectCount = 36;
void RunRowEffect(EffectContext& context);
void RunTickEffect(EffectContext& context);

// Effect routines shared by tick 0 and the later ticks (effects.cpp).
// Slides the period by delta. Periods stay within +-2^24, far past any audible pitch (both
// tables give their 100 Hz floor or top step there), so a slide left running for hours
// cannot overflow.
void SlidePeriod(Channel& channel, int32_t delta);
void TonePortamento(Channel& channel);
void Vibrato(Channel& channel);
void AdvanceVibrato(Channel& channel);
void Tremolo(Channel& channel);
void Tremor(Channel& channel);
void VolumeSlide(Channel& channel);
void AutoVibrato(Channel& channel, const Instrument& instrument);
int32_t WaveformValue(int32_t position, int32_t waveform, bool tremolo);

// One of a channel's two envelopes with the instrument's points for it.
struct EnvelopeState {
  int32_t& Tick;
  int32_t& Point;
  int32_t& Frac;
  int32_t& Value;
  int32_t& Delta;
  bool& Done;
};
struct EnvelopeShape {
  const EnvelopePoint* Points;
  int32_t Count;  // at most MaxEnvelopePoints
  uint8_t Type, Sustain, LoopStart, LoopEnd;
};
// A point's value; values above 64 in a module are taken as 64.
int32_t EnvelopeY(const EnvelopeShape& shape, int32_t point);
EnvelopeState VolumeEnvelopeState(Channel& channel);
EnvelopeState PanEnvelopeState(Channel& channel);
EnvelopeShape VolumeEnvelopeShape(const Instrument& instrument);
EnvelopeShape PanEnvelopeShape(const Instrument& instrument);
void StepEnvelope(Channel& channel, const EnvelopeState& envelope, const EnvelopeShape& shape,
                  uint8_t flag);
void StepEnvelopesAndFade(Channel& channel, const Instrument& instrument);

// The pattern at the song's current order, or null when the order names none; the cells of
// the current row, or null when the pattern has none (rows.cpp).
const Pattern* CurrentPattern(const Song& song);
const Cell* CurrentRowCells(const Song& song);
// The instrument and sample a channel plays from, DummyInstrument/DummySample when missing.
const Instrument& ChannelInstrument(const Song& song, const Channel& channel);
Sample& ChannelSample(const Instrument& instrument, const Channel& channel);
// The number of channels the tick engine drives: the song's, at most the channel table's.
int32_t ActiveChannels(const Song& song);

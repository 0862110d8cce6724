// Synthesizes the composer's instruments: drums from noise and pitch sweeps, and tuned
// waveforms (bass, pads, leads, plucks, bells) with their envelopes and vibrato.
#pragma once
#include <cstdint>

#include "assets/xmwriter.h"

// Notes of the drum kit: each drum sits on its own key of one instrument.
namespace Kit {
constexpr uint8_t Kick = 49;     // C-4
constexpr uint8_t Snare = 51;    // D-4
constexpr uint8_t Clap = 52;     // D#4
constexpr uint8_t Hat = 55;      // F#4
constexpr uint8_t Tom = 56;      // G-4
constexpr uint8_t OpenHat = 59;  // A#4
constexpr uint8_t Crash = 62;    // C#5
}  // namespace Kit

// The flavour of a kit: the softer one for the shows, the harder one for zimbrel.
struct KitStyle {
  double KickDrop;   // how far the kick's pitch falls, in Hz above its body
  double KickDrive;  // soft-clip drive; above 1 distorts
  double SnareTone;  // share of tone against noise
  uint32_t Seed;
};

XmInstrument DrumKit(const KitStyle& style);

// Tuned waveforms hold one cycle of `cycle` values (a power of two from 32); shorter cycles
// keep the periods of the Amiga table large, where its pitch steps are fine.
// A saw bass, low-passed; drive above 1 clips it into a harder tone, stored 8-bit when gritty.
XmInstrument SawBass(double brightness, double drive, bool gritty, int cycle = 256);
// Three detuned saws, soft, ping-pong looped, with a slow swell and a looping auto-pan.
XmInstrument SoftPad(double brightness);
// A pulse lead with delayed instrument vibrato.
XmInstrument PulseLead(double duty, int vibratoDepth, int cycle = 128);
// A plucked string (Karplus-Strong), one shot, 8-bit.
XmInstrument Pluck(double damping, uint32_t seed);
// A bell of a few sine partials, decaying through its volume envelope.
XmInstrument Bell();
// A raw 8-bit square for chip arpeggios.
XmInstrument ChipSquare();
// Looped noise; pitched by the note, used for risers and sweeps.
XmInstrument NoiseSweep();
// One bar of a breakbeat as a single sample, to be cut up with sample offsets.
XmInstrument BreakLoop(double rowSeconds);
// A deep sine sub bass.
XmInstrument SubSine();

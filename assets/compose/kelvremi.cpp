// The zimbrel show's piece, in E minor at 140 BPM on the Amiga frequency table: harder and
// glitchier, about four minutes, then it loops from the main groove (its restart position).
#include <cstdint>

#include "pieces.h"
#include "score.h"
#include "synth.h"

namespace {

enum Channel { Kick, Snare, Hat, Bass, Pad, Lead = 8, Arp, Fx, Echo, Perc, Break, ChannelCount };
enum Instrument : uint8_t {
  KitNo = 1, BassNo, PadNo, LeadNo, ChipNo, BreakNo, NoiseNo, SubNo, BellNo, PluckNo
};

constexpr double RowSeconds = 2.5 * 6 / 140;  // speed 6 at 140 BPM
constexpr uint8_t BreakUnitsPerRow = 14;      // sample-offset units (256 values) in one row

const Chord Em = MakeChord(XmNote("E-3"), "m");
const Chord C = MakeChord(XmNote("C-3"), "M");
const Chord G = MakeChord(XmNote("G-3"), "M");
const Chord D = MakeChord(XmNote("D-3"), "M");
const Chord Am = MakeChord(XmNote("A-3"), "m");
const Chord B = MakeChord(XmNote("B-2"), "M");
const Chord F = MakeChord(XmNote("F-3"), "M");
const Chord Em7 = MakeChord(XmNote("E-3"), "m7");
const Chord Cmaj7 = MakeChord(XmNote("C-3"), "M7");

const Progression Dark = {{Em, XmNote("E-1")}, {Em, XmNote("E-1")}, {C, XmNote("C-2")}, {D, XmNote("D-2")}};
const Progression Main = {{Em, XmNote("E-1")}, {C, XmNote("C-2")}, {G, XmNote("G-1")}, {D, XmNote("D-2")}};
const Progression Harsh = {{Em, XmNote("E-1")}, {F, XmNote("F-1")}, {Em, XmNote("E-1")}, {F, XmNote("F-1")}};
const Progression Respect = {{Em7, XmNote("E-1")}, {Cmaj7, XmNote("C-2")}, {Am, XmNote("A-1")}, {B, XmNote("B-1")}};

const char* Theme =
    "E-5:2 G-5:2 B-5:4 A-5:2 G-5:2 F#5:4 E-5:4 G-5:4 C-6:6 B-5:2 "
    "D-6:4 B-5:2 G-5:2 D-5:4 G-5:4 F#5:6 A-5:2 D-6:4 F#5:2 r:2";
const char* ThemeHigh =
    "E-6:2 D-6:2 B-5:4 E-6:2 F#6:2 G-6:4 G-6:4 E-6:4 C-6:6 E-6:2 "
    "D-6:4 G-6:2 F#6:2 D-6:4 B-5:4 A-5:6 D-6:2 F#6:4 A-6:2 r:2";
const char* Farewell =
    "E-5:8 B-4:8 C-5:8 E-5:4 G-5:4 A-5:8 E-5:8 F#5:8 D#5:8";

// A small deterministic generator for the glitches, so the module is the same every build.
struct Dice {
  uint32_t State;
  int Roll(int n) {
    State = State * 1664525u + 1013904223u;
    return int((State >> 16) % uint32_t(n));
  }
};

// The breakbeat played from its own offset on every other row; `chaos` in 0..100 is the
// share of rows that glitch instead: jump elsewhere in the bar, play faster, stutter the bar's
// first hit with retriggers, or cut it short.
void Chops(Score& s, int p, int volume, int chaos, uint32_t seed) {
  Dice dice{seed};
  for (int row = 0; row < s.Rows(p); ++row) {
    bool glitch = dice.Roll(100) < chaos;
    if (!glitch && row % 2) continue;  // the sample runs on through plain odd rows
    int slice = glitch ? dice.Roll(16) : row % 16;
    int kind = glitch ? dice.Roll(4) : 0;
    s.Note(p, row, Break, XmNote(kind == 1 ? "G-4" : "C-4"), BreakNo, volume);
    if (kind == 2) s.Effect(p, row, Break, 'E', 0x93);
    else if (kind == 3) s.Effect(p, row, Break, 'E', 0xC2);
    else s.Effect(p, row, Break, '9', uint8_t(slice * BreakUnitsPerRow));
  }
}

int Intro(Score& s, int stage) {
  int p = s.AddPattern(64);
  if (stage == 0) s.Effect(p, 0, Fx, 'G', 64);
  s.Pads(p, Pad, PadNo, Dark, 26);
  s.EffectRun(p, Pad, '7', 0x53, 0, 32);
  s.ArpBars(p, Arp, ChipNo, Dark, "0--1--2-d-0-1-2-", 18);
  for (int row = 8; row < 64; row += 16) s.Effect(p, row, Arp, 'E', 0xD3);
  if (stage == 0) {
    s.Note(p, 0, Fx, XmNote("E-2"), NoiseNo, 6);
    s.EffectRun(p, Fx, '1', 0x01, 1, 64);
    for (int row = 0; row < 64; row += 16) s.VolumeColumn(p, row, Fx, XmVolumeSlideUp(1));
  }
  if (stage == 1) s.KeyOff(p, 0, Fx);
  if (stage >= 1) {
    Chops(s, p, 28, stage * 6, 0x1000u + uint32_t(stage));
    s.BassBars(p, Bass, SubNo, Dark, "R---------R-----", 40);
  }
  if (stage >= 2) {
    s.Steps(p, Kick, KitNo, Kit::Kick, "X---");
    s.Steps(p, Hat, KitNo, Kit::Hat, "-.x.");
  }
  if (stage == 3) {
    s.BassBars(p, Bass, BassNo, Dark, "R-RO-R-RT-R-OS-R", 36);
    s.Steps(p, Snare, KitNo, Kit::Snare, "m", 48, 49);
    s.EffectRun(p, Snare, 'R', 0x92, 48, 64);
  }
  return p;
}

// Four rows played four times before the drop. The loop starts on the pattern's first row:
// some trackers carry a loop's start row into the next pattern, and row 0 carries harmlessly.
int Stutter(Score& s) {
  int p = s.AddPattern(4);
  s.Effect(p, 0, Perc, 'E', 0x60);
  s.Effect(p, 3, Perc, 'E', 0x63);
  s.Note(p, 0, Kick, Kit::Kick, KitNo, 56);
  s.Steps(p, Snare, KitNo, Kit::Snare, "rxrr");
  s.Note(p, 0, Bass, XmNote("B-1"), BassNo, 40);
  s.EffectRun(p, Bass, '1', 0x04, 1, 4);
  return p;
}

// The drop: distorted bass in sixteenths, gated lead stabs, the break under a hard kit.
int Drop(Score& s, const Progression& bars, int variant) {
  int p = s.AddPattern(64);
  if (variant == 0) s.Steps(p, Perc, KitNo, Kit::Crash, "X", 0, 1);
  s.Steps(p, Kick, KitNo, Kit::Kick, variant == 2 ? "X--X--X---X-X---" : "X---X---X---X-X-");
  s.Steps(p, Snare, KitNo, Kit::Snare, "----X-------X--o");
  s.Steps(p, Snare, KitNo, Kit::Clap, "----x-------x---", 0, 64);
  s.Steps(p, Hat, KitNo, Kit::Hat, "xoxX");
  s.BassBars(p, Bass, BassNo, bars, "R-RO-R-RT-R-OS-R", 44);
  for (int b = 0; b < 4; ++b)
    s.Steps(p, Lead, LeadNo, ChordTone(bars[size_t(b)].Harmony, 3 + variant % 2), "c--c--c---c--c--", b * 16, b * 16 + 16);
  Chops(s, p, 30, 10 + 10 * variant, 0x2000u + uint32_t(variant));
  return p;
}

// The empty scene: pads, a bell and chip retriggers; pattern delays stretch the bar.
int Hollow(Score& s) {
  int p = s.AddPattern(64);
  s.Effect(p, 0, Kick, 'F', 6);
  s.Pads(p, Pad, PadNo, Respect, 34);
  s.Melody(p, Arp, BellNo, "B-5:16 G-5:16 E-5:16 D#5:16", 0, 30);
  s.Steps(p, Fx, ChipNo, XmNote("B-5"), "r---c-----------", 0, 64);
  for (int row : {15, 31, 47}) s.Effect(p, row, Kick, 'E', 0xE2);  // a breath at each bar end
  s.BassBars(p, Bass, SubNo, Respect, "R---------------", 40);
  s.Melody(p, Lead, LeadNo, "B-4:32 E-5:24 r:8", 0, 30);
  s.EffectRun(p, Lead, '5', 0x02, 32, 48);  // glide up while fading
  return p;
}

// The main groove with the theme on the lead, tremor on the stabs of the second pass.
int Groove(Score& s, const char* melody, bool second) {
  int p = s.AddPattern(64);
  s.Effect(p, 0, Kick, 'F', 6);
  s.Effect(p, 0, Fx, 'G', 64);  // full level again when the piece loops back here after its fade
  s.Steps(p, Kick, KitNo, Kit::Kick, "X---X---X---X-X-");
  s.Steps(p, Snare, KitNo, Kit::Snare, "----X-------X---");
  s.Steps(p, Hat, KitNo, Kit::Hat, second ? "x.xX" : "x-o-");
  s.Steps(p, Perc, KitNo, Kit::OpenHat, "--o-");
  s.Pads(p, Pad, PadNo, Main, 22);
  s.BassBars(p, Bass, BassNo, Main, "R-R-O-R-R-R-O-RO", 40);
  s.Melody(p, Lead, LeadNo, melody, 0, 44);
  s.Melody(p, Echo, LeadNo, melody, 3, 14);
  s.Effect(p, 3, Echo, '8', 0x20);
  if (second) {
    s.ArpBars(p, Arp, ChipNo, Main, "0-0-0-0-0-0-0-0-", 16);
    for (int row = 0; row < 64; row += 2) s.Effect(p, row, Arp, 'T', 0x11);  // chopped by tremor
  }
  Chops(s, p, 22, second ? 15 : 5, 0x3000u + second);
  return p;
}

// Glitch section: double-speed stutters, random pans, cut-up breaks and global volume dips.
int Glitch(Score& s, int variant) {
  int p = s.AddPattern(64);
  Dice dice{0x6117u + uint32_t(variant)};
  // Gated pad stabs, each cut after one to three ticks.
  for (int row = 0; row < 64; row += 2) {
    const Chord& chord = Harsh[size_t(row / 16)].Harmony;
    uint8_t cut = uint8_t(0xC1 + dice.Roll(3));
    for (int i = 0; i < 3; ++i) {
      s.Note(p, row, Pad + i, chord[size_t(i)], PadNo, 40);
      s.Effect(p, row, Pad + i, 'E', cut);
    }
  }
  s.BassBars(p, Bass, BassNo, Harsh, "RRRR-RR-RRRR-RRO", 40);
  s.Steps(p, Kick, KitNo, Kit::Kick, "X---X---X--XX---");
  s.Steps(p, Snare, KitNo, Kit::Snare, "----X-----m-X---");
  for (int row = 0; row < 64; ++row) {
    s.Note(p, row, Hat, Kit::Hat, KitNo, 16 + dice.Roll(32));
    s.Effect(p, row, Hat, '8', uint8_t(dice.Roll(256)));
  }
  Chops(s, p, 34, 60, 0x4000u + uint32_t(variant));
  // Rows 16-31 and 48-55 run at speed 3: stutters over the same ticks as half their rows.
  if (variant == 0) {
    s.Effect(p, 16, Kick, 'F', 3);
    s.Effect(p, 32, Kick, 'F', 6);
    s.Effect(p, 40, Fx, 'F', 112);  // a tape drag: the tempo sinks for a bar, then snaps back
    s.Effect(p, 56, Fx, 'F', 140);
  } else {
    s.Effect(p, 48, Kick, 'F', 3);
    s.Effect(p, 56, Kick, 'F', 6);
    s.Effect(p, 32, Fx, 'G', 24);  // a sudden drop in level, then it swells back
    s.EffectRun(p, Fx, 'H', 0x20, 33, 40);
  }
  s.Note(p, 0, Lead, XmNote("E-6"), LeadNo, 30);
  s.EffectRun(p, Lead, '2', 0x01, 1, 16);  // the lead sags like a dying tape
  s.Effect(p, 16, Lead, 'K', 0);
  for (int row = 32; row < 64; row += 8) {  // break hits forced loud over the chops
    s.Note(p, row, Perc, XmNote("C-4"), BreakNo);
    s.Effect(p, row, Perc, 'C', 44);
  }
  return p;
}

// The climax: the theme up an octave, chip arpeggios, the drop's bass.
int Climax(Score& s, bool last) {
  int p = Groove(s, ThemeHigh, true);
  for (int row = 0; row < 64; ++row) s.At(p, row, Bass) = {};
  s.BassBars(p, Bass, BassNo, Main, "R-RO-R-RT-R-OS-R", 44);
  s.Steps(p, Perc, KitNo, Kit::Crash, "X", 0, 1);
  if (last) {
    s.Steps(p, Snare, KitNo, Kit::Snare, "r", 56, 64);
    s.EffectRun(p, Lead, '4', 0x43, 48, 64);
  }
  return p;
}

// The respects: the credits' calmer pages, a farewell tune on bell and pluck.
int Respects(Score& s, int stage) {
  int p = s.AddPattern(64);
  s.Pads(p, Pad, PadNo, Respect, 28);
  s.Melody(p, Arp, stage % 2 ? PluckNo : BellNo, Farewell, 0, 32);
  s.Melody(p, Echo, BellNo, Farewell, 3, 14);
  s.EffectRun(p, Echo, 'P', 0x01, 3, 24);  // the echo drifts to one side
  s.BassBars(p, Bass, stage >= 2 ? BassNo : SubNo, Respect, stage >= 2 ? "R---R-O-R---R-O-" : "R---------------", 38);
  if (stage >= 1) Chops(s, p, 20, 4, 0x5000u + uint32_t(stage));
  if (stage >= 2) {
    s.Steps(p, Kick, KitNo, Kit::Kick, "X-------X-X-----");
    s.Steps(p, Hat, KitNo, Kit::Hat, "-.o.");
  }
  if (stage >= 3) s.Melody(p, Lead, LeadNo, "B-5:16 C-6:16 A-5:16 F#5:8 r:8", 0, 22);
  if (stage == 4) {  // the ending: a last E minor with a crash, then everything fades
    s.EffectRun(p, Lead, 'A', 0x01, 40, 48);
    s.Hold(p, 48, Pad, PadNo, Em, 16, 36);
    s.EffectRun(p, Pad, 'P', 0x02, 49, 64);
    s.Note(p, 48, Bass, XmNote("E-1"), SubNo, 48);
    s.Note(p, 48, Kick, Kit::Kick, KitNo, 64);
    s.Note(p, 48, Perc, Kit::Crash, KitNo, 48);
    s.Note(p, 48, Arp, XmNote("E-5"), BellNo, 34);
    s.EffectRun(p, Fx, 'H', 0x01, 52, 64);
  }
  return p;
}

}  // namespace

XmModule ComposeKelvRemi() {
  Score s;
  s.Module.Name = "kelv_remi";
  s.Module.Channels = ChannelCount;
  s.Module.Speed = 6;
  s.Module.Tempo = 140;
  s.Module.LinearFrequencies = false;
  s.Module.Instruments = {DrumKit({170, 2.2, 0.35, 0x9e11}),
                          SawBass(14, 3.0, true, 64),
                          SoftPad(7),
                          PulseLead(0.15, 3, 32),
                          ChipSquare(),
                          BreakLoop(RowSeconds),
                          NoiseSweep(),
                          SubSine(),
                          Bell(),
                          Pluck(0.990, 5)};

  int intro[4] = {Intro(s, 0), Intro(s, 1), Intro(s, 2), Intro(s, 3)};
  int stutter = Stutter(s);
  int drop[3] = {Drop(s, Harsh, 0), Drop(s, Harsh, 1), Drop(s, Dark, 2)};
  int hollow = Hollow(s);
  int groove = Groove(s, Theme, false), groove2 = Groove(s, Theme, true);
  int glitch = Glitch(s, 0), glitch2 = Glitch(s, 1);
  int climax = Climax(s, false), climaxEnd = Climax(s, true);
  int respects[5] = {Respects(s, 0), Respects(s, 1), Respects(s, 2), Respects(s, 3), Respects(s, 4)};

  // Scenes 0-30 s intro, 31-53 s drop, 54-60 s the hollow, 61-145 s the main part, then
  // nineteen five-second pages of respects; after them the piece loops to the main groove.
  s.Order({intro[0], intro[1], intro[2], intro[3], stutter, drop[0], drop[1], drop[2], hollow});
  s.Module.Restart = uint16_t(s.Module.Orders.size());
  s.Order({groove, groove2, glitch, groove, groove2, drop[1], drop[2], glitch2, climax, climaxEnd,
           groove2, climaxEnd, hollow});
  s.Order({respects[0], respects[1], respects[2], respects[2], respects[3], respects[3], respects[1],
           respects[2], respects[3], respects[3], respects[2], respects[3], respects[0], respects[4]});
  s.ReleaseIdleAtStart({Bass, Pad, Pad + 1, Pad + 2, Pad + 3, Lead, Arp, Fx, Echo});
  return s.Module;
}

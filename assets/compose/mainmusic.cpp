// The quindar show's piece, in D minor at 125 BPM, speed 5: a tick is the show's 20 ms tick
// and a row 100 ms, so the sections turn at rows 98, 298, 396, 496 with the scenes.
#include "pieces.h"
#include "score.h"
#include "synth.h"

namespace {

enum Channel { Kick, Snare, Hat, Bass, Pad, Lead = 8, Arp, Fx, Echo, Perc, ChannelCount };
enum Instrument : uint8_t { KitNo = 1, BassNo, PadNo, LeadNo, PluckNo, BellNo, ChipNo, SubNo, NoiseNo };

const Chord Dm = MakeChord(XmNote("D-4"), "m");
const Chord Bb = MakeChord(XmNote("A#3"), "M");
const Chord F = MakeChord(XmNote("F-3"), "M");
const Chord C = MakeChord(XmNote("C-4"), "M");
const Chord Gm = MakeChord(XmNote("G-3"), "m");
const Chord A = MakeChord(XmNote("A-3"), "M");
const Chord Dm7 = MakeChord(XmNote("D-4"), "m7");
const Chord Gm7 = MakeChord(XmNote("G-3"), "m7");

const Progression Flight = {{Dm, XmNote("D-2")}, {Bb, XmNote("A#1")}, {F, XmNote("F-2")}, {C, XmNote("C-2")}};
const Progression Fog = {{Dm7, XmNote("D-2")}, {Gm7, XmNote("G-2")}, {Bb, XmNote("A#1")}, {A, XmNote("A-1")}};
const Progression Rise = {{Gm, XmNote("G-2")}, {Bb, XmNote("A#1")}, {C, XmNote("C-2")}, {A, XmNote("A-1")}};
// The office's lift: the theme's last bar wants C major, not the street's A.
const Progression Lift = {{Gm, XmNote("G-2")}, {Bb, XmNote("A#1")}, {F, XmNote("F-2")}, {C, XmNote("C-2")}};
const Progression Home = {{Dm, XmNote("D-2")}, {C, XmNote("C-2")}, {Bb, XmNote("A#1")}, {A, XmNote("A-1")}};

const char* Theme =
    "A-4:4 D-5:4 E-5:2 F-5:6 D-5:4 F-5:2 G-5:2 A-5:8 "
    "C-6:4 A-5:4 F-5:4 G-5:4 E-5:8 C-5:4 E-5:2 G-5:2";
const char* ThemeHome =
    "A-5:4 D-6:4 E-6:2 F-6:6 E-6:4 D-6:2 C-6:2 D-6:8 "
    "D-6:4 C-6:4 A#5:4 A-5:4 E-5:6 C#6:2 A-5:8";
const char* Street =
    "D-5:3 F-5:3 A-5:4 G-5:2 F-5:4 G-5:3 A#5:3 D-6:4 C-6:2 A#5:4 "
    "F-5:3 A#5:3 D-6:4 C-6:2 A-5:4 E-5:3 A-5:3 C#6:6 r:4";

// Chip arpeggios through the tracker's arpeggio effect: minor or major by the chord's third.
void ChipArps(Score& s, int p, const Progression& bars) {
  s.ArpBars(p, Arp, ChipNo, bars, "0-------0-------", 22);
  for (int row = 0; row < s.Rows(p); ++row) {
    const Chord& chord = bars[size_t(row / 16) % bars.size()].Harmony;
    s.Effect(p, row, Arp, '0', chord[1] - chord[0] == 3 ? 0x37 : 0x47);
  }
}

void Echoed(Score& s, int p, uint8_t instrument, const char* tokens, int volume) {
  s.Melody(p, Lead, instrument, tokens, 0, volume);
  s.Melody(p, Echo, instrument, tokens, 3, volume / 2);
  s.Effect(p, 3, Echo, '8', 0xC0);
}

// Corridor flight: chip arpeggios and pads, the beat enters in the third bar.
int Corridor(Score& s) {
  int p = s.AddPattern(64);
  s.Effect(p, 0, Kick, 'G', 64);  // full global volume, also after the closing fade loops
  s.Pads(p, Pad, PadNo, Flight, 32);
  ChipArps(s, p, Flight);
  s.Steps(p, Hat, KitNo, Kit::Hat, ".-o-", 0, 32);
  s.Steps(p, Hat, KitNo, Kit::Hat, ".ox.", 32, 64);
  s.Steps(p, Kick, KitNo, Kit::Kick, "X---", 32, 64);
  s.BassBars(p, Bass, BassNo, Flight, "R---R---R---R-O-", 36);
  for (int row = 0; row < 32; ++row) s.At(p, row, Bass) = {};
  return p;
}

int CorridorRush(Score& s) {
  int p = s.AddPattern(32);
  const Progression bars = {{Dm, XmNote("D-2")}, {A, XmNote("A-1")}};
  s.Pads(p, Pad, PadNo, bars, 32);
  ChipArps(s, p, bars);
  s.Steps(p, Kick, KitNo, Kit::Kick, "X---");
  s.Steps(p, Snare, KitNo, Kit::Snare, "----x-------x---", 0, 16);
  s.Steps(p, Snare, KitNo, Kit::Snare, "o-x-", 16, 28);
  s.Steps(p, Snare, KitNo, Kit::Snare, "r", 28, 32);
  s.Steps(p, Hat, KitNo, Kit::Hat, "xoxo");
  s.BassBars(p, Bass, BassNo, bars, "RORO", 40);
  s.Note(p, 0, Fx, XmNote("G-3"), NoiseNo, 10);
  s.EffectRun(p, Fx, '1', 0x03, 0, 32);
  for (int row = 0; row < 32; row += 8) s.VolumeColumn(p, row, Fx, XmVolumeSlideUp(1));
  return p;
}

// Two rows of snare retriggers into the street.
int Fill(Score& s, int rows, uint8_t drum) {
  int p = s.AddPattern(rows);
  s.Steps(p, Snare, KitNo, drum, "r");
  s.KeyOff(p, 0, Fx);
  for (int i = 0; i < 4; ++i) s.KeyOff(p, 0, Pad + i);
  return p;
}

// The foggy street: half-time beat, sub bass, tremolo pads, a pluck line and its echo.
int StreetBars(Score& s, const Progression& bars, bool counter, bool bright) {
  int p = s.AddPattern(64);
  s.Pads(p, Pad, PadNo, bars, 28);
  for (int row = 0; row < 64; row += 16) s.EffectRun(p, Pad, '7', 0x62, row, row + 14);
  s.BassBars(p, Bass, bright ? BassNo : SubNo, bars, bright ? "R-----R---O-R---" : "R-------------^-", 48);
  s.Steps(p, Kick, KitNo, Kit::Kick, "X---------X-----");
  s.Steps(p, Snare, KitNo, Kit::Clap, "--------X------d");
  s.Steps(p, Hat, KitNo, Kit::Hat, counter ? "x.o.x.o.x.o.x.oo" : "--o---o---o---.o");
  s.Effect(p, 0, Hat, 'P', 0x0C);
  s.Effect(p, 32, Hat, 'P', 0xC0);
  Echoed(s, p, PluckNo, Street, 40);
  for (int row = 0; row < 64; row += 8) s.Effect(p, row + 4, Echo, 'E', 0xD2);  // echo smear
  if (counter) s.Melody(p, Arp, BellNo, "F-5:16 G-5:16 F-5:16 E-5:16", 0, 22);
  return p;
}

int StreetTurn(Score& s) {
  int p = s.AddPattern(8);
  s.Melody(p, Perc, KitNo, "A-4:2 G#4:2 G-4:1 G-4:1 G-4:2", 0, 48);  // toms, high to low
  s.Note(p, 0, Bass, XmNote("A-2"), BassNo, 44);
  s.EffectRun(p, Bass, '2', 0x08, 1, 8);  // the bass dives into the office
  for (int i = 0; i < 4; ++i) s.KeyOff(p, 0, Pad + i);
  return p;
}

// The office: four on the floor, octave bass, the theme on the lead.
int Office(Score& s, const Progression& bars, const char* melody, int rows) {
  int p = s.AddPattern(64);
  s.Steps(p, Kick, KitNo, Kit::Kick, "X---");
  s.Steps(p, Snare, KitNo, Kit::Snare, "----X-------X---");
  s.Steps(p, Hat, KitNo, Kit::Hat, "x-o-");
  s.Steps(p, Perc, KitNo, Kit::OpenHat, "--o-");
  s.Pads(p, Pad, PadNo, bars, 26);
  s.BassBars(p, Bass, BassNo, bars, "RORORORORORORORF", 40);
  s.Melody(p, Lead, LeadNo, melody, 0, 36);
  s.Melody(p, Echo, LeadNo, melody, 3, 16);
  s.Effect(p, 3, Echo, '8', 0x40);
  s.EffectRun(p, Lead, '4', 0x35, 56, 64);
  // A shorter pass ends early on a pattern break instead of being its own pattern.
  if (rows < 64) s.Effect(p, rows - 1, Fx, 'D', 0);
  return p;
}

// The approach: the theme an octave up over chip arpeggios; the short pass ends in a
// multi-retrig snare swell.
int Approach(Score& s, const Progression& bars, int rows) {
  int p = Office(s, bars, Theme, rows);
  ChipArps(s, p, bars);
  for (int row = 0; row < 64; ++row) {
    XmCell& c = s.At(p, row, Lead);
    if (c.Note && c.Note != XmKeyOff) c.Note += 12;
  }
  if (rows < 64) {
    for (int row = rows - 16; row < 64; ++row) s.At(p, row, Snare) = {};
    s.Steps(p, Snare, KitNo, Kit::Snare, "m", rows - 16, rows - 15);
    s.EffectRun(p, Snare, 'R', 0xA2, rows - 16, rows);
  }
  return p;
}

// Four rows' time that cut the approach off: gated stabs with note cut; the last row is
// doubled by a pattern delay, so three rows fill the four.
int Stabs(Score& s) {
  int p = s.AddPattern(3);
  for (int row : {0, 2}) {
    for (int i = 0; i < 3; ++i) {
      s.Note(p, row, Pad + i, A[size_t(i)], PadNo, 48);
      s.Effect(p, row, Pad + i, 'E', 0xC3);
    }
    s.Note(p, row, Kick, Kit::Kick, KitNo, 64);
    s.Note(p, row, Snare, Kit::Snare, KitNo, 56);
  }
  s.Effect(p, 2, Kick, 'E', 0xE1);
  s.Note(p, 2, Perc, Kit::Crash, KitNo, 40);
  s.Effect(p, 2, Perc, 'E', 0xD5);
  return p;
}

// The closing text: the theme comes home on bells, then the band thins out and fades.
int Closing(Score& s, bool drums) {
  int p = s.AddPattern(64);
  s.Pads(p, Pad, PadNo, Home, 30);
  s.Melody(p, Arp, BellNo, ThemeHome, 0, 34);
  s.Melody(p, Echo, BellNo, ThemeHome, 3, 16);
  if (drums) {
    s.Steps(p, Kick, KitNo, Kit::Kick, "X-------X-x-----");
    s.Steps(p, Snare, KitNo, Kit::Clap, "--------X-------");
    s.Steps(p, Hat, KitNo, Kit::Hat, "x.o.");
    s.BassBars(p, Bass, BassNo, Home, "R---R-O-R---R-O-", 38);
  } else {
    s.BassBars(p, Bass, SubNo, Home, "R---------------", 44);
    s.Melody(p, Lead, PluckNo, Street, 0, 30);
  }
  return p;
}

// The last chord outlasts the show's final tick (row 696.2) by one row before the piece starts over.
int Ending(Score& s) {
  int p = s.AddPattern(73);
  s.Hold(p, 0, Pad, PadNo, Gm7, 16, 32);
  s.Hold(p, 16, Pad, PadNo, A, 16, 32);
  s.Hold(p, 32, Pad, PadNo, Dm, 40, 32);
  s.Melody(p, Bass, SubNo, "G-1:16 A-1:16 D-2:40", 0, 44);
  s.Melody(p, Arp, BellNo, "G-5:4 A#5:4 D-6:8 A-5:4 C#6:4 E-6:8 F-6:24", 0, 30);
  s.Note(p, 48, Kick, Kit::Kick, KitNo, 56);
  s.Note(p, 48, Perc, Kit::Crash, KitNo, 40);
  s.EffectRun(p, Hat, 'H', 0x01, 56, 72);  // fade to the show's last tick
  s.Effect(p, 72, Fx, 'B', 0);             // then start over from the top
  return p;
}

}  // namespace

XmModule ComposeMainMusic() {
  Score s;
  s.Module.Name = "quindar mainmusic";
  s.Module.Channels = ChannelCount;
  s.Module.Speed = 5;
  s.Module.Tempo = 125;
  s.Module.Instruments = {DrumKit({95, 1.0, 0.5, 0x4242}), SawBass(9, 1.4, false), SoftPad(4),
                          PulseLead(0.5, 4), Pluck(0.994, 19), Bell(), ChipSquare(), SubSine(),
                          NoiseSweep()};
  // Corridor flight, rows 0-97.
  int corridor = Corridor(s), rush = CorridorRush(s), fill = Fill(s, 2, Kit::Snare);
  // Street, rows 98-297.
  int street = StreetBars(s, Fog, false, false), street2 = StreetBars(s, Fog, true, false);
  int street3 = StreetBars(s, Rise, true, true), turn = StreetTurn(s);
  // Office orbit, rows 298-395, and approach, rows 396-495.
  int orbit = Office(s, Flight, Theme, 64), orbitEnd = Office(s, Flight, Theme, 32);
  int tomFill = Fill(s, 2, Kit::Tom);
  int approach = Approach(s, Lift, 64), approach2 = Approach(s, Flight, 32);
  int stabs = Stabs(s);
  // Closing text, rows 496-695.
  int closing = Closing(s, true), thin = Closing(s, false), ending = Ending(s);

  s.Order({corridor, rush, fill, street, street2, street3, turn, orbit, orbitEnd, tomFill, approach,
           approach2, stabs, closing, thin, ending});
  s.ReleaseIdleAtStart({Bass, Pad, Pad + 1, Pad + 2, Pad + 3, Lead, Arp, Fx, Echo});
  return s.Module;
}

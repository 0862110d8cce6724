// The Engine show's piece, in A minor at 125 BPM, speed 6: a row is 120 ms and a show beat
// (960 ms) 8 rows, so every section change falls on the beat where the picture changes.
#include <algorithm>

#include "pieces.h"
#include "score.h"
#include "synth.h"

namespace {

// Pads take four channels so seventh chords fit.
enum Channel { Kick, Snare, Hat, Bass, Pad, Lead = 8, Arp, Fx, Echo, Perc, ChannelCount };
enum Instrument : uint8_t { KitNo = 1, BassNo, PadNo, LeadNo, PluckNo, BellNo, NoiseNo };

// A minor's four-bar round (i VI III VII) and the groove's (VI VII v i).
const Chord Am = MakeChord(XmNote("A-3"), "m");
const Chord F = MakeChord(XmNote("F-3"), "M");
const Chord C = {XmNote("G-3"), XmNote("C-4"), XmNote("E-4")};
const Chord G = MakeChord(XmNote("G-3"), "M");
const Chord FM7 = MakeChord(XmNote("F-3"), "M7");
const Chord Em7 = MakeChord(XmNote("E-3"), "m7");
const Chord E = MakeChord(XmNote("E-3"), "M");

const Progression Round = {{Am, XmNote("A-2")}, {F, XmNote("F-2")}, {C, XmNote("C-3")}, {G, XmNote("G-2")}};
const Progression Groove = {{FM7, XmNote("F-2")}, {G, XmNote("G-2")}, {Em7, XmNote("E-2")}, {Am, XmNote("A-2")}};
const Progression Bridge = {{F, XmNote("F-2")}, {G, XmNote("G-2")}, {Em7, XmNote("E-2")}, {Am, XmNote("A-2")}};

// The theme, four bars over the round, and its answer.
const char* Theme =
    "E-5:6 D-5:2 C-5:4 B-4:2 C-5:2 A-4:6 C-5:2 F-5:4 E-5:2 C-5:2 "
    "G-5:6 E-5:2 C-5:4 D-5:2 E-5:2 D-5:8 B-4:4 r:4";
const char* Answer =
    "E-5:6 D-5:2 C-5:4 E-5:2 A-5:2 A-5:6 G-5:2 F-5:4 E-5:2 F-5:2 "
    "G-5:6 E-5:2 G-5:4 A-5:2 G-5:2 B-5:8 D-5:4 B-4:2 r:2";
const char* GrooveLine =
    "C-5:3 A-4:3 C-5:2 F-5:4 E-5:4 D-5:3 B-4:3 D-5:2 G-5:8 "
    "E-5:3 G-5:3 B-5:2 A-5:4 G-5:4 A-5:12 r:4";

// The same line three rows late and softer on the other side: a tracker echo.
void EchoOf(Score& s, int p, uint8_t instrument, const char* tokens, int from) {
  s.Melody(p, Echo, instrument, tokens, from + 3, 20);
  s.Effect(p, from + 3, Echo, '8', 0x30);
}

// The show starts the music 100 ms before its beat 0 (its clock begins at -100 ms), so one row
// of five ticks, 100 ms at 125 BPM, waits for beat 0.
int LeadIn(Score& s) {
  int p = s.AddPattern(1);
  s.Effect(p, 0, Kick, 'F', 5);
  s.Effect(p, 0, Fx, 'G', 8);  // the tunnel opens from near silence
  return p;
}

int Intro(Score& s) {
  int p = s.AddPattern(64);
  s.Effect(p, 0, Kick, 'F', 6);
  s.EffectRun(p, Kick, 'H', 0x10, 1, 17);  // global volume climbs a step a tick
  s.Pads(p, Pad, PadNo, Round, 40);
  s.EffectRun(p, Pad, '7', 0x24, 0, 16);  // slow tremolo on the first chord only
  s.ArpBars(p, Arp, BellNo, Round, "0---1---2---3---", 28);
  s.Steps(p, Perc, KitNo, Kit::Crash, "X", 0, 1);
  return p;
}

int Groundwork(Score& s, bool claps) {
  int p = s.AddPattern(64);
  s.Pads(p, Pad, PadNo, Round, 32);
  s.Steps(p, Kick, KitNo, Kit::Kick, "X---");
  s.Steps(p, Hat, KitNo, Kit::Hat, claps ? "-.x.-.x.-.x.-.xo" : "--x---x---x---x-");
  s.BassBars(p, Bass, BassNo, Round, "R-O-R-O-R-O-RROO", 40);
  if (claps) {
    s.Steps(p, Snare, KitNo, Kit::Clap, "----X-------X---");
    s.ArpBars(p, Arp, PluckNo, Round, "0121312101213121", 26);
    s.Effect(p, 0, Arp, '8', 0x60);
  }
  return p;
}

int ThemeBars(Score& s, const char* melody, bool bright) {
  int p = Groundwork(s, true);
  s.Melody(p, Lead, LeadNo, melody, 0, 44);
  s.Effect(p, 24, Lead, '3', 0x20);  // glide up into the F of the second bar
  s.Note(p, 24, Lead, XmNote(bright ? "A-5" : "F-5"), LeadNo, 44);
  EchoOf(s, p, LeadNo, melody, 0);
  if (bright) s.Steps(p, Perc, KitNo, Kit::OpenHat, "--o-");
  return p;
}

// Two and a half bars that climb to the fade: snare roll, riser, dominant pedal.
int BuildUp(Score& s) {
  int p = s.AddPattern(40);
  s.Steps(p, Kick, KitNo, Kit::Kick, "X---", 0, 32);
  s.Steps(p, Snare, KitNo, Kit::Snare, "o---x---", 0, 16);
  s.Steps(p, Snare, KitNo, Kit::Snare, "o-x-", 16, 24);
  s.Steps(p, Snare, KitNo, Kit::Snare, "x", 24, 32);
  s.Steps(p, Snare, KitNo, Kit::Snare, "r", 32, 39);
  s.Steps(p, Hat, KitNo, Kit::Hat, "x.x.");
  s.Bass(p, Bass, BassNo, XmNote("E-2"), "ROROROROROROROROROROROROROROROROR", 0, 32, 40);
  s.Hold(p, 0, Pad, PadNo, E, 40, 34);
  s.Note(p, 0, Fx, XmNote("C-3"), NoiseNo, 8);
  s.EffectRun(p, Fx, '1', 0x02, 1, 40);  // the riser climbs with portamento up
  for (int row = 0; row < 40; row += 8) s.VolumeColumn(p, row, Fx, XmVolumeSlideUp(1));
  s.Melody(p, Lead, LeadNo, "E-5:8 G#5:8 B-5:8 E-6:16", 0, 34);
  s.EffectRun(p, Lead, '4', 0x46, 24, 40);
  return p;
}

// The fade's beat: the drums stop, a crash rings and the bass falls away under the pad.
int FadeBreak(Score& s) {
  int p = s.AddPattern(8);
  s.Steps(p, Perc, KitNo, Kit::Crash, "X", 0, 1);
  s.KeyOff(p, 0, Fx);
  s.KeyOff(p, 0, Lead);
  s.Hold(p, 0, Pad, PadNo, FM7, 8, 36);
  s.Note(p, 0, Bass, XmNote("F-3"), BassNo, 44);
  s.EffectRun(p, Bass, '2', 0x04, 1, 8);  // portamento down, a dive into the next groove
  s.Note(p, 4, Arp, XmNote("A-5"), BellNo, 30);
  s.Note(p, 6, Arp, XmNote("E-5"), BellNo, 24);
  return p;
}

// The spinner's groove: half-time drums, syncopated bass, tremolo pads and an echoed pluck.
int GrooveBars(Score& s, int rows, bool counter) {
  int p = s.AddPattern(rows);
  s.Pads(p, Pad, PadNo, Groove, 30);
  s.BassBars(p, Bass, BassNo, Groove, "R--R--F---O-R-S-", 42);
  for (int row = 0; row < rows; row += 16) s.EffectRun(p, Pad, '7', 0x43, row, std::min(row + 12, rows));
  s.Steps(p, Kick, KitNo, Kit::Kick, "X---------X-----");
  s.Steps(p, Snare, KitNo, Kit::Snare, "--------X------d");
  s.Steps(p, Hat, KitNo, Kit::Hat, "x-ox-ox-x-ox-oxo");
  s.Effect(p, 0, Hat, 'P', 0x0F);  // the hats drift across the stereo field
  s.Effect(p, 32, Hat, 'P', 0xF0);
  s.Melody(p, Arp, PluckNo, GrooveLine, 0, 40);
  EchoOf(s, p, PluckNo, GrooveLine, 0);
  if (counter) {
    s.Melody(p, Lead, LeadNo, "A-5:16 B-5:16 G-5:16 E-5:12 r:4", 0, 26);
    s.EffectRun(p, Lead, '4', 0x34, 4, 16);
    s.EffectRun(p, Lead, '6', 0x01, 36, 44);  // vibrato while the note fades
  }
  return p;
}

// The last groove bars with a tom fill; one row is doubled by a pattern delay.
int GrooveTurn(Score& s) {
  int p = GrooveBars(s, 39, false);
  for (int row = 32; row < 39; ++row) {
    s.At(p, row, Kick) = {};
    s.At(p, row, Snare) = {};
  }
  s.Melody(p, Perc, KitNo, "A-4:1 G#4:1 G#4:2 G-4:2 G-4:1", 32, 48);  // toms, high to low
  s.Effect(p, 36, Perc, 'E', 0xE1);
  return p;
}

// The second fade: a double-speed stutter over 48 ticks, the length of one show beat.
int Stutter(Score& s) {
  int p = s.AddPattern(16);
  s.Effect(p, 0, Kick, 'F', 3);
  s.Steps(p, Snare, KitNo, Kit::Snare, "x.x.xxxxrrrrrrrr");
  s.Steps(p, Perc, KitNo, Kit::Crash, "X", 0, 1);
  s.Hold(p, 0, Pad, PadNo, E, 16, 34);
  s.Note(p, 0, Lead, XmNote("E-4"), LeadNo, 36);
  s.Note(p, 2, Lead, XmNote("E-5"), LeadNo, 36);
  s.EffectRun(p, Lead, '3', 0x18, 2, 16);  // tone portamento up an octave
  return p;
}

// The cube rows: everything at once, the theme an octave up with an arpeggiated chip line.
int Climax(Score& s, const Progression& bars, const char* melody, bool opening) {
  int p = s.AddPattern(64);
  if (opening) {
    s.Effect(p, 0, Kick, 'F', 6);
    s.Steps(p, Perc, KitNo, Kit::Crash, "X", 0, 1);
  } else {
    s.Steps(p, Perc, KitNo, Kit::OpenHat, "--o-");
  }
  s.Steps(p, Kick, KitNo, Kit::Kick, "X---");
  s.Steps(p, Snare, KitNo, Kit::Clap, "----X-------X--o");
  s.Steps(p, Hat, KitNo, Kit::Hat, "xoXo");
  s.Pads(p, Pad, PadNo, bars, 30);
  s.BassBars(p, Bass, BassNo, bars, "ROROROROROROROFO", 42);
  for (int b = 0; b < 4; ++b) {
    const Chord& chord = bars[size_t(b)].Harmony;
    int third = chord[1] - chord[0], fifth = chord[2] - chord[0];
    s.Arp(p, Arp, PluckNo, chord, "0---0---0---0---", b * 16, b * 16 + 16, 28);
    for (int row = b * 16; row < b * 16 + 16; ++row)
      s.Effect(p, row, Arp, '0', uint8_t(third << 4 | fifth));  // tracker arpeggio
  }
  s.Melody(p, Lead, LeadNo, melody, 0, 46);
  EchoOf(s, p, LeadNo, melody, 0);
  return p;
}

// Two and a half bars to the end of the show: F, G, then E under a drum fill.
int Resolve(Score& s) {
  int p = s.AddPattern(40);
  const Progression turn = {{F, XmNote("F-2")}, {G, XmNote("G-2")}, {E, XmNote("E-2")}};
  s.Pads(p, Pad, PadNo, turn, 32);
  s.BassBars(p, Bass, BassNo, turn, "RO", 42);
  s.Steps(p, Kick, KitNo, Kit::Kick, "X---", 0, 32);
  s.Steps(p, Snare, KitNo, Kit::Snare, "----X-------X---", 0, 32);
  s.Steps(p, Snare, KitNo, Kit::Snare, "m", 32, 33);
  s.Steps(p, Hat, KitNo, Kit::Hat, "xoxo", 0, 32);
  s.Melody(p, Lead, LeadNo, "C-6:8 A-5:8 B-5:8 D-6:8 G#5:4 B-5:4", 0, 40);
  return p;
}

// Beat 97: the home chord with a crash, then the whole mix fades away.
int Close(Score& s) {
  int p = s.AddPattern(32);
  s.Note(p, 0, Kick, Kit::Kick, KitNo, 64);
  s.Steps(p, Perc, KitNo, Kit::Crash, "X", 0, 1);
  s.Hold(p, 0, Pad, PadNo, Am, 24, 40);
  s.Note(p, 0, Bass, XmNote("A-2"), BassNo, 48);
  s.KeyOff(p, 12, Bass);
  s.Note(p, 0, Lead, XmNote("A-5"), LeadNo, 40);
  s.EffectRun(p, Lead, '4', 0x25, 0, 16);
  s.KeyOff(p, 16, Lead);
  s.Arp(p, Arp, BellNo, Am, "0-1-2-3-4-5-6---", 0, 16, 30);
  s.EffectRun(p, Kick, 'H', 0x01, 8, 32);  // global fade-out
  return p;
}

}  // namespace

XmModule ComposeTitle() {
  Score s;
  s.Module.Name = "engine title";
  s.Module.Channels = ChannelCount;
  s.Module.Speed = 6;
  s.Module.Tempo = 125;
  s.Module.Instruments = {DrumKit({110, 1.2, 0.45, 0x1234}), SawBass(7, 1.0, false), SoftPad(5),
                          PulseLead(0.3, 5), Pluck(0.996, 77), Bell(), NoiseSweep()};

  // Beats 0-36, the tunnel: 37 beats of build-up.
  int leadIn = LeadIn(s), intro = Intro(s), ground = Groundwork(s, false), claps = Groundwork(s, true);
  int theme = ThemeBars(s, Theme, false), build = BuildUp(s);
  // Beat 37 fade, beats 38-58 spinner groove, beat 59 fade.
  int fade = FadeBreak(s), groove = GrooveBars(s, 64, false), grooveCounter = GrooveBars(s, 64, true);
  int turn = GrooveTurn(s), stutter = Stutter(s);
  // Beats 60-96, the cube rows; beat 97 closes.
  int climax = Climax(s, Round, Theme, true), answer = Climax(s, Round, Answer, false);
  int lift = Climax(s, Bridge, "C-6:4 A-5:4 C-6:4 F-6:4 D-6:4 B-5:4 D-6:4 G-6:4 E-6:8 G-6:4 B-6:4 A-6:12 r:4", false);
  int last = Climax(s, Round, Answer, false);
  int resolve = Resolve(s), close = Close(s);

  s.Order({leadIn, intro, ground, claps, theme, build, fade, groove, grooveCounter, turn, stutter, climax,
           answer, lift, last, resolve, close});
  s.ReleaseIdleAtStart({Bass, Pad, Pad + 1, Pad + 2, Pad + 3, Lead, Arp, Fx, Echo});
  return s.Module;
}

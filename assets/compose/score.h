// Writing music into an XmModule: patterns, orders, drum steps, melodies and chords,
// in the small vocabulary the three pieces share.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "assets/xmwriter.h"

// A chord as notes (1 is C-0), lowest first.
using Chord = std::vector<uint8_t>;

// A triad or seventh above a root note: quality "m", "M", "m7", "M7", "7", "sus4", "5".
Chord MakeChord(uint8_t root, const std::string& quality);

// One bar of harmony: the chord the pads and arpeggios use and the bass root.
struct Bar {
  Chord Harmony;
  uint8_t Root;
};
using Progression = std::vector<Bar>;

struct Score {
  XmModule Module;

  int AddPattern(int rows);
  void Order(std::initializer_list<int> patterns);
  int Rows(int pattern) const;
  XmCell& At(int pattern, int row, int channel);
  // A note with its instrument; a volume of -1 leaves the volume column empty.
  void Note(int pattern, int row, int channel, uint8_t note, uint8_t instrument, int volume = -1);
  void KeyOff(int pattern, int row, int channel);
  // Sets the effect of a cell, keeping its note.
  void Effect(int pattern, int row, int channel, char letter, uint8_t param);
  // An effect over rows [from, to): the parameter on the first row, then 0 so the effect
  // carries on from its memory.
  void EffectRun(int pattern, int channel, char letter, uint8_t param, int from, int to);
  void VolumeColumn(int pattern, int row, int channel, uint8_t command);

  // Drum steps, one character per row, repeated over rows [from, to):
  //   X full, x 48, o 32, . 20, - nothing,
  //   r retriggered every 2 ticks, m multi retrig that swells, c cut after 2 ticks,
  //   d delayed by 3 ticks.
  void Steps(int pattern, int channel, uint8_t instrument, uint8_t note, const std::string& steps,
             int from = 0, int to = -1);
  // A melody of "note:rows" tokens from row `from`: "E-5:4 ~:2 r:2", where ~ holds the
  // previous note and r releases it (a key off).
  void Melody(int pattern, int channel, uint8_t instrument, const std::string& tokens, int from = 0,
              int volume = -1);
  // A bass figure over a root, one character per row repeated over rows [from, to):
  //   R root, O octave above, F fifth, f fifth below, S minor seventh, T minor third,
  //   ^ key off, - nothing.
  void Bass(int pattern, int channel, uint8_t instrument, uint8_t root, const std::string& figure,
            int from, int to, int volume = -1);
  // Chord tones by index, one character per row ('0'..'9' tone index, - nothing).
  void Arp(int pattern, int channel, uint8_t instrument, const Chord& chord,
           const std::string& figure, int from, int to, int volume = -1);
  // Each chord note on its own channel from `channel` on, held for `rows` (key off after).
  void Hold(int pattern, int row, int channel, uint8_t instrument, const Chord& chord, int rows,
            int volume = -1);
  // Keys off, at the first row of every pattern, each of these channels that starts no note
  // there: a sustained instrument left over from the last section would otherwise hold on.
  void ReleaseIdleAtStart(std::initializer_list<int> channels);

  // Bar by bar over a whole pattern, the progression repeating when the pattern is longer:
  // held pad chords, a bass figure on each root, an arpeggio figure on each chord.
  void Pads(int pattern, int channel, uint8_t instrument, const Progression& bars, int volume,
            int barRows = 16);
  void BassBars(int pattern, int channel, uint8_t instrument, const Progression& bars,
                const std::string& figure, int volume, int barRows = 16);
  void ArpBars(int pattern, int channel, uint8_t instrument, const Progression& bars,
               const std::string& figure, int volume, int barRows = 16);
};

// Chord note i of a chord, wrapping into higher octaves.
uint8_t ChordTone(const Chord& chord, int i);

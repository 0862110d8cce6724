// Writing music into an XmModule: the pattern, order and note-placing helpers the three
// pieces share; cells outside a pattern are ignored so a phrase may run past its end.
#include "score.h"

#include <algorithm>
#include <sstream>

// Any quality not listed, "M" included, falls back to the major steps {0, 4, 7}; a root r with
// "m7" gives r, r+3, r+7, r+10, each narrowed to uint8_t.
Chord MakeChord(uint8_t root, const std::string& quality) {
  std::vector<int> steps = {0, 4, 7};
  if (quality == "m") steps = {0, 3, 7};
  else if (quality == "m7") steps = {0, 3, 7, 10};
  else if (quality == "M7") steps = {0, 4, 7, 11};
  else if (quality == "7") steps = {0, 4, 7, 10};
  else if (quality == "sus4") steps = {0, 5, 7};
  else if (quality == "5") steps = {0, 7, 12};
  Chord chord;
  for (int s : steps) chord.push_back(uint8_t(root + s));
  return chord;
}

// Each time the index wraps past the chord it adds an octave: for a triad, i = 3 gives chord[0]+12
// and i = 4 gives chord[1]+12, as Drop asks with 3 + variant % 2.
uint8_t ChordTone(const Chord& chord, int i) {
  int n = int(chord.size());
  return uint8_t(chord[size_t(i % n)] + 12 * (i / n));
}

// Takes its channel count from Module.Channels at the time of the call, so Channels must be set
// before the first pattern is added; the returned index is what Order and every placing method
// take.
int Score::AddPattern(int rows) {
  Module.Patterns.push_back(XmMakePattern(rows, Module.Channels));
  return int(Module.Patterns.size()) - 1;
}

// Appends, so successive calls run on from each other, and Orders.size() between calls is the
// position the next one starts at.
void Score::Order(std::initializer_list<int> patterns) {
  for (int p : patterns) Module.Orders.push_back(uint8_t(p));
}

int Score::Rows(int pattern) const { return Module.Patterns.at(size_t(pattern)).Rows; }

XmCell& Score::At(int pattern, int row, int channel) {
  static XmCell outside;
  XmPattern& p = Module.Patterns.at(size_t(pattern));
  // Out-of-range cells get one shared static cell, cleared on every such call, so writes to it are
  // thrown away; this is what lets a phrase or a key off run past the pattern's end.
  if (row < 0 || row >= p.Rows || channel < 0 || channel >= p.Channels) return outside = {};
  return XmAt(p, row, channel);
}

void Score::Note(int pattern, int row, int channel, uint8_t note, uint8_t instrument, int volume) {
  XmCell& c = At(pattern, row, channel);
  c.Note = note;
  c.Instrument = instrument;
  // The note and instrument are always overwritten; with a negative volume the cell's existing
  // volume column stays as it was.
  if (volume >= 0) c.Volume = XmVolume(volume);
}

void Score::KeyOff(int pattern, int row, int channel) { At(pattern, row, channel).Note = XmKeyOff; }

void Score::Effect(int pattern, int row, int channel, char letter, uint8_t param) {
  XmCell& c = At(pattern, row, channel);
  c.Effect = XmEffect(letter);
  c.Param = param;
}

void Score::EffectRun(int pattern, int channel, char letter, uint8_t param, int from, int to) {
  // Writes nothing when from >= to.
  for (int row = from; row < to; ++row) Effect(pattern, row, channel, letter, row == from ? param : 0);
}

void Score::VolumeColumn(int pattern, int row, int channel, uint8_t command) {
  At(pattern, row, channel).Volume = command;
}

namespace {

// The step letters of a drum line: accent, normal, ghost and soft hits, and hits that carry
// an effect (retrigger, multi retrig, note cut, note delay).
struct StepKind {
  char Symbol;
  uint8_t Volume;
  char Letter;  // effect letter, 0 for none
  uint8_t Param;
};
// A character with no entry here, such as '-', leaves its row untouched.
constexpr StepKind StepKinds[] = {
    {'X', 64, 0, 0},         {'x', 48, 0, 0},         {'o', 32, 0, 0},
    {'.', 20, 0, 0},         {'r', 40, 'E', 0x92},    {'m', 24, 'R', 0xA2},  // every 2 ticks, volume +2
    {'c', 56, 'E', 0xC2},    {'d', 36, 'E', 0xD3},
};

const StepKind* FindStep(char symbol) {
  for (const StepKind& kind : StepKinds)
    if (kind.Symbol == symbol) return &kind;
  return nullptr;
}

}  // namespace

void Score::Steps(int pattern, int channel, uint8_t instrument, uint8_t note,
                  const std::string& steps, int from, int to) {
  if (to < 0) to = Rows(pattern);
  for (int row = from; row < to; ++row) {
    // The step string repeats from `from`: "X---" over rows 0-63 hits rows 0, 4, ... 60.
    const StepKind* kind = FindStep(steps[size_t(row - from) % steps.size()]);
    if (!kind) continue;
    Note(pattern, row, channel, note, instrument, kind->Volume);
    if (kind->Letter) Effect(pattern, row, channel, kind->Letter, kind->Param);
  }
}

void Score::Melody(int pattern, int channel, uint8_t instrument, const std::string& tokens,
                   int from, int volume) {
  std::istringstream in(tokens);
  std::string token;
  int row = from;
  while (in >> token) {
    size_t colon = token.find(':');
    std::string pitch = token.substr(0, colon);
    // A token without a colon lasts one row; every token, "~" included, moves the row on by its
    // length, so "B-4:32 E-5:24 r:8" sets notes at rows 0 and 32 and a key off at 56.
    int rows = colon == std::string::npos ? 1 : std::stoi(token.substr(colon + 1));
    if (pitch == "r") KeyOff(pattern, row, channel);
    else if (pitch != "~") Note(pattern, row, channel, XmNote(pitch.c_str()), instrument, volume);
    row += rows;
  }
}

void Score::Hold(int pattern, int row, int channel, uint8_t instrument, const Chord& chord,
                 int rows, int volume) {
  for (size_t i = 0; i < chord.size(); ++i) {
    // Chord note i goes on channel + i; under Pads, each bar's key off lands on the next bar's
    // first row and is then replaced by that bar's notes.
    Note(pattern, row, channel + int(i), chord[i], instrument, volume);
    KeyOff(pattern, row + rows, channel + int(i));
  }
}

void Score::Bass(int pattern, int channel, uint8_t instrument, uint8_t root,
                 const std::string& figure, int from, int to, int volume) {
  for (int row = from; row < to; ++row) {
    int offset = 0;
    // Offsets are in semitones above or below the root; '-' and any unlisted character skip the
    // row.
    switch (figure[size_t(row - from) % figure.size()]) {
      case 'R': offset = 0; break;
      case 'O': offset = 12; break;
      case 'F': offset = 7; break;
      case 'f': offset = -5; break;
      case 'S': offset = 10; break;
      case 'T': offset = 3; break;
      case '^': KeyOff(pattern, row, channel); continue;
      default: continue;
    }
    Note(pattern, row, channel, uint8_t(root + offset), instrument, volume);
  }
}

void Score::Arp(int pattern, int channel, uint8_t instrument, const Chord& chord,
                const std::string& figure, int from, int to, int volume) {
  for (int row = from; row < to; ++row) {
    char c = figure[size_t(row - from) % figure.size()];
    // Only digits play, so a letter in a figure is a rest.
    if (c >= '0' && c <= '9') Note(pattern, row, channel, ChordTone(chord, c - '0'), instrument, volume);
  }
}

void Score::Pads(int pattern, int channel, uint8_t instrument, const Progression& bars, int volume,
                 int barRows) {
  // Bars cycle by b % size; the last Hold's key off falls past a pattern whose length is a whole
  // number of bars and is dropped.
  for (int b = 0, row = 0; row < Rows(pattern); ++b, row += barRows)
    Hold(pattern, row, channel, instrument, bars[size_t(b) % bars.size()].Harmony, barRows, volume);
}

void Score::BassBars(int pattern, int channel, uint8_t instrument, const Progression& bars,
                     const std::string& figure, int volume, int barRows) {
  // Each bar restarts the figure at its first row and is cut at the pattern's end, so a 32-row
  // pattern plays only the first two bars.
  for (int b = 0, row = 0; row < Rows(pattern); ++b, row += barRows)
    Bass(pattern, channel, instrument, bars[size_t(b) % bars.size()].Root, figure, row,
         std::min(row + barRows, Rows(pattern)), volume);
}

void Score::ArpBars(int pattern, int channel, uint8_t instrument, const Progression& bars,
                    const std::string& figure, int volume, int barRows) {
  for (int b = 0, row = 0; row < Rows(pattern); ++b, row += barRows)
    Arp(pattern, channel, instrument, bars[size_t(b) % bars.size()].Harmony, figure, row,
        std::min(row + barRows, Rows(pattern)), volume);
}

void Score::ReleaseIdleAtStart(std::initializer_list<int> channels) {
  for (int p = 0; p < int(Module.Patterns.size()); ++p)
    for (int channel : channels)
      if (At(p, 0, channel).Note == 0) KeyOff(p, 0, channel);
}

// What xmplay shows: each song's header, the instrument and sample names, and the status line
// with its progress bar and channel meters, redrawn in place on a terminal, plain lines elsewhere.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "player/song.h"

// What the header tells about a song before it plays.
struct SongFacts {
  std::string File;
  std::string Title;
  std::string Tracker;
  int Channels = 0;
  int Patterns = 0;
  int Instruments = 0;
  int Orders = 0;
  int32_t LengthMs = -1;  // until the order list wraps; -1 when it does not within an hour
};

SongFacts FactsOf(const Song& song, const std::string& file, int32_t lengthMs);
void PrintHeader(std::FILE* out, const SongFacts& facts);
// Each instrument's name and, below it, its samples' names, one a line.
void PrintNames(std::FILE* out, const Song& song);

// One moment of playback, as the status line shows it.
struct PlayState {
  int32_t TimeMs = 0;
  int32_t LengthMs = -1;
  int Order = 0, Orders = 0, Row = 0;
  int Volume = 100;  // percent
  int Channels = 0;
  uint32_t Mutes = 0;
  double Load = 0;  // the mixing thread's share of one core, percent
  bool Paused = false;
};

// "m:ss", or "--:--" for a time not known.
std::string Clock(int32_t ms);
// The status line fitted to width columns, the progress bar taking what the rest leaves; with
// a width of 0, whole, with a bar of 20.
std::string StatusLine(const PlayState& state, int width);
// One level bar per channel, muted ones marked: in columns when there are many, narrower ones
// when the height would not hold them.
std::vector<std::string> MeterLines(const uint16_t* levels, int channels, uint32_t mutes, int width, int height);

// Draws the status (and meter) lines: on a terminal over the previous drawing, elsewhere as
// plain lines with no control codes, only when asked to (Log).
struct Display {
  bool Terminal = false;
  int Width = 80;   // columns of the terminal; 0 for plain lines, which are never cut
  int Height = 24;  // rows of the terminal
  int Drawn = 0;  // lines of the last drawing on the terminal
};

Display OpenDisplay();
void Draw(Display& display, const std::vector<std::string>& lines);
// A plain line on a display that is not a terminal; nothing on one that is.
void Log(const Display& display, const std::string& line);
// Leaves the drawing where it is and goes on below it.
void Finish(Display& display);

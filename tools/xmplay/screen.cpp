// What xmplay shows: the header and names of a song, the status line with its progress bar, and
// the channel meters on a decibel scale; redrawn in place on a terminal, plain lines elsewhere.
#include "tools/xmplay/screen.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>

namespace {

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  char text[512];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  return text;
}

// A bar of width columns, filled to the fraction.
std::string Bar(double fraction, int width) {
  const int filled = int(std::lround(std::clamp(fraction, 0.0, 1.0) * width));
  return "[" + std::string(size_t(filled), '#') + std::string(size_t(width - filled), '.') + "]";
}

// Meters read in decibels below full scale, down to a floor where a channel is as good as
// silent: a quiet voice still shows, and a loud one does not pin the bar.
constexpr double MeterFloorDb = -48.0;

double MeterFraction(uint16_t level) {
  if (level == 0) return 0;
  const double db = 20.0 * std::log10(double(level) / 32768.0);
  return std::clamp((db - MeterFloorDb) / -MeterFloorDb, 0.0, 1.0);
}

std::string MutedList(uint32_t mutes, int channels) {
  std::string list;
  for (int c = 0; c < channels && c < 32; ++c)
    if (mutes >> c & 1) list += (list.empty() ? "" : " ") + std::to_string(c + 1);
  return list;
}

constexpr int PlainBarWidth = 20;

std::string Fit(std::string line, int width) {
  if (int(line.size()) > width) line.resize(size_t(std::max(width, 0)));
  return line;
}

}  // namespace

SongFacts FactsOf(const Song& song, const std::string& file, int32_t lengthMs) {
  SongFacts facts;
  facts.File = file;
  facts.Title = song.Title;
  facts.Tracker = song.Tracker;
  facts.Channels = song.NumChannels;
  facts.Patterns = song.NumPatterns;
  facts.Instruments = song.NumInstruments;
  facts.Orders = song.SongLength;
  facts.LengthMs = lengthMs;
  return facts;
}

void PrintHeader(std::FILE* out, const SongFacts& facts) {
  std::fprintf(out, "file:        %s\n", facts.File.c_str());
  std::fprintf(out, "title:       %s\n", facts.Title.empty() ? "(none)" : facts.Title.c_str());
  std::fprintf(out, "tracker:     %s\n", facts.Tracker.empty() ? "(not named)" : facts.Tracker.c_str());
  std::fprintf(out, "channels:    %d\n", facts.Channels);
  std::fprintf(out, "patterns:    %d\n", facts.Patterns);
  std::fprintf(out, "instruments: %d\n", facts.Instruments);
  std::fprintf(out, "length:      %s (%d order%s)%s\n", Clock(facts.LengthMs).c_str(), facts.Orders,
               facts.Orders == 1 ? "" : "s", facts.LengthMs < 0 ? ", no end within an hour" : "");
}

void PrintNames(std::FILE* out, const Song& song) {
  for (int32_t i = 0; i < song.NumInstruments; ++i) {
    const Instrument& instrument = song.Instruments[i];
    std::fprintf(out, "instrument %3d: %s\n", i + 1, instrument.Name);
    for (int32_t k = 0; k < instrument.NumSamples; ++k)
      std::fprintf(out, "    sample %2d: %s\n", k + 1, instrument.Samples[k]->Name);
  }
}

std::string Clock(int32_t ms) {
  if (ms < 0) return "--:--";
  return Format("%d:%02d", ms / 60000, ms / 1000 % 60);
}

std::string StatusLine(const PlayState& state, int width) {
  const std::string time = Clock(state.TimeMs) + " ";
  std::string rest = " " + Clock(state.LengthMs) + Format("  order %d/%d row %02d  vol %d%%", state.Order,
                                                          state.Orders, state.Row, state.Volume);
  const std::string muted = MutedList(state.Mutes, state.Channels);
  if (!muted.empty()) rest += "  muted " + muted;
  rest += Format("  %d ch  mixing %.2f%%", state.Channels, state.Load);
  if (state.Paused) rest += "  [paused]";
  const double done = state.LengthMs > 0 ? double(state.TimeMs) / state.LengthMs : 0.0;
  if (width <= 0) return time + Bar(done, PlainBarWidth) + rest;
  const int barWidth = std::clamp(width - 1 - int(time.size() + rest.size()) - 2, 10, 60);
  return Fit(time + Bar(done, barWidth) + rest, width - 1);
}

std::vector<std::string> MeterLines(const uint16_t* levels, int channels, uint32_t mutes, int width, int height) {
  // A cell is " 12 [######....] muted": 13 columns beside its bar, which is 27 where there is room.
  constexpr int Beside = 13, WidestCell = 40, NarrowestBar = 4;
  // Columns of eight channels or more, as many as the width takes, and more where the terminal
  // is too short for the rows (the status line takes one).
  const int rowsThatFit = std::max(1, height - 2);
  const int byWidth = std::max(1, std::min((width - 1) / WidestCell, (channels + 7) / 8));
  const int columns = std::max(byWidth, (channels + rowsThatFit - 1) / rowsThatFit);
  const int cellWidth = std::max(Beside + NarrowestBar, std::min(WidestCell, (width - 1) / columns));
  const int rows = (channels + columns - 1) / columns;
  std::vector<std::string> lines(static_cast<size_t>(rows));
  for (int c = 0; c < channels; ++c) {
    const bool muted = mutes >> c & 1;
    std::string cell = Format("%3d ", c + 1) + Bar(MeterFraction(levels[c]), cellWidth - Beside) + (muted ? " muted" : "");
    cell.resize(size_t(cellWidth), ' ');
    lines[size_t(c % rows)] += cell;
  }
  for (std::string& line : lines) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    line = Fit(line, width - 1);
  }
  return lines;
}

Display OpenDisplay() {
  Display display;
  display.Terminal = isatty(STDOUT_FILENO);
  if (!display.Terminal) display.Width = 0;
  winsize size{};
  if (display.Terminal && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
    display.Width = size.ws_col;
    if (size.ws_row > 0) display.Height = size.ws_row;
  }
  return display;
}

void Draw(Display& display, const std::vector<std::string>& lines) {
  if (!display.Terminal) return;
  std::string out = "\r";
  if (display.Drawn > 1) out += Format("\033[%dA", display.Drawn - 1);
  for (size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i] + "\033[K";
  // A drawing shorter than the last clears the lines it leaves.
  for (int i = int(lines.size()); i < display.Drawn; ++i) out += "\n\033[K";
  if (display.Drawn > int(lines.size())) out += Format("\033[%dA", display.Drawn - int(lines.size()));
  display.Drawn = int(lines.size());
  std::fputs(out.c_str(), stdout);
  std::fflush(stdout);
}

void Log(const Display& display, const std::string& line) {
  if (display.Terminal) return;
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

void Finish(Display& display) {
  if (display.Terminal && display.Drawn > 0) std::fputs("\n", stdout);
  std::fflush(stdout);
  display.Drawn = 0;
}

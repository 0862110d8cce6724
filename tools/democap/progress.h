// The progress line of a recording on standard error: frame, show time, speed and time left,
// redrawn in place on a terminal and printed every few seconds otherwise; then a summary.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>

struct Progress {
  const char* Name;
  int64_t EndNs;       // the virtual time the recording is expected to end at; -1: not known
  int64_t FrameStepNs;
  bool Quiet;
  bool Terminal;
  std::chrono::steady_clock::time_point Start;
  std::chrono::steady_clock::time_point LastShown;
  bool LineOpen;       // a redrawn line waits for its end
};

Progress ProgressStart(const char* name, int64_t endNs, int64_t frameStepNs, bool quiet);

// After each recorded frame: frames so far and the frame's virtual time.
void ProgressUpdate(Progress* progress, int64_t frames, int64_t timeNs);

// Ends the line and prints the summary on standard output (unless quiet).
void ProgressFinish(Progress* progress, const char* summary);

// Frames per second of wall-clock time since the start.
double ProgressRate(const Progress& progress, int64_t frames);

// Virtual time as minutes, seconds and tenths: "1:23.4".
void FormatShowTime(int64_t ns, char* text, size_t size);

// The progress line: how often it is shown and what it says, and the summary after it;
// the time left is reckoned from the speed so far.
#include "progress.h"

#include <unistd.h>

#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

// A terminal redraws its one line often; a log gets a line now and then.
constexpr auto TerminalInterval = std::chrono::milliseconds(200);
constexpr auto LogInterval = std::chrono::seconds(5);

// Rounds to the nearest second and prints minutes without wrapping into hours: 125.6 becomes 126,
// shown as "2:06".
void FormatDuration(double seconds, char* text, size_t size) {
  const long whole = static_cast<long>(seconds + 0.5);
  std::snprintf(text, size, "%ld:%02ld", whole / 60, whole % 60);
}

}  // namespace

void FormatShowTime(int64_t ns, char* text, size_t size) {
  // Negative times show as 0:00.0, and tenths are cut off, not rounded: 83,450,000,000 ns gives
  // 834 tenths, shown as "1:23.4".
  const int64_t tenths = (ns < 0 ? 0 : ns) / 100000000;
  std::snprintf(text, size, "%lld:%02lld.%lld", static_cast<long long>(tenths / 600),
                static_cast<long long>(tenths / 10 % 60), static_cast<long long>(tenths % 10));
}

Progress ProgressStart(const char* name, int64_t endNs, int64_t frameStepNs, bool quiet) {
  const Clock::time_point now = Clock::now();
  // LastShown starts at now, so the first line appears only after one full interval.
  return Progress{name, endNs, frameStepNs, quiet, isatty(STDERR_FILENO) == 1, now, now, false};
}

double ProgressRate(const Progress& progress, int64_t frames) {
  const double seconds = std::chrono::duration<double>(Clock::now() - progress.Start).count();
  return seconds > 0 ? static_cast<double>(frames) / seconds : 0;
}

void ProgressUpdate(Progress* progress, int64_t frames, int64_t timeNs) {
  if (progress->Quiet) return;
  const Clock::time_point now = Clock::now();
  if (now - progress->LastShown < (progress->Terminal ? TerminalInterval : LogInterval)) return;
  progress->LastShown = now;
  const double rate = ProgressRate(*progress, frames);
  char time[32], end[32], left[32] = "?";
  FormatShowTime(timeNs, time, sizeof time);
  if (progress->EndNs >= 0) {
    FormatShowTime(progress->EndNs, end, sizeof end);
    // The remaining virtual time divided by the frame step gives the frames still to come, and
    // dividing that by the rate gives seconds. For example, 10 s left at a 16,666,666 ns step is
    // 600 frames, which at 120 frames/s is "0:05".
    if (rate > 0 && progress->EndNs > timeNs)
      FormatDuration(static_cast<double>(progress->EndNs - timeNs) / progress->FrameStepNs / rate, left, sizeof left);
  } else {
    std::snprintf(end, sizeof end, "?");
  }
  // On a terminal, \r and the erase-to-end code redraw one line in place and leave it unended; a
  // log gets whole lines.
  std::fprintf(stderr, "%s%s: frame %lld, %s of %s, %.1f frames/s, %s left%s", progress->Terminal ? "\r" : "",
               progress->Name, static_cast<long long>(frames), time, end, rate, left,
               progress->Terminal ? "\033[K" : "\n");
  progress->LineOpen = progress->Terminal;
}

void ProgressFinish(Progress* progress, const char* summary) {
  if (progress->Quiet) return;
  // Clears the redrawn line so the summary on standard output does not land after it.
  if (progress->LineOpen) std::fputs("\r\033[K", stderr);
  progress->LineOpen = false;
  std::printf("%s\n", summary);
  std::fflush(stdout);
}

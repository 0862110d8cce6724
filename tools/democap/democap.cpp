// democap: runs a show's own entry in the platform's virtual mode with no display, and saves
// one frame, every frame, or a frame-rate benchmark of the whole run.
#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Init.h"
#include "platform/messages.h"
#include "platform/virtual.h"
#include "zimbrel_show.h"
#include "spine.h"

namespace {

// The programs democap can run: each links its show library and names its entry here.
struct Program {
  const char* Name;
  int (*Entry)();
};
constexpr Program Programs[] = {
    {"Engine", EngineEntry},
    {"zimbrel", zimbrel::ZimbrelEntry},
    {"quindar", QuindarEntry},
};

constexpr int64_t NsPerSecond = 1000000000;

const char* const Usage =
    "usage: democap PROGRAM [options]\n"
    "Runs PROGRAM in virtual mode: no display, a clock that advances one frame per\n"
    "presented frame and never waits, a sound device that plays by that clock.\n"
    "\n"
    "  --at SECONDS --png OUT.png  save the first frame presented at or after SECONDS of\n"
    "                              virtual time since the program started, then stop it;\n"
    "                              the pair may be repeated, the program stops after the last\n"
    "  --frames DIR                save every presented frame as DIR/NNNNNN.png\n"
    "  --limit SECONDS             stop the program at this virtual time (default 600)\n"
    "  --fps N                     virtual frames per second (default 60)\n"
    "  --bench                     also print frames per second measured in wall-clock\n"
    "                              time for each virtual second: median and slowest, each\n"
    "                              frame drawn to completion; and the cost of the first\n"
    "                              frames; the program then runs to its end even with --at\n"
    "  --help                      this text\n"
    "\n"
    "Without --at it runs until the program ends by itself or reaches the limit, and prints\n"
    "one line: frames, virtual seconds, and whether the program ended by itself.\n"
    "Exit status: 0 when it ended by itself (or the frame was saved), 3 when the limit was\n"
    "reached, 2 for bad arguments, 1 when a PNG could not be written.\n"
    "\n"
    "Programs:";

struct Options {
  const Program* Show = nullptr;
  std::vector<double> AtSeconds;
  std::vector<const char*> PngPaths;
  const char* FramesDir = nullptr;
  double LimitSeconds = 600;
  double FramesPerSecond = 60;
  bool Bench = false;
};

// One presented frame as the benchmark and the --at stop see it.
struct FrameStamp {
  int64_t VirtualNs;
  std::chrono::steady_clock::time_point Wall;
};

struct RunState {
  bool FinishFrames = false;  // the benchmark waits for each frame's drawing to complete
  int64_t StopAtNs = -1;
  bool StopPosted = false;
  std::vector<FrameStamp> Stamps;
};

void PrintUsage(FILE* out) {
  std::fputs(Usage, out);
  for (const Program& program : Programs) std::fprintf(out, " %s", program.Name);
  std::fputc('\n', out);
}

bool ParseNumber(const char* text, double* value) {
  char* end = nullptr;
  *value = std::strtod(text, &end);
  return end != text && *end == '\0';
}

// Returns 0 when the options are usable, the exit status otherwise.
int ParseOptions(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    bool hasValue = i + 1 < argc;
    if (arg == "--help" || arg == "-h") {
      PrintUsage(stdout);
      return -1;
    } else if (arg == "--bench") {
      options->Bench = true;
    } else if (arg == "--at" && hasValue) {
      double seconds = -1;
      if (!ParseNumber(argv[++i], &seconds) || seconds < 0) {
        std::fprintf(stderr, "democap: --at needs a number of seconds, not '%s'\n", argv[i]);
        return 2;
      }
      options->AtSeconds.push_back(seconds);
    } else if (arg == "--png" && hasValue) {
      options->PngPaths.push_back(argv[++i]);
    } else if (arg == "--frames" && hasValue) {
      options->FramesDir = argv[++i];
    } else if (arg == "--limit" && hasValue) {
      if (!ParseNumber(argv[++i], &options->LimitSeconds) || options->LimitSeconds <= 0) {
        std::fprintf(stderr, "democap: --limit needs a positive number, not '%s'\n", argv[i]);
        return 2;
      }
    } else if (arg == "--fps" && hasValue) {
      if (!ParseNumber(argv[++i], &options->FramesPerSecond) || options->FramesPerSecond < 1 ||
          options->FramesPerSecond > 1000) {
        std::fprintf(stderr, "democap: --fps needs a number from 1 to 1000, not '%s'\n", argv[i]);
        return 2;
      }
    } else if (arg.rfind("--", 0) == 0) {
      std::fprintf(stderr, "democap: unknown option or missing value: %s\n", arg.c_str());
      return 2;
    } else if (options->Show == nullptr) {
      for (const Program& program : Programs)
        if (arg == program.Name) options->Show = &program;
      if (options->Show == nullptr) {
        std::fprintf(stderr, "democap: no program named '%s'\n", arg.c_str());
        return 2;
      }
    } else {
      std::fprintf(stderr, "democap: one program at a time ('%s')\n", arg.c_str());
      return 2;
    }
  }
  if (options->Show == nullptr) {
    PrintUsage(stderr);
    return 2;
  }
  if (options->AtSeconds.size() != options->PngPaths.size()) {
    std::fprintf(stderr, "democap: --at and --png go together, one of each per frame\n");
    return 2;
  }
  return 0;
}

void OnSwap(const SwapInfo& info, void* user) {
  RunState& run = *static_cast<RunState*>(user);
  // A software renderer may queue frames it has not drawn yet; a benchmark counts them
  // only once drawn, or a later frame pays for them all.
  if (run.FinishFrames) glFinish();
  run.Stamps.push_back({info.timeNs, std::chrono::steady_clock::now()});
  // The platform has saved this frame before the hook runs; the program then quits.
  if (run.StopAtNs >= 0 && info.timeNs >= run.StopAtNs && !run.StopPosted) {
    MessagePostQuit(0);
    run.StopPosted = true;
  }
}

// Frames per second of each virtual second: its frames over the wall-clock time from the
// previous frame's swap to its last swap. The first frame only starts the measurement.
std::vector<double> FramesPerVirtualSecond(const std::vector<FrameStamp>& stamps) {
  std::vector<double> rates;
  size_t first = 1;
  while (first < stamps.size()) {
    int64_t second = stamps[first].VirtualNs / NsPerSecond;
    size_t last = first;
    while (last + 1 < stamps.size() && stamps[last + 1].VirtualNs / NsPerSecond == second) ++last;
    double wall = std::chrono::duration<double>(stamps[last].Wall - stamps[first - 1].Wall).count();
    if (wall > 0) rates.push_back(static_cast<double>(last - first + 1) / wall);
    first = last + 1;
  }
  return rates;
}

// Wall-clock milliseconds of each frame, from the previous swap (the first from the start of
// the program, so that it includes the start-up).
std::vector<double> FrameCosts(std::chrono::steady_clock::time_point start, const std::vector<FrameStamp>& stamps) {
  std::vector<double> costs;
  for (const FrameStamp& stamp : stamps) {
    costs.push_back(std::chrono::duration<double, std::milli>(stamp.Wall - start).count());
    start = stamp.Wall;
  }
  return costs;
}

void PrintBench(std::chrono::steady_clock::time_point start, const std::vector<FrameStamp>& stamps) {
  std::vector<double> rates = FramesPerVirtualSecond(stamps);
  if (rates.empty()) {
    std::printf("bench: too few frames to measure\n");
    return;
  }
  size_t slowestSecond = std::min_element(rates.begin(), rates.end()) - rates.begin();
  double slowest = rates[slowestSecond];
  std::vector<double> sorted = rates;
  std::sort(sorted.begin(), sorted.end());
  double median = sorted.size() % 2 == 1
                      ? sorted[sorted.size() / 2]
                      : (sorted[sorted.size() / 2 - 1] + sorted[sorted.size() / 2]) / 2;
  std::printf("bench: %zu virtual seconds, frames per wall-clock second: median %.1f, "
              "slowest %.1f (virtual second %zu)\n",
              rates.size(), median, slowest, slowestSecond);
  // Each second on its own, for finding the scene that costs most.
  std::fprintf(stderr, "bench: by virtual second:");
  for (double rate : rates) std::fprintf(stderr, " %.0f", rate);
  std::fprintf(stderr, "\n");
  // The first frames are where a show prepares what it draws.
  std::vector<double> costs = FrameCosts(start, stamps);
  size_t slowestFrame = std::max_element(costs.begin(), costs.end()) - costs.begin();
  std::printf("bench: first frames (ms, the first from the start):");
  for (size_t i = 0; i < std::min<size_t>(costs.size(), 4); ++i) std::printf(" %.1f", costs[i]);
  std::printf("; slowest frame %.1f ms (frame %zu)\n", costs[slowestFrame], slowestFrame);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  int status = ParseOptions(argc, argv, &options);
  if (status != 0) return status < 0 ? 0 : status;

  // No window ever reaches a display: the screen is an offscreen framebuffer.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);

  std::string framePattern;
  if (options.FramesDir != nullptr) {
    std::error_code error;
    std::filesystem::create_directories(options.FramesDir, error);
    framePattern = std::string(options.FramesDir) + "/%06d.png";
  }

  RunState run;
  run.FinishFrames = options.Bench;
  run.Stamps.reserve(static_cast<size_t>(options.LimitSeconds * options.FramesPerSecond) + 16);
  std::vector<CaptureRequest> captures;
  for (size_t i = 0; i < options.PngPaths.size(); ++i) {
    captures.push_back({static_cast<int64_t>(options.AtSeconds[i] * NsPerSecond), options.PngPaths[i]});
    if (!options.Bench) run.StopAtNs = std::max(run.StopAtNs, captures.back().atNs);
  }
  VirtualSettings settings{};
  settings.frameStepNs = static_cast<int64_t>(NsPerSecond / options.FramesPerSecond);
  settings.timeLimitNs = static_cast<int64_t>(options.LimitSeconds * NsPerSecond);
  settings.captures = captures.data();
  settings.captureCount = captures.size();
  if (!framePattern.empty()) settings.everyFramePath = framePattern.c_str();
  settings.onSwap = OnSwap;
  settings.user = &run;

  VirtualModeEnable(settings);
  const auto start = std::chrono::steady_clock::now();
  options.Show->Entry();
  VirtualReport report = VirtualModeReport();
  VirtualModeDisable();

  if (options.Bench) PrintBench(start, run.Stamps);
  if (report.captureFailures > 0) {
    std::fprintf(stderr, "democap: %d PNG files could not be written\n", report.captureFailures);
    return 1;
  }
  double seconds = static_cast<double>(report.timeNs) / NsPerSecond;
  if (!captures.empty() && !options.Bench) {
    if (report.capturesSaved < static_cast<int>(captures.size())) {
      std::fprintf(stderr, "democap: %s ended at %.3f s; %d of %zu frames saved\n",
                   options.Show->Name, seconds, report.capturesSaved, captures.size());
      return report.limitReached ? 3 : 1;
    }
    for (const CaptureRequest& capture : captures)
      std::printf("%s: saved %s\n", options.Show->Name, capture.path);
    return 0;
  }
  std::printf("%s: %lld frames, %.3f virtual seconds, %s\n", options.Show->Name,
              static_cast<long long>(report.frames), seconds,
              report.limitReached ? "stopped at the limit" : "ended by itself");
  return report.limitReached ? 3 : 0;
}

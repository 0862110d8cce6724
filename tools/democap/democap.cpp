// democap: runs a show's own entry in the platform's virtual mode with no display, and saves
// one frame, every frame, a video with its music, a contact sheet, an icon, or a frame-rate
// benchmark.
#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "democap.h"
#include "engine/entry.h"
#include "icon.h"
#include "platform/messages.h"
#include "platform/virtual.h"
#include "quindar/entry.h"
#include "sheet.h"
#include "tools/common/frame_rates.h"
#include "tools/common/toolkit.h"
#include "video.h"
#include "zimbrel/entry.h"

namespace {

// The prefix that the toolkit's option helpers put before their error lines.
constexpr const char* Tool = "democap";

// The programs democap can run: each links its show library and names its entry here.
constexpr Program Programs[] = {
    {"Engine", engine::EngineEntry, 93.7},
    {"zimbrel", zimbrel::ZimbrelEntry, 243.3},
    {"quindar", quindar::QuindarEntry, 69.6},
};

// PrintUsage appends each program's name after the final "Programs:".
const char* const Usage =
    "usage: democap PROGRAM [options]\n"
    "Runs PROGRAM in virtual mode: no display, a clock that advances one frame per\n"
    "presented frame and never waits, a sound device that plays by that clock.\n"
    "Times are virtual seconds since the program started.\n"
    "\n"
    "  --video OUT.mkv             record the show with its music: lossless FFV1 video and\n"
    "                              FLAC sound in Matroska, made by ffmpeg; the same bytes\n"
    "                              every time\n"
    "  --h264 CRF                  H.264 (libx264, quality CRF, e.g. 20) instead of FFV1\n"
    "  --sheet OUT.png             a contact sheet: frames spread evenly over the show, each\n"
    "                              labelled with its time\n"
    "  --count N                   frames on the sheet (default 12)\n"
    "  --icon OUT.png              an icon: the middle of the first frame at --from at the\n"
    "                              icon's aspect, shrunk to its size\n"
    "  --size WxH                  the video's frame size (default the program's own), the\n"
    "                              sheet's frame size (default 320 wide), or the icon's size\n"
    "                              (default 256x256)\n"
    "  --from SECONDS              record from this time (default the first frame)\n"
    "  --to SECONDS                record until this time, then stop the program (default\n"
    "                              until the show ends)\n"
    "  --quiet                     no progress line and no summary\n"
    "  --at SECONDS --png OUT.png  save the first frame presented at or after SECONDS, then\n"
    "                              stop; the pair may be repeated, the program stops after the last\n"
    "  --frames DIR                save every presented frame as DIR/NNNNNN.png\n"
    "  --limit SECONDS             stop the program at this virtual time (default 600)\n"
    "  --fps N                     frames per second of show time, a whole number (default 60)\n"
    "  --bench                     also print the speed: with --video, frames per wall-clock\n"
    "                              second and the time per frame spent rendering, reading back\n"
    "                              and handing over to ffmpeg; otherwise frames per wall-clock\n"
    "                              second for each virtual second, median and slowest, each\n"
    "                              frame drawn to completion, and the cost of the first frames\n"
    "                              (the program then runs to its end even with --at)\n"
    "  --help                      this text\n"
    "\n"
    "Without --video, --sheet, --icon or --at it runs until the program ends by itself or reaches the\n"
    "limit, and prints one line: frames, virtual seconds, and whether the program ended by itself.\n"
    "Exit status: 0 when it ended by itself (or at --to, or the frame was saved), 3 when the limit\n"
    "was reached, 2 for bad arguments and for a video, sheet or icon that could not be made (no\n"
    "file is left then), 1 when a PNG could not be written.\n"
    "\n"
    "Programs:";

// Filled by ParseOptions and checked by OptionsFit. AtSeconds and PngPaths pair up by index, so
// the i-th --at saves to the i-th --png.
struct Options {
  RecordingOptions Recording;  // the program, the frame rate, the limit and --bench too
  const char* VideoPath = nullptr;
  const char* SheetPath = nullptr;
  const char* IconPath = nullptr;
  std::vector<double> AtSeconds;
  std::vector<const char*> PngPaths;
  const char* FramesDir = nullptr;
};

// One presented frame as the benchmark and the --at stop see it.
struct FrameStamp {
  // The frame's virtual time as the platform reports it in SwapInfo.
  int64_t VirtualNs;
  // Taken after glFinish when benchmarking, so it marks the frame as drawn.
  std::chrono::steady_clock::time_point Wall;
};

// OnSwap reaches this through settings.user. It lives on RunFrames' stack for the whole run of the
// show's entry.
struct RunState {
  bool FinishFrames = false;  // the benchmark waits for each frame's drawing to complete
  // Negative means no stop is asked for. Otherwise it is the latest --at time, and only when not
  // benchmarking.
  int64_t StopAtNs = -1;
  // Every frame after the stop time also meets the condition, so this keeps the quit to a single
  // post.
  bool StopPosted = false;
  std::vector<FrameStamp> Stamps;
};

void PrintUsage(FILE* out) {
  std::fputs(Usage, out);
  for (const Program& program : Programs) std::fprintf(out, " %s", program.Name);
  std::fputc('\n', out);
}

// Accepts only "WxH" with both sides from 16 to 8192. For example, "640x360" parses 640, stops at
// 'x', then parses 360 up to the end.
bool ParseSize(const char* text, int* width, int* height) {
  char* end = nullptr;
  const long w = std::strtol(text, &end, 10);
  // Without an 'x' the height is 0, which the range check then rejects.
  const long h = *end == 'x' ? std::strtol(end + 1, &end, 10) : 0;
  if (*end == '\0' && w >= 16 && h >= 16 && w <= 8192 && h <= 8192) {
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
  }
  std::fprintf(stderr, "democap: --size needs WIDTHxHEIGHT from 16x16 to 8192x8192, not '%s'\n", text);
  return false;
}

// Reads the option at argv[i] with its value; false (with a line said) when it is unusable.
bool ParseOption(int argc, char** argv, int& i, Options* options) {
  const std::string arg = argv[i];
  RecordingOptions& recording = options->Recording;
  double value = 0;
  const char* text = nullptr;
  // The assignment yields true, so a flag option always succeeds and takes no value.
  if (arg == "--bench") return recording.Bench = true;
  if (arg == "--quiet") return recording.Quiet = true;
  // --limit and --to start at 0.001 so that they are always positive. --from may be 0.
  if (arg == "--limit") return OptionNumber(Tool, argc, argv, i, 0.001, 1e6, &recording.LimitSeconds);
  if (arg == "--from") return OptionNumber(Tool, argc, argv, i, 0, 1e6, &recording.FromSeconds);
  if (arg == "--to") return OptionNumber(Tool, argc, argv, i, 0.001, 1e6, &recording.ToSeconds);
  if (arg == "--fps") return OptionWhole(Tool, argc, argv, i, 1, 1000, &recording.FramesPerSecond);
  // OptionsFit takes a negative H264Crf to mean no --h264 was given.
  if (arg == "--h264") return OptionWhole(Tool, argc, argv, i, 0, 51, &recording.H264Crf);
  if (arg == "--count") return OptionWhole(Tool, argc, argv, i, 1, 100, &recording.SheetCount);
  if (arg == "--at") {
    if (!OptionNumber(Tool, argc, argv, i, 0, 1e6, &value)) return false;
    options->AtSeconds.push_back(value);
    return true;
  }
  // Unknown options are refused here, before OptionText would take the next argument as their
  // value.
  const bool takesText =
      arg == "--png" || arg == "--size" || arg == "--frames" || arg == "--video" || arg == "--sheet" || arg == "--icon";
  if (!takesText) {
    std::fprintf(stderr, "democap: unknown option: %s\n", arg.c_str());
    return false;
  }
  if (!OptionText(Tool, argc, argv, i, &text)) return false;
  // --size returns its own check, which also reports a bad size.
  if (arg == "--size") return ParseSize(text, &recording.Width, &recording.Height);
  // --png appends, so it pairs with the --at of the same position. The path options overwrite, so
  // a repeated one keeps its last value.
  if (arg == "--png") options->PngPaths.push_back(text);
  if (arg == "--frames") options->FramesDir = text;
  if (arg == "--video") options->VideoPath = text;
  if (arg == "--sheet") options->SheetPath = text;
  if (arg == "--icon") options->IconPath = text;
  return true;
}

// A second program name is refused even when it repeats the first.
bool ParseProgram(const char* name, Options* options) {
  if (options->Recording.Show != nullptr) {
    std::fprintf(stderr, "democap: one program at a time ('%s')\n", name);
    return false;
  }
  for (const Program& program : Programs)
    if (std::strcmp(name, program.Name) == 0) options->Recording.Show = &program;
  if (options->Recording.Show == nullptr) std::fprintf(stderr, "democap: no program named '%s'\n", name);
  return options->Recording.Show != nullptr;
}

// The options that go together and those that exclude each other.
bool OptionsFit(const Options& options) {
  const RecordingOptions& recording = options.Recording;
  const bool frames = !options.AtSeconds.empty() || !options.PngPaths.empty() || options.FramesDir;
  const int recordings = (options.VideoPath ? 1 : 0) + (options.SheetPath ? 1 : 0) + (options.IconPath ? 1 : 0);
  const char* clash = nullptr;
  if (options.AtSeconds.size() != options.PngPaths.size()) clash = "--at and --png go together, one of each per frame";
  else if (recordings > 1) clash = "--video, --sheet and --icon are made by separate runs";
  else if (recordings > 0 && frames) clash = "--video, --sheet and --icon go without --at, --png and --frames";
  else if (recording.H264Crf >= 0 && !options.VideoPath) clash = "--h264 goes with --video";
  else if (options.Recording.Width > 0 && recordings == 0) clash = "--size goes with --video, --sheet or --icon";
  else if (recording.ToSeconds >= 0 && recording.ToSeconds <= recording.FromSeconds) clash = "--to must come after --from";
  else if (recording.H264Crf >= 0 && (recording.Width % 2 != 0 || recording.Height % 2 != 0))
    clash = "H.264 needs an even width and height";
  if (clash) std::fprintf(stderr, "democap: %s\n", clash);
  return clash == nullptr;
}

// Returns 0 when the options are usable, -1 after --help, the exit status otherwise.
int ParseOptions(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    // A lone "-" counts as a program name, not an option.
    const bool option = argv[i][0] == '-' && argv[i][1] != '\0';
    // --help stops parsing where it stands, so an earlier bad argument is still reported first.
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      PrintUsage(stdout);
      return -1;
    }
    // ParseOption may move i past the value it consumed.
    if (option ? !ParseOption(argc, argv, i, options) : !ParseProgram(argv[i], options)) return FailureStatus;
  }
  // With no program given, the usage goes to standard error together with the failure status.
  if (options->Recording.Show == nullptr) {
    PrintUsage(stderr);
    return FailureStatus;
  }
  if (!OptionsFit(*options)) return FailureStatus;
  // OptionsFit allows at most one of the three paths. OutPath stays null when none is given.
  options->Recording.OutPath =
      options->VideoPath ? options->VideoPath : (options->SheetPath ? options->SheetPath : options->IconPath);
  return 0;
}

// Runs once for each presented frame, after the platform has saved that frame.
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
  // Stamp 0 is only the baseline for the first interval.
  size_t first = 1;
  while (first < stamps.size()) {
    int64_t second = stamps[first].VirtualNs / NsPerSecond;
    size_t last = first;
    while (last + 1 < stamps.size() && stamps[last + 1].VirtualNs / NsPerSecond == second) ++last;
    // Measured from the previous second's last swap, so the gap between seconds counts too.
    double wall = std::chrono::duration<double>(stamps[last].Wall - stamps[first - 1].Wall).count();
    // A second whose wall time is zero gives no entry.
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

// The summary goes to standard output. The per-second line goes to standard error, after the
// RatesByVirtualSecond text that ParseRates searches for.
void PrintBench(std::chrono::steady_clock::time_point start, const std::vector<FrameStamp>& stamps) {
  std::vector<double> rates = FramesPerVirtualSecond(stamps);
  if (rates.empty()) {
    std::printf("bench: too few frames to measure\n");
    return;
  }
  const RateSummary summary = SummarizeRates(rates);
  std::printf("bench: %zu virtual seconds, frames per wall-clock second: median %.1f, "
              "slowest %.1f (virtual second %zu)\n",
              rates.size(), summary.Median, summary.Slowest, summary.SlowestSecond);
  // Each second on its own, for finding the scene that costs most, and for layerbench.
  std::fprintf(stderr, "%s", RatesByVirtualSecond);
  for (double rate : rates) std::fprintf(stderr, " %.1f", rate);
  std::fprintf(stderr, "\n");
  // The first frames are where a show prepares what it draws.
  std::vector<double> costs = FrameCosts(start, stamps);
  // Rates are not empty only with two or more stamps, so costs has an element here. The slowest
  // frame may be the first one, since it carries start-up.
  size_t slowestFrame = std::max_element(costs.begin(), costs.end()) - costs.begin();
  std::printf("bench: first frames (ms, the first from the start):");
  // Prints at most four of the first frames.
  for (size_t i = 0; i < std::min<size_t>(costs.size(), 4); ++i) std::printf(" %.1f", costs[i]);
  std::printf("; slowest frame %.1f ms (frame %zu)\n", costs[slowestFrame], slowestFrame);
}

// Saves frames as PNG (--at, --frames), or just runs the show, with --bench's rates.
int RunFrames(const Options& options) {
  const RecordingOptions& recording = options.Recording;
  std::string framePattern;
  if (options.FramesDir != nullptr) {
    std::error_code error;
    // Creates the directory and its parents before the platform writes into it.
    std::filesystem::create_directories(options.FramesDir, error);
    // The platform fills the number into this pattern, giving files such as DIR/000042.png.
    framePattern = std::string(options.FramesDir) + "/%06d.png";
  }

  RunState run;
  run.FinishFrames = recording.Bench;
  // Sized for the whole limit, e.g. 600 s × 60 fps + 16 = 36016 stamps. This spares OnSwap
  // reallocation while it is timing frames.
  run.Stamps.reserve(static_cast<size_t>(recording.LimitSeconds * recording.FramesPerSecond) + 16);
  std::vector<CaptureRequest> captures;
  for (size_t i = 0; i < options.PngPaths.size(); ++i) {
    // The time becomes nanoseconds, e.g. --at 2.5 gives 2.5 × NsPerSecond.
    captures.push_back({static_cast<int64_t>(options.AtSeconds[i] * NsPerSecond), options.PngPaths[i]});
    // The run stops after the latest capture. A benchmark leaves StopAtNs at -1 so the show runs
    // to its end.
    if (!recording.Bench) run.StopAtNs = std::max(run.StopAtNs, captures.back().atNs);
  }
  VirtualSettings settings{};
  settings.framesPerSecond = recording.FramesPerSecond;
  settings.timeLimitNs = static_cast<int64_t>(recording.LimitSeconds * NsPerSecond);
  // captures and framePattern outlive the run, so these pointers stay valid until
  // VirtualModeDisable.
  settings.captures = captures.data();
  settings.captureCount = captures.size();
  if (!framePattern.empty()) settings.everyFramePath = framePattern.c_str();
  settings.onSwap = OnSwap;
  settings.user = &run;

  VirtualModeEnable(settings);
  // The clock starts just before the entry, so FrameCosts' first frame includes the program's
  // start-up.
  const auto start = std::chrono::steady_clock::now();
  recording.Show->Entry();
  // The report is read while virtual mode is still enabled.
  VirtualReport report = VirtualModeReport();
  VirtualModeDisable();

  const char* name = recording.Show->Name;
  // The bench lines are printed even when saving failed.
  if (recording.Bench) PrintBench(start, run.Stamps);
  if (report.captureFailures > 0) {
    std::fprintf(stderr, "democap: %d PNG files could not be written\n", report.captureFailures);
    return 1;
  }
  double seconds = static_cast<double>(report.timeNs) / NsPerSecond;
  // Success needs every capture saved. Falling short means the program ended or hit the limit
  // before the latest --at, giving 1 or 3.
  if (!captures.empty() && !recording.Bench) {
    if (report.capturesSaved < static_cast<int>(captures.size())) {
      std::fprintf(stderr, "democap: %s ended at %.3f s; %d of %zu frames saved\n", name, seconds,
                   report.capturesSaved, captures.size());
      return report.limitReached ? 3 : 1;
    }
    for (const CaptureRequest& capture : captures) std::printf("%s: saved %s\n", name, capture.path);
    return 0;
  }
  std::printf("%s: %lld frames, %.3f virtual seconds, %s\n", name, static_cast<long long>(report.frames), seconds,
              report.limitReached ? "stopped at the limit" : "ended by itself");
  // Status 3 for the limit, 0 when the program ended by itself.
  return report.limitReached ? 3 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  int status = ParseOptions(argc, argv, &options);
  // A status of -1 follows --help, which is a success.
  if (status != 0) return status < 0 ? 0 : status;

  // No window ever reaches a display: the screen is an offscreen framebuffer.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  // OptionsFit lets at most one of these through. Without any of them the show runs for frames,
  // benchmark or plain.
  if (options.VideoPath) return RecordVideo(options.Recording);
  if (options.SheetPath) return RecordSheet(options.Recording);
  if (options.IconPath) return RecordIcon(options.Recording);
  return RunFrames(options);
}

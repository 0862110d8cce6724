// The icon: the first frame of the recording, its middle at the icon's aspect shrunk to the
// icon's size, each pixel the mean of the frame's pixels under it, written as a PNG.
#include "icon.h"

#include <cstdio>
#include <vector>

#include "output_file.h"
#include "platform/png.h"
#include "recording.h"
#include "shrink.h"

namespace {

constexpr int DefaultSide = 256;

struct IconRun {
  int Width = 0, Height = 0;  // the icon's
  std::vector<uint8_t> Screen;
  std::vector<uint8_t> Icon;
  bool Failed = false;
};

// Takes the first frame and stops the show.
bool OnFrame(const SwapInfo& frame, int64_t, void* user) {
  IconRun& run = *static_cast<IconRun*>(user);
  int width = 0, height = 0;
  if (!ScreenRead(frame.window, &run.Screen, &width, &height)) {
    std::fprintf(stderr, "democap: cannot read the screen\n");
    run.Failed = true;
    return false;
  }
  Shrink(run.Screen, width, MiddleRegion(width, height, run.Width, run.Height), &run.Icon, run.Width, run.Height);
  return false;
}

}  // namespace

int RecordIcon(const RecordingOptions& options) {
  if (!OutputFileBegin(options.OutPath)) return FailureStatus;
  IconRun run;
  run.Width = options.Width > 0 ? options.Width : DefaultSide;
  run.Height = options.Height > 0 ? options.Height : DefaultSide;
  Progress progress = ProgressStart(options.Show->Name, -1, FrameStepNs(options), options.Quiet);
  const RecordingResult result = RunRecording(options, Recorder{OnFrame, &run, false}, &progress);
  if (run.Failed || run.Icon.empty()) {
    if (!run.Failed) std::fprintf(stderr, "democap: %s presented no frame at or after --from\n", options.Show->Name);
    OutputFileDiscard();
    return FailureStatus;
  }
  if (!PngWriteRgb(OutputFileTemporaryPath().c_str(), run.Icon.data(), run.Width, run.Height)) {
    std::fprintf(stderr, "democap: cannot write %s\n", options.OutPath);
    OutputFileDiscard();
    return FailureStatus;
  }
  if (!OutputFileCommit()) return FailureStatus;
  char at[32], summary[512];
  FormatShowTime(result.StartNs, at, sizeof at);
  std::snprintf(summary, sizeof summary, "%s: icon of the frame at %s, %dx%d: %s", options.Show->Name, at, run.Width,
                run.Height, options.OutPath);
  ProgressFinish(&progress, summary);
  return 0;
}

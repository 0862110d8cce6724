// Runs a show for a recording: the swap hook keeps the frames between --from and --to,
// asks the program to quit at --to, and keeps the progress line moving.
#include "recording.h"

#include "platform/messages.h"

namespace {

struct RunState {
  const Recorder* Owner = nullptr;
  Progress* Line = nullptr;
  // Frame times are whole nanoseconds and may fall a nanosecond either side of a frame's
  // exact time, so the ends of the stretch are taken to the nearest frame.
  int64_t FromNs = 0;
  int64_t ToNs = -1;  // -1: none
  int64_t HalfStepNs = 0;
  bool QuitPosted = false;
  bool RunningBefore = false;  // a frame came before FromNs
  RecordingResult Result;
};

void Quit(RunState& run) {
  if (!run.QuitPosted) MessagePostQuit(0);
  run.QuitPosted = true;
}

void OnSwap(const SwapInfo& info, void* user) {
  RunState& run = *static_cast<RunState*>(user);
  if (run.QuitPosted) return;
  if (info.timeNs < run.FromNs - run.HalfStepNs) {
    run.RunningBefore = true;
    return;
  }
  if (run.ToNs >= 0 && info.timeNs >= run.ToNs - run.HalfStepNs) return Quit(run);
  RecordingResult& result = run.Result;
  if (result.StartNs < 0) result.StartNs = run.RunningBefore ? run.FromNs : info.timeNs;
  result.LastNs = info.timeNs;
  ++result.Frames;
  if (!run.Owner->OnFrame(info, result.StartNs, run.Owner->User)) {
    result.Stopped = true;
    return Quit(run);
  }
  ProgressUpdate(run.Line, result.Frames, info.timeNs);
}

}  // namespace

int64_t FrameStepNs(const RecordingOptions& options) {
  return NsPerSecond / options.FramesPerSecond;
}

int64_t ExpectedEndNs(const RecordingOptions& options) {
  if (options.ToSeconds >= 0) return static_cast<int64_t>(options.ToSeconds * NsPerSecond);
  if (options.Show->LengthSeconds > 0) return static_cast<int64_t>(options.Show->LengthSeconds * NsPerSecond);
  return -1;
}

RecordingResult RunRecording(const RecordingOptions& options, const Recorder& recorder, Progress* progress) {
  RunState run;
  run.Owner = &recorder;
  run.Line = progress;
  run.FromNs = static_cast<int64_t>(options.FromSeconds * NsPerSecond);
  if (options.ToSeconds >= 0) run.ToNs = static_cast<int64_t>(options.ToSeconds * NsPerSecond);
  run.HalfStepNs = FrameStepNs(options) / 2;
  VirtualSettings settings{};
  settings.framesPerSecond = options.FramesPerSecond;
  settings.timeLimitNs = static_cast<int64_t>(options.LimitSeconds * NsPerSecond);
  settings.onSwap = OnSwap;
  settings.user = &run;
  settings.recordAudio = recorder.RecordAudio;
  VirtualModeEnable(settings);
  options.Show->Entry();
  run.Result.Report = VirtualModeReport();
  // The recording the sound device made stays readable for the recorder's last samples.
  VirtualModeDisable();
  return run.Result;
}

// democap --video: the show's frames at a fixed rate to ffmpeg as it runs, what the sound device
// plays to a file, placed by the time the music started, and the two joined at the end.
#include "video.h"

#include <GL/gl.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "encoder.h"
#include "output_file.h"
#include "recording.h"

namespace {

using Clock = std::chrono::steady_clock;

// The sound device plays 16-bit stereo at the player's rate.
constexpr int64_t SampleRate = 44100;
constexpr int Channels = 2;
constexpr size_t SilenceFrames = 4096;
// A sound frame limit that none reaches, and that leaves room to subtract an offset from.
constexpr int64_t NoLimit = INT64_MAX / 4;

struct VideoRun {
  const RecordingOptions* Options = nullptr;
  int64_t StepNs = 0;
  Encoder Ffmpeg;
  bool EncoderStarted = false;
  std::string VideoPath, SoundPath;
  std::FILE* Sound = nullptr;
  int Width = 0, Height = 0;
  // The frame read last; it is written once the next one shows how many frames it lasts.
  std::vector<uint8_t> Held;
  int64_t HeldNs = -1;
  int64_t StartNs = -1;  // the virtual time of the video's first frame and sound frame
  int64_t FramesWritten = 0;
  int64_t TrackFrames = 0;        // sound frames written
  int64_t DeviceFramesTaken = 0;  // frames the device played that the track has dealt with
  std::vector<int16_t> Silence = std::vector<int16_t>(SilenceFrames * Channels, 0);
  bool Failed = false;  // a line on standard error has said why
  // Where the wall-clock time goes, for --bench.
  double RenderSeconds = 0, ReadSeconds = 0, SoundSeconds = 0, JoinSeconds = 0;
  Clock::time_point LastFrameEnd = Clock::now();
};

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

int64_t FloorDiv(int64_t value, int64_t divisor) {
  return value / divisor - (value % divisor != 0 && (value < 0) != (divisor < 0));
}

// The track's sound frame that plays at a virtual time, to the nearest frame.
int64_t TrackFrameAt(const VideoRun& run, int64_t ns) {
  return FloorDiv((ns - run.StartNs) * SampleRate + NsPerSecond / 2, NsPerSecond);
}

bool Fail(VideoRun& run, const char* message) {
  if (!run.Failed) std::fprintf(stderr, "democap: %s\n", message);
  run.Failed = true;
  return false;
}

bool WriteSound(VideoRun& run, const int16_t* samples, int64_t frames) {
  const size_t count = static_cast<size_t>(frames) * Channels;
  if (std::fwrite(samples, sizeof(int16_t), count, run.Sound) != count) return Fail(run, "cannot write the sound");
  run.TrackFrames += frames;
  return true;
}

bool WriteSilence(VideoRun& run, int64_t untilFrame) {
  while (run.TrackFrames < untilFrame) {
    if (!WriteSound(run, run.Silence.data(), std::min<int64_t>(untilFrame - run.TrackFrames, SilenceFrames)))
      return false;
  }
  return true;
}

// Moves what the sound device played since the last call into the track, up to limitFrame:
// silence until the music's first frame, then the device's frames one for one. The device's
// frame j sounds at its start time plus j / SampleRate.
bool TakeDeviceSound(VideoRun& run, int64_t limitFrame) {
  const std::vector<int16_t>& recording = VirtualAudioRecording();
  const int64_t startNs = VirtualAudioStartNs();
  const int64_t recorded = static_cast<int64_t>(recording.size()) / Channels;
  bool ok = true;
  if (startNs < 0) {
    ok = WriteSilence(run, std::min(limitFrame, TrackFrameAt(run, run.HeldNs)));
  } else {
    const int64_t offset = TrackFrameAt(run, startNs);  // the track frame of the device's frame 0
    ok = WriteSilence(run, std::min(limitFrame, offset));
    // Device frames before the track's first frame (a recording from --from) are passed over.
    const int64_t first = std::max(run.DeviceFramesTaken, run.TrackFrames - offset);
    const int64_t last = std::min(run.DeviceFramesTaken + recorded, limitFrame - offset);
    if (ok && last > first) ok = WriteSound(run, recording.data() + (first - run.DeviceFramesTaken) * Channels, last - first);
    run.DeviceFramesTaken += recorded;
  }
  VirtualAudioClear();
  return ok;
}

// The virtual time of the video's frame k.
int64_t SlotNs(const VideoRun& run, int64_t k) { return run.StartNs + k * NsPerSecond / run.Options->FramesPerSecond; }

// Writes the held frame for every frame of show time before untilNs that has none yet: as on
// a display, each frame stands until the next one is presented. Presented frames fall within
// a nanosecond of the video's, so "before" is taken to the nearest frame.
bool WriteHeldBefore(VideoRun& run, int64_t untilNs) {
  while (SlotNs(run, run.FramesWritten) + run.StepNs / 2 < untilNs) {
    if (!EncoderWriteFrame(&run.Ffmpeg, run.Held.data(), run.Held.size()))
      return Fail(run, "ffmpeg stopped taking frames");
    ++run.FramesWritten;
  }
  return true;
}

// The encoder has ended: an interrupt has nothing more to stop.
void ForgetEncoder() {
  OutputFileHoldInterrupts(true);
  OutputFileSetEncoder(0);
  OutputFileHoldInterrupts(false);
}

bool StartEncoder(VideoRun& run, const SwapInfo& frame, int64_t startNs) {
  const RecordingOptions& options = *run.Options;
  run.Width = frame.width;
  run.Height = frame.height;
  const int outWidth = options.Width > 0 ? options.Width : frame.width;
  const int outHeight = options.Height > 0 ? options.Height : frame.height;
  if (options.H264Crf >= 0 && (outWidth % 2 != 0 || outHeight % 2 != 0))
    return Fail(run, "H.264 needs an even width and height; give --size");
  run.Held.assign(static_cast<size_t>(frame.width) * frame.height * 4, 0);
  run.VideoPath = OutputFileScratch("video");
  run.SoundPath = OutputFileScratch("sound");
  if (run.VideoPath.empty() || run.SoundPath.empty()) return Fail(run, "no video written");
  run.Sound = std::fopen(run.SoundPath.c_str(), "wb");
  if (!run.Sound) return Fail(run, "cannot write the sound");
  EncoderSettings settings{run.VideoPath.c_str(), frame.width, frame.height, outWidth, outHeight,
                           options.FramesPerSecond, options.H264Crf};
  OutputFileHoldInterrupts(true);
  const bool started = EncoderStart(settings, &run.Ffmpeg);
  OutputFileSetEncoder(run.Ffmpeg.Pid);
  OutputFileHoldInterrupts(false);
  if (!started) return Fail(run, "no video written");
  run.EncoderStarted = true;
  run.StartNs = startNs;
  return true;
}

bool OnFrame(const SwapInfo& frame, int64_t startNs, void* user) {
  VideoRun& run = *static_cast<VideoRun*>(user);
  // Finishing here puts the drawing's cost under render rather than read-back.
  glFinish();
  Clock::time_point readStart = Clock::now();
  run.RenderSeconds += std::chrono::duration<double>(readStart - run.LastFrameEnd).count();
  if (!run.EncoderStarted && !StartEncoder(run, frame, startNs)) return false;
  if (frame.width != run.Width || frame.height != run.Height) return Fail(run, "the screen changed its size");
  if (!WriteHeldBefore(run, frame.timeNs)) return false;
  readStart = Clock::now();
  if (!ScreenReadBottomUp(frame.window, run.Held.data(), run.Held.size())) return Fail(run, "cannot read the screen");
  run.HeldNs = frame.timeNs;
  const Clock::time_point soundStart = Clock::now();
  run.ReadSeconds += std::chrono::duration<double>(soundStart - readStart).count();
  const bool ok = TakeDeviceSound(run, NoLimit);
  run.SoundSeconds += Since(soundStart);
  run.LastFrameEnd = Clock::now();
  return ok;
}

// The last frame, standing for one frame step or until --to, and the sound to the end of it:
// as many sound frames as the video lasts.
bool FinishTracks(VideoRun& run) {
  const int64_t toNs = static_cast<int64_t>(run.Options->ToSeconds * NsPerSecond);
  if (!WriteHeldBefore(run, run.Options->ToSeconds >= 0 ? std::min(toNs, run.HeldNs + run.StepNs) : run.HeldNs + run.StepNs))
    return false;
  const int64_t total = (run.FramesWritten * SampleRate + run.Options->FramesPerSecond / 2) / run.Options->FramesPerSecond;
  return TakeDeviceSound(run, total) && WriteSilence(run, total);
}

void PrintSummary(const VideoRun& run, Progress* progress) {
  const RecordingOptions& options = *run.Options;
  std::error_code error;
  const double megabytes = static_cast<double>(std::filesystem::file_size(options.OutPath, error)) / 1e6;
  char duration[32], music[64] = "no music", summary[512];
  FormatShowTime(SlotNs(run, run.FramesWritten) - run.StartNs, duration, sizeof duration);
  if (VirtualAudioStartNs() >= run.StartNs) {
    std::snprintf(music, sizeof music, "music from ");
    FormatShowTime(VirtualAudioStartNs() - run.StartNs, music + 11, sizeof music - 11);
  } else if (VirtualAudioStartNs() >= 0) {
    std::snprintf(music, sizeof music, "music throughout");
  }
  std::snprintf(summary, sizeof summary, "%s: %lld frames at %d per second, %s, %s, %.1f MB: %s", options.Show->Name,
                static_cast<long long>(run.FramesWritten), options.FramesPerSecond, duration, music, megabytes,
                options.OutPath);
  ProgressFinish(progress, summary);
}

// Per frame: the program's drawing, the read-back, handing the frame to ffmpeg (waiting for it
// included) and the sound; then the join at the end and all of ffmpeg's processor time.
void PrintBench(const VideoRun& run, const Progress& progress) {
  const double frames = static_cast<double>(std::max<int64_t>(run.FramesWritten, 1));
  std::printf("bench: %lld frames, %.1f frames per wall-clock second; per frame: render %.2f ms, read-back %.2f ms, "
              "to ffmpeg %.2f ms, sound %.2f ms; join %.2f s; ffmpeg processor time %.2f ms per frame\n",
              static_cast<long long>(run.FramesWritten), ProgressRate(progress, run.FramesWritten),
              run.RenderSeconds * 1e3 / frames, run.ReadSeconds * 1e3 / frames, run.Ffmpeg.WriteSeconds * 1e3 / frames,
              run.SoundSeconds * 1e3 / frames, run.JoinSeconds, EncoderProcessorSeconds() * 1e3 / frames);
}

int Abandon(VideoRun& run) {
  EncoderAbort(&run.Ffmpeg);
  ForgetEncoder();
  if (run.Sound) std::fclose(run.Sound);
  OutputFileDiscard();
  return FailureStatus;
}

// The video finished, the sound closed, and the two joined into the result. Joined at the end
// rather than fed side by side: ffmpeg opens its inputs one after the other and would wait for
// sound that only frames not yet drawn can bring.
bool Join(VideoRun& run) {
  const bool video = EncoderFinish(&run.Ffmpeg);
  ForgetEncoder();
  const bool sound = std::fclose(run.Sound) == 0;
  run.Sound = nullptr;
  if (!video) return Fail(run, "ffmpeg could not finish the video");
  if (!sound) return Fail(run, "cannot write the sound");
  const Clock::time_point start = Clock::now();
  OutputFileHoldInterrupts(true);
  const bool started =
      EncoderJoin(run.VideoPath.c_str(), run.SoundPath.c_str(), OutputFileTemporaryPath().c_str(), &run.Ffmpeg);
  OutputFileSetEncoder(run.Ffmpeg.Pid);
  OutputFileHoldInterrupts(false);
  const bool joined = started && EncoderFinish(&run.Ffmpeg);
  ForgetEncoder();
  if (!joined) return Fail(run, "ffmpeg could not join the video and the sound");
  run.JoinSeconds = Since(start);
  return true;
}

}  // namespace

int RecordVideo(const RecordingOptions& options) {
  if (!EncoderAvailable()) {
    std::fprintf(stderr, "democap: ffmpeg not found on the search path (scripts/setup installs it)\n");
    return FailureStatus;
  }
  if (!OutputFileBegin(options.OutPath)) return FailureStatus;
  // A stopped ffmpeg shows as a failed write, reported, rather than as a signal.
  signal(SIGPIPE, SIG_IGN);
  VideoRun run;
  run.Options = &options;
  run.StepNs = FrameStepNs(options);
  Progress progress = ProgressStart(options.Show->Name, ExpectedEndNs(options), run.StepNs, options.Quiet);
  const RecordingResult result = RunRecording(options, Recorder{OnFrame, &run, true}, &progress);
  if (run.Failed) return Abandon(run);
  if (result.Frames == 0) {
    std::fprintf(stderr, "democap: %s presented no frame in the stretch asked for\n", options.Show->Name);
    return Abandon(run);
  }
  if (!FinishTracks(run) || !Join(run)) return Abandon(run);
  if (!OutputFileCommit()) return FailureStatus;
  PrintSummary(run, &progress);
  if (options.Bench) PrintBench(run, progress);
  return result.Report.limitReached ? 3 : 0;
}

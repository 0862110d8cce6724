// A recording's run of the show: virtual mode at the recording's frame rate, every frame
// presented inside the recorded stretch handed to the recorder, a stop at its end, progress.
#pragma once
#include <cstdint>

#include "democap.h"
#include "platform/screen.h"
#include "platform/virtual.h"
#include "progress.h"

// The recorder's side: called for each frame inside the stretch, with the virtual time the
// recording starts at (--from when the show was already running then, otherwise the first
// frame's time); false stops the show.
struct Recorder {
  bool (*OnFrame)(const SwapInfo& frame, int64_t startNs, void* user);
  void* User;
  bool RecordAudio;
};

struct RecordingResult {
  int64_t Frames = 0;    // frames handed to the recorder
  int64_t StartNs = -1;  // virtual time the recording starts at; -1: no frame recorded
  int64_t LastNs = -1;
  bool Stopped = false;  // the recorder said stop
  VirtualReport Report{};
};

// The virtual time between frames, to the nanosecond below.
int64_t FrameStepNs(const RecordingOptions& options);

// The virtual time the recording should end at: --to, or the program's known length; -1.
int64_t ExpectedEndNs(const RecordingOptions& options);

RecordingResult RunRecording(const RecordingOptions& options, const Recorder& recorder, Progress* progress);

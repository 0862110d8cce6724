// democap --video: the show recorded at a fixed frame rate into a Matroska file, lossless
// FFV1 or H.264 with the sound device's output as FLAC, aligned with the frames.
#pragma once
#include "democap.h"

// Checks ffmpeg and the output, runs the show and encodes it. Returns democap's exit status.
int RecordVideo(const RecordingOptions& options);

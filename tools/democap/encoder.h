// The encoder: ffmpeg processes that turn raw frames, fed through a pipe, into FFV1 (lossless)
// or H.264 video, then join it with the raw sound as FLAC in Matroska, the same bytes every run.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <cstdint>

struct EncoderSettings {
  const char* Path;          // the video-only Matroska file written while the show runs
  int Width, Height;         // frames as read: B, G, R, A bytes, bottom row first
  int OutWidth, OutHeight;   // the video's size: scaled to it when it differs
  int FramesPerSecond;
  int H264Crf;               // -1: FFV1
};

struct Encoder {
  pid_t Pid = 0;
  int VideoFd = -1;
  double WriteSeconds = 0;  // time spent handing frames over, waiting for ffmpeg included
};

// Whether an ffmpeg program is on the search path.
bool EncoderAvailable();

// Starts ffmpeg on the video. False, with one line on standard error, when it cannot start.
bool EncoderStart(const EncoderSettings& settings, Encoder* encoder);

// Hands over one frame (Width * Height * 4 bytes). False once ffmpeg has stopped taking them.
bool EncoderWriteFrame(Encoder* encoder, const uint8_t* pixels, size_t size);

// Closes the pipe and waits for ffmpeg; true when it finished its file.
bool EncoderFinish(Encoder* encoder);

// Stops ffmpeg without finishing the video.
void EncoderAbort(Encoder* encoder);

// Starts joining the video (copied as it is) and the sound (raw interleaved 16-bit stereo at
// 44100 Hz, encoded as FLAC) into outPath; EncoderFinish waits for it. False when ffmpeg
// cannot start.
bool EncoderJoin(const char* videoPath, const char* soundPath, const char* outPath, Encoder* encoder);

// Processor seconds used by the ffmpeg processes that have ended.
double EncoderProcessorSeconds();

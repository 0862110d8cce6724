// What democap's parts share: the programs it can run and the options of a recording
// (a video, a contact sheet or an icon), as parsed from the command line.
#pragma once
#include <cstdint>

// A program democap can run: its name, its entry, and how long its show runs in seconds
// (for the estimate of the time left; 0 when not known).
struct Program {
  const char* Name;
  int (*Entry)();
  double LengthSeconds;
};

constexpr int64_t NsPerSecond = 1000000000;

// Exit status of every failure that leaves no output behind: bad arguments, ffmpeg missing,
// an output that cannot be written, an encoder that failed.
constexpr int FailureStatus = 2;

// The part of the show a recording covers and how it reports, shared by video and sheet.
struct RecordingOptions {
  const Program* Show = nullptr;
  const char* OutPath = nullptr;
  int FramesPerSecond = 60;     // of show time
  double FromSeconds = 0;       // virtual seconds since the program started
  double ToSeconds = -1;        // -1: until the show ends by itself
  double LimitSeconds = 600;    // the virtual time at which a show that never ends is stopped
  int Width = 0, Height = 0;    // 0: the video at the program's own size, the sheet's frames 320 wide,
                                // the icon 256 x 256
  int H264Crf = -1;             // -1: lossless FFV1
  int SheetCount = 12;
  bool Quiet = false;
  bool Bench = false;
};

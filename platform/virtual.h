// Virtual mode, for tests and capture: a clock that steps one frame per swap and never waits,
// a sound device that plays by that clock, and captures of presented frames as PNG.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct Window;

// Handed to the swap hook after each presented frame.
struct SwapInfo {
  Window* window;
  int64_t frame;      // 0 for the first presented frame
  int64_t timeNs;     // virtual time at which the frame was presented (before the step)
  int width, height;  // screen size
};

// A PNG of the first frame presented at or after a virtual time.
struct CaptureRequest {
  int64_t atNs;
  const char* path;
};

// Zero means the default everywhere.
struct VirtualSettings {
  int64_t frameStepNs;       // virtual time added by every swap; 0: 1/60 s
  int64_t timeLimitNs;       // from this virtual time on, every poll that finds no MessageQuit
                             // queued posts one; 0: no limit
  uint32_t startTicks;       // ClockTicks at virtual time 0 (to test wrapping); 0: 0
  uint32_t startTimeOfDayMs; // ClockLocalTime at virtual time 0, ms after midnight; 0: 00:00
  const char* everyFramePath;  // printf pattern with one integer conversion (the frame
                               // index), saves every presented frame; null: none
  const CaptureRequest* captures;  // saved as their times are reached; may be null
  size_t captureCount;
  void (*onSwap)(const SwapInfo& info, void* user);  // after each presented frame; may be null
  void* user;
  bool recordAudio;          // the virtual sound device keeps everything it plays
  bool refuseDisplayModes;   // DisplaySetMode answers false, as a display without the mode
  bool refuseSoundDevice;    // no sound device opens, as on a machine without a sound card
};

// What a virtual run did.
struct VirtualReport {
  int64_t frames;        // frames presented
  int64_t timeNs;        // virtual time now
  bool limitReached;     // the time limit posted MessageQuit (so the program did not end by itself)
  int capturesSaved;     // PNG files written
  int captureFailures;   // PNG files that could not be written
};

// Switches the platform into virtual mode with the virtual clock at 0, before the program's
// entry runs; calling it again starts afresh. Main thread.
void VirtualModeEnable(const VirtualSettings& settings);

// Back to the real clock and devices. Main thread.
void VirtualModeDisable();

// Whether virtual mode is on. Any thread.
bool VirtualModeOn();

// The run so far. Main thread.
VirtualReport VirtualModeReport();

// Moves the virtual clock forward (what a swap or a sleep does). Main thread.
void VirtualClockAdvance(int64_t ns);

// Interleaved 16-bit stereo samples the virtual sound device has played since it was last
// cleared, when recordAudio is set. Main thread.
const std::vector<int16_t>& VirtualAudioRecording();
void VirtualAudioClear();

// Saves the screen of the window (as last drawn) as an RGB PNG: the frame as seen, since
// alpha is never shown. False on failure. Main thread, with the window's context current;
// works in real mode too.
bool ScreenSavePng(Window* window, const char* path);

// Reads the screen into rgba (width * height * 4 bytes, top row first). Main thread, with
// the window's context current.
bool ScreenRead(Window* window, std::vector<uint8_t>* rgba, int* width, int* height);

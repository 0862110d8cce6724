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
  int framesPerSecond;       // above 0: instead of frameStepNs, each swap adds 1/N s in whole
                             // nanoseconds, a nanosecond more now and then so that every N
                             // swaps add exactly one second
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

// Virtual time at which a sound device first started playing since virtual mode was enabled:
// where the recording's first sample sounds. -1 before that. Main thread.
int64_t VirtualAudioStartNs();

// The virtual sound device plays by the virtual clock, and the clock waits for the buffer's
// refills: a device whose position another thread reads (the player's mixing thread) is
// taken to be refilled by that thread behind each position it reads, so the device never
// plays a block that thread has not refilled, however fast the clock runs. A device read
// only on the clock's own thread plays its buffer over and over, as nobody else refills it.


// What the platform's own files share and the programs never see: the clock source,
// the window backend's event pump and the hooks of virtual mode.
#pragma once
#include <cstdint>

#include "platform/window.h"


// Nanoseconds since the platform started, or the virtual time in virtual mode. Any thread.
int64_t ClockNowNs();

// Nanoseconds since the platform started, also in virtual mode. Any thread.
int64_t ClockRealNowNs();

// On a page: nanoseconds since the platform started less the time the page was hidden, which
// the show's clock leaves out (hold_web.cpp). Main thread.
int64_t PageClockNs();

// Starts or stops holding the show while the page is hidden; the page's window backend holds it
// for as long as its window lives. Main thread.
void PageHoldListen(bool on);

// Whether DEMOS_VERBOSE=1 asks for start-up details (the GL renderer, the sound library's
// own messages); a normal run prints nothing. Any thread.
bool VerboseOn();

// While one lives, standard error goes to /dev/null (unless DEMOS_VERBOSE=1): the sound and
// window-system libraries under SDL print their own errors as SDL tries one driver after
// another, a screenful on a machine without a sound card. Main thread; keep it short, since
// it silences every thread.
class QuietStandardError {
 public:
  QuietStandardError();
  ~QuietStandardError();
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_ = -1;
};

// Reads the window system's pending events and posts them as messages. Main thread.
void WindowPumpEvents();

// What delivering a message asks of the window backend: whether the window still exists, and
// its procedure (null: the default handling). Main thread.
bool WindowIsLive(const Window* window);
WindowProc WindowProcedure(const Window* window);

// Forgets the queued messages and timers of a window being destroyed. Main thread.
void MessagesForgetWindow(Window* window);

// Called by MessagePeek in virtual mode: true once the time limit is reached (and then
// recorded in the report), so that the poll posts MessageQuit.
bool VirtualLimitReached();

// Whether DisplaySetMode must answer false: a virtual run set to refuse display modes.
bool VirtualRefusesDisplayModes();

// Whether the virtual sound device must fail to open: a virtual run set to refuse it.
bool VirtualRefusesSoundDevice();

// Called by MessagePeek in virtual mode when the queue and the due timers are empty; the
// second such poll in a row with no swap or sleep between moves the clock to nextDueNs
// (or one frame step when no timer runs, nextDueNs < 0). True when the clock moved.
bool VirtualIdlePoll(int64_t nextDueNs);

// Called by WindowSwap in virtual mode after the frame is presented, with the window's
// screen bound: captures, the swap hook, then one frame step of the clock.
void VirtualAfterSwap(Window* window, int width, int height);

// Advances the virtual sound devices to the virtual time nowNs (recording what they play).
void VirtualAudioAdvance(int64_t nowNs);

// Sets the virtual clock (virtual mode only); does not touch the sound devices. Main thread.
void VirtualClockSet(int64_t ns);

// Restarts the virtual clock at 0 with the tick count and time of day it reads there.
void VirtualClockStart(uint32_t startTicks, uint32_t startTimeOfDayMs);

// Virtual mode's hold on the clock: with an advance step the clock reads the virtual time and
// ClockSleep calls the step instead of waiting; with null it is the real clock again. The
// clock keeps the choice, so it needs nothing of virtual mode's own file. Main thread.
void ClockUseVirtual(void (*advance)(int64_t ns));

// Whether the clock reads the virtual time: what VirtualModeOn answers. Any thread.
bool ClockIsVirtual();

// Clears the virtual sound devices' recording and says whether to record from now on.
// Main thread.
void VirtualAudioReset(bool record);

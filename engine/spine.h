// The spine of the show: window, start-up order, GL context and fixed state, the window
// procedure with its frame and FPS timers, the smoothed show clock and the polling loop.
#pragma once
#include <cstdint>

#include "platform/window.h"

namespace engine {

extern Window* MainWindow;   // the program's only window; null once it is destroyed
extern GlContext* MainRC;    // the one GL context, current on the main thread
extern int32_t FrameCount;   // frames rendered since the last FPS tick

// Registers the window, runs StartShow and the message loop until QuitRequested; returns
// the wParam of the last message retrieved.
intptr_t RunMainWindow();

// Start-up, in its fixed order: music, random seed, cursor, context, fonts, render targets,
// display lists, the half-second pause, the timers and the clock.
void StartShow();

// Display mode, pixel format, context and the fixed GL state every scene starts from.
void SetupContext(Window* window);

intptr_t MainWndProc(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// The clock smoothing: halfway from the previous value to the raw milliseconds since the
// start, in unsigned 32-bit arithmetic, so timer jitter never makes the scenes jump.
inline uint32_t SmoothElapsed(uint32_t prevElapsed, uint32_t rawSinceStart) {
  return (prevElapsed + rawSinceStart) >> 1;
}

// One frame's clock update from the tick count now: Elapsed, SpinAngle and ShowTime.
void AdvanceClock(uint32_t ticksNow);

}  // namespace engine

// The program's spine: window and GL context with their failure messages, global GL state,
// the polling loop, the window procedure with the tick clock, and the three loading frames.
#pragma once
#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdint>

#include "platform/window.h"

namespace quindar {

// The display mode the show asks for, and the show timer.
constexpr int32_t ScreenWidth = 1024;
constexpr int32_t ScreenHeight = 768;
constexpr int32_t ScreenColorBits = 32;
constexpr uintptr_t ShowTimerId = 2;
constexpr uint32_t ShowTimerPeriodMs = 20;

extern Window* WindowHandle;     // the demo window; null when there is none
extern GlContext* RenderContext; // the one rendering context
// By virtual-key code, from key-down to key-up. Inside the namespace it hides the platform's
// down-arrow code of the same name, which is ::KeyDown here.
extern bool KeyDown[256];
extern uint8_t LoadProgress;     // the loading bar's percentage: 0, each stage's, 100 when done
extern int64_t ShowTicks;        // timer messages since the music started
extern GLUquadric* Quadric;      // filled, smooth normals, no texture coordinates; never freed

// The whole run: open, loop, close. Returns the wParam of the last message taken.
int32_t RunDemo();

// Window, context, first viewport and GL state; false (after cleaning up) on failure, with
// the failure's message shown.
bool OpenDemoWindow(int32_t width, int32_t height, bool fullscreen, int32_t colorBits);

// Undoes what OpenDemoWindow did, reporting what fails and going on, and releases the music.
void CloseDemoWindow(bool fullscreen);

// Viewport and the 70-degree perspective; model-view is the current matrix afterwards.
void ResizeView(int32_t width, int32_t height);

// Global GL state, the clock and loading marker at 0, the seed, the font and the quadric.
void SetupGL();

intptr_t DemoWindowProc(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// One frame into the back buffer: a loading stage with the progress bar, or the show.
void DrawFrame();

// The program's one pseudo-random generator, seeded once from the time of day.
void SeedRandom(uint32_t seed);
int32_t Random(int32_t n);  // uniform in [0, n)

}  // namespace quindar

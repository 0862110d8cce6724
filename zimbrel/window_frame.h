// The window frame of the show: one window on an 800 x 600 full-screen mode or a captioned
// window in its place, the GL context, the message pump, the second clock and the blend modes.
#pragma once
#include <cstdint>

#include "platform/messages.h"
#include "platform/window.h"

namespace zimbrel {

// Everything the frame owns, one instance for the whole run (Demo).
struct DemoFrame {
  bool EscapeHeld;          // true from Esc's key-down to its key-up
  Message Msg;              // the one message a frame step takes
  const char* Caption;      // "Zimbrel"
  int32_t Width, Height;    // drawable size: the mode's 800 x 600, then what MessageSize says
  int32_t ColorBits;        // 32
  bool FullScreen;          // asked for; cleared when the display refuses the mode
  ::Window* Window;         // null when none
  GlContext* RC;            // null when none
  int32_t AspectWidth, AspectHeight;  // 800 x 600: the projection keeps 4:3 whatever the window
  bool Running;             // the frame loop runs while this is true
  float LastTime;           // clock reading of the previous frame, seconds
  float FrameTime;          // seconds between the last two frames
  float SecondAccum;        // frame times summed since Seconds last advanced
  int32_t Seconds;          // the timeline counter
};

extern DemoFrame Demo;

// How a drawing meets what is already in the picture.
enum BlendMode : int32_t {
  BlendTransparent = 1,  // source alpha over the picture: the fade quad
  BlendAdditive = 2,     // adds light: the normal mode of every scene
  BlendMultiply = 3,     // darkens what is there: the glitch mode
};

// Performance counter over its frequency, in seconds, as a 32-bit float.
float NowSeconds();

// Queues the quit message that ends the frame loop.
void PostQuit(DemoFrame* frame);

// Viewport over the drawable; a fixed 4:3 orthographic view, x from -4/3 to 4/3 and y from
// -1 at the top to 1 at the bottom (y points down the screen); depth testing off.
void SetOrthoView(DemoFrame* frame);

// Asks the display for Width x Height x ColorBits. True when it is in force.
bool EnterFullScreen(DemoFrame* frame);

// Window, context and view. True on success; on failure what it made is undone.
bool CreateFrameWindow(DemoFrame* frame);

// Context and window go, the display mode returns, the cursor shows again.
void DestroyFrameWindow(DemoFrame* frame);

intptr_t FrameWndProc(::Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Window and clock; seeds the generator and hides the cursor. 0 on success, -1 on failure.
int32_t FrameInit(DemoFrame* frame);

void FrameDone(DemoFrame* frame);

// Handles one message and returns true, or, with none waiting, advances the clock and
// returns false: a frame is to be drawn.
bool FrameStep(DemoFrame* frame);

void FrameSwap(DemoFrame* frame);

// Enables blending with the mode's function; it stays until the next call.
void SetBlendMode(BlendMode mode);

}  // namespace zimbrel

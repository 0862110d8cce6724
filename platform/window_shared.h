// What both window backends (window_sdl.cpp, window_web.cpp) keep and do alike: the program's
// side of a window, the full-screen mode in force, the size the program sees and how it hears of it.
#pragma once
#include "platform/window.h"

// The program's side of a window, the same in every backend: each backend's Window record
// extends it with the window system's side.
struct WindowCore {
  WindowProc proc;
  void* userData;
  int clientWidth;   // the client size asked for, or the one the window system gave since
  int clientHeight;
  bool destroying;   // WindowDestroy is under way: the window takes no second one
  GlContext* context;
};

// The full-screen mode in force, the same for every window (DisplaySetMode).
struct FullScreenMode {
  bool active;
  int width;
  int height;
};
extern FullScreenMode fullScreenMode;

// Each backend's own:
// the program's side of a window that exists, or null for one destroyed or never made, so
// that every call taking a window ignores a stale one;
WindowCore* LiveWindow(const Window* window);
// fits the screen to the size the program sees and tells it of that size (TellSize);
void ReportSize(Window* window, bool send);
// frees a context with what the platform made for it, leaving none current.
void ReleaseContext(GlContext* context);

// The program's side of a window made from the description: zero sizes are 640 x 480.
WindowCore WindowCoreFor(const WindowDesc& desc);

// The size the program sees: the full-screen mode's while one is in force, else the client's.
void ScreenSize(const WindowCore& window, int* width, int* height);

// Tells the program of the size it sees in MessageSize: sent at once, or posted.
void TellSize(Window* window, bool send);

// Whether a full-screen mode can be asked for at all: a size MessageSize can carry, 16, 24 or
// 32 bits, and not a virtual run set to refuse display modes.
bool DisplayModeAcceptable(int width, int height, int bits);

// Tells a window just made of itself (MessageCreate with the description's createParam) and of
// its size; the window, or null when its procedure destroyed it meanwhile.
Window* AnnounceWindow(Window* window, const WindowDesc& desc);

// Marks a live window as being destroyed, sends it MessageDestroy and frees its context and
// its queued messages; false when it is gone or going already. The backend then frees the rest.
bool BeginWindowDestroy(Window* window);

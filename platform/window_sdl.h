// What the SDL window backend's files share: the window and context records, the backend's
// state and the steps one of its files asks of another. Platform files only.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/gl_layer.h"
#include "platform/screen.h"
#include "platform/window.h"
#include "platform/window_shared.h"

struct GlContext {
  SDL_GLContext gl;
  Window* window;
  Screen screen;
  int swapInterval;  // what was last asked of the driver: 1 vsync, 0 none
  bool vsync;        // the driver paces swaps itself
  FixedContext* fixed;  // the ES build's fixed-function layer context; null on desktop GL
};

struct Window : WindowCore {
  SDL_Window* sdl;
  int outerWidth;   // the outer size asked for, 0 when the client size was asked for
  int outerHeight;
  bool borderless;
};

struct WindowBackend {
  bool videoReady = false;
  std::vector<Window*> windows;
  int cursorCounter = 0;
  bool loggedRenderer = false;
  int framebufferSupport = -1;  // -1 not yet probed, 0 missing, 1 present
  int64_t nextSwapNs = 0;  // where the driver gives no vsync, the earliest next swap
  bool offscreen = false;  // the video driver draws nowhere visible
  DisplayChoice choice{};
};

extern WindowBackend windowBackend;

// Whether the window exists: every call taking a window checks it, so a stale one is ignored.
bool IsLive(const Window* window);

// Asks the driver for vsync (1) or none (0) on the current context, once per change.
void SetSwapInterval(GlContext* context, int interval);

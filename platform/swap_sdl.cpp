// Swaps a window's frame onto the display: the screen scaled into the window, vsync where the
// driver gives it, else swaps paced to 60 a second; in virtual mode, one frame of the clock.
#include <SDL.h>
#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/gl_check.h"
#include "platform/internal.h"
#include "platform/virtual.h"
#include "platform/window_sdl.h"

namespace {

constexpr int64_t PacedFrameNs = 1000000000 / 60;

bool SoftwareRenderer(const char* renderer) {
  return renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe") ||
                      std::strstr(renderer, "Software"));
}

// Where the driver gives no vsync, swaps are held to 60 a second so a show does not spin.
void PaceSwap() {
  const int64_t now = ClockNowNs();
  int64_t& next = windowBackend.nextSwapNs;
  if (now < next) std::this_thread::sleep_for(std::chrono::nanoseconds(next - now));
  next = std::max(next, now) + PacedFrameNs;
}

}  // namespace

void SetSwapInterval(GlContext* context, int interval) {
  if (context->swapInterval == interval) return;
  context->swapInterval = interval;
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  context->vsync = interval == 1 && SDL_GL_SetSwapInterval(1) == 0 && !SoftwareRenderer(renderer);
  if (interval == 0) SDL_GL_SetSwapInterval(0);
}

void WindowSwap(Window* window) {
  if (!IsLive(window) || !window->context) return;
  GlContext* context = window->context;
  GlCheckFrame();
  int width, height;
  // With the offscreen driver nobody can see the window, so virtual runs skip the copy;
  // the screen keeps the frame all the same, which is what captures read.
  if (!(VirtualModeOn() && windowBackend.offscreen)) {
    SDL_GL_GetDrawableSize(window->sdl, &width, &height);
    ScreenPresent(context->screen, width, height);
    SDL_GL_SwapWindow(window->sdl);
    ScreenBind(context->screen);
  }
  SetSwapInterval(context, VirtualModeOn() ? 0 : 1);
  if (VirtualModeOn()) {
    ScreenSize(*window, &width, &height);
    VirtualAfterSwap(window, width, height);
  } else if (!context->vsync) {
    PaceSwap();
  }
}

// platformbench: times the platform's per-frame work at a show's screen size: presenting
// (virtual swaps), PNG captures, building font lists, and the rate of real, paced swaps.
#include <GL/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/platform.h"

namespace {

using WallClock = std::chrono::steady_clock;

double MsSince(WallClock::time_point start) {
  return std::chrono::duration<double, std::milli>(WallClock::now() - start).count();
}

// Returns null when either the window or the GL context fails. The context is made current, so the
// GL calls that follow draw into this window.
Window* OpenScreen(int width, int height) {
  WindowDesc desc{};
  desc.caption = "platformbench";
  desc.width = width;
  desc.height = height;
  desc.visible = true;
  Window* window = WindowCreate(desc);
  GlContext* context = window ? ContextCreate(window, PixelFormatDesc{}) : nullptr;
  if (!context || !ContextMakeCurrent(window, context)) return nullptr;
  return window;
}

void DrawSomething(int frame) {
  // The red channel steps with the frame number mod 256, so each frame's clear differs from the
  // last.
  glClearColor((frame % 256) / 255.0f, 0.2f, 0.4f, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void BenchVirtualSwaps(Window* window, int frames) {
  const auto start = WallClock::now();
  for (int i = 0; i < frames; ++i) {
    DrawSomething(i);
    WindowSwap(window);
    glFinish();  // the driver defers work; a frame is done only once it has run
  }
  std::printf("virtual frame (clear, swap, finish): %.3f ms a frame over %d frames\n", MsSince(start) / frames, frames);
}

void BenchCaptures(Window* window, int count) {
  const std::string path = "/tmp/platformbench.png";
  const auto start = WallClock::now();
  // Every capture overwrites the same file, which is removed once timing ends.
  for (int i = 0; i < count; ++i) ScreenSavePng(window, path.c_str());
  std::printf("PNG capture: %.2f ms each over %d\n", MsSince(start) / count, count);
  std::remove(path.c_str());
}

void BenchFontLists() {
  // The 224 lists start at character 32 and cover codes 32 to 255. They are deleted after timing.
  const GLuint base = glGenLists(224);
  const auto start = WallClock::now();
  FontBuildLists(FontDesc{"Arial", 32, 16, 700, false}, 32, 224, base);
  std::printf("font lists, 224 glyphs of Arial 32x16 bold: %.1f ms\n", MsSince(start));
  glDeleteLists(base, 224);
}

void BenchRealSwaps(Window* window, int frames) {
  const auto start = WallClock::now();
  for (int i = 0; i < frames; ++i) {
    DrawSomething(i);
    WindowSwap(window);
    // Pending messages are handled each frame. The rate is frames over elapsed seconds: for
    // example, 120 frames in 2000 ms give 60 a second.
    Message message;
    while (MessagePeek(&message)) MessageDispatch(message);
  }
  std::printf("real swaps (paced): %.1f per second over %d frames\n", frames * 1000.0 / MsSince(start), frames);
}

}  // namespace

int main(int argc, char** argv) {
  // The screen defaults to 1024x768, and a non-numeric argument gives 0 through atoi.
  const int width = argc > 1 ? std::atoi(argv[1]) : 1024;
  const int height = argc > 2 ? std::atoi(argv[2]) : 768;
  // Virtual mode must be on before the window opens and for the first three benches. It is turned
  // off only before the real swaps, so that pacing applies to them alone.
  VirtualModeEnable(VirtualSettings{});
  Window* window = OpenScreen(width, height);
  if (!window) {
    std::fprintf(stderr, "platformbench: no window or GL context\n");
    return 1;
  }
  std::printf("screen %dx%d\n", width, height);
  BenchVirtualSwaps(window, 300);
  BenchCaptures(window, 10);
  BenchFontLists();
  VirtualModeDisable();
  BenchRealSwaps(window, 120);
  WindowDestroy(window);
  return 0;
}

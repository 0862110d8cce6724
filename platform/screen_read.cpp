// Reads back a window's screen, the frame as last drawn: as RGBA for pictures and PNG files,
// or as GL keeps it for recording every frame without a copy.
#include <vector>

#include "platform/png.h"
#include "platform/screen.h"
#include "platform/window_sdl.h"

bool ScreenRead(Window* window, std::vector<uint8_t>* rgba, int* width, int* height) {
  if (!IsLive(window) || !window->context) return false;
  const Screen& screen = window->context->screen;
  *width = screen.width;
  *height = screen.height;
  return ScreenReadPixels(screen, rgba);
}

bool ScreenReadBottomUp(Window* window, uint8_t* pixels, size_t size) {
  if (!IsLive(window) || !window->context) return false;
  const Screen& screen = window->context->screen;
  if (size != static_cast<size_t>(screen.width) * screen.height * 4) return false;
  return ScreenReadBgraBottomUp(screen, pixels);
}

bool ScreenSavePng(Window* window, const char* path) {
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  return ScreenRead(window, &rgba, &width, &height) && PngWriteRgb(path, rgba.data(), width, height);
}

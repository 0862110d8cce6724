// The message box: SDL's where a display exists, otherwise a line on standard error,
// so a program started with no display (or in virtual mode) never hangs on a box.
#include "platform/message_box.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/font.h"
#include "platform/virtual.h"

namespace {

bool DisplayAvailable() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) return false;
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

uint32_t BoxFlags(MessageBoxIcon icon) {
  switch (icon) {
    case MessageBoxError: return SDL_MESSAGEBOX_ERROR;
    case MessageBoxWarning: return SDL_MESSAGEBOX_WARNING;
    default: return SDL_MESSAGEBOX_INFORMATION;
  }
}

}  // namespace

void MessageBoxShow(const char* caption, const char* text, MessageBoxIcon icon) {
  const std::string title = Cp1251ToUtf8(caption ? caption : "");
  const std::string message = Cp1251ToUtf8(text ? text : "");
  if (!VirtualModeOn() && DisplayAvailable() &&
      SDL_ShowSimpleMessageBox(BoxFlags(icon), title.c_str(), message.c_str(), nullptr) == 0) {
    return;
  }
  std::fprintf(stderr, "%s: %s\n", title.c_str(), message.c_str());
}

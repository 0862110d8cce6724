// Window-system events become the program's messages: keys with their virtual-key codes,
// the close button, size changes, and Alt+Enter kept for the platform's own switch.
#include <SDL.h>

#include "platform/internal.h"
#include "platform/messages.h"
#include "platform/window_sdl.h"

namespace {

uintptr_t VirtualKeyOf(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
  if (key >= SDLK_F1 && key <= SDLK_F12) return KeyF1 + (key - SDLK_F1);
  switch (key) {
    case SDLK_ESCAPE: return KeyEscape;
    case SDLK_RETURN: case SDLK_KP_ENTER: return KeyReturn;
    case SDLK_SPACE: return KeySpace;
    case SDLK_BACKSPACE: return KeyBack;
    case SDLK_TAB: return KeyTab;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return KeyShift;
    case SDLK_LCTRL: case SDLK_RCTRL: return KeyControl;
    case SDLK_LALT: case SDLK_RALT: return KeyAlt;
    case SDLK_PAUSE: return KeyPause;
    case SDLK_PAGEUP: return KeyPageUp;
    case SDLK_PAGEDOWN: return KeyPageDown;
    case SDLK_END: return KeyEnd;
    case SDLK_HOME: return KeyHome;
    case SDLK_LEFT: return KeyLeft;
    case SDLK_UP: return KeyUp;
    case SDLK_RIGHT: return KeyRight;
    case SDLK_DOWN: return KeyDown;
    case SDLK_INSERT: return KeyInsert;
    case SDLK_DELETE: return KeyDelete;
    default: return 0;
  }
}

// Events name their window by SDL's id; one from a window that is not ours (gone, or never
// made here) is dropped rather than handed to another window.
Window* WindowOfId(uint32_t id) {
  SDL_Window* sdl = SDL_GetWindowFromID(id);
  if (!sdl) return nullptr;
  for (Window* window : windowBackend.windows) {
    if (window->sdl == sdl) return window;
  }
  return nullptr;
}

// A key names the window with the keyboard focus, or none (id 0) where the window system never
// gave any, as on an X display without a window manager: such keys go to the program's first
// window, so Esc still ends a show there. A key naming a window not ours is dropped.
Window* KeyWindow(uint32_t id) {
  if (id == 0) return windowBackend.windows.empty() ? nullptr : windowBackend.windows.front();
  return WindowOfId(id);
}

void HandleWindowEvent(const SDL_WindowEvent& event) {
  Window* window = WindowOfId(event.windowID);
  if (!window) return;
  if (event.event == SDL_WINDOWEVENT_CLOSE) {
    MessagePost(window, MessageClose, 0, 0);
  } else if (event.event == SDL_WINDOWEVENT_SIZE_CHANGED && !fullScreenMode.active) {
    if (event.data1 == window->clientWidth && event.data2 == window->clientHeight) return;
    window->clientWidth = event.data1;
    window->clientHeight = event.data2;
    ReportSize(window, false);
  }
}

bool IsAltEnter(const SDL_KeyboardEvent& key) {
  const SDL_Keycode sym = key.keysym.sym;
  return (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT) != 0;
}

void HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      // An interrupt or the session ending: every window is asked to close.
      for (Window* window : windowBackend.windows) MessagePost(window, MessageClose, 0, 0);
      if (windowBackend.windows.empty()) MessagePostQuit(0);
      break;
    case SDL_WINDOWEVENT:
      HandleWindowEvent(event.window);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Alt+Enter belongs to the platform, as the system's own switch would: the program
      // never sees it, so no show mistakes it for one of its keys.
      if (IsAltEnter(event.key)) {
        if (event.type == SDL_KEYDOWN && !event.key.repeat) DisplaySwitchWindowed();
        break;
      }
      if (uintptr_t key = VirtualKeyOf(event.key.keysym.sym)) {
        if (Window* window = KeyWindow(event.key.windowID)) {
          MessagePost(window, event.type == SDL_KEYDOWN ? MessageKeyDown : MessageKeyUp, key, 0);
        }
      }
      break;
    default:
      break;
  }
}

}  // namespace

void WindowPumpEvents() {
  if (!windowBackend.videoReady) return;
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
}

// The window backend on SDL2: windows, full-screen modes on the desktop's own resolution,
// GL contexts with their screens, swap and pacing, the cursor and the window-system events.
#include <SDL.h>
#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/gl_check.h"
#include "platform/font.h"
#include "platform/internal.h"
#include "platform/messages.h"
#include "platform/png.h"
#include "platform/screen.h"
#include "platform/virtual.h"
#include "platform/window.h"

struct GlContext {
  SDL_GLContext gl;
  Window* window;
  Screen screen;
  int swapInterval;  // what was last asked of the driver: 1 vsync, 0 none
  bool vsync;        // the driver paces swaps itself
};

struct Window {
  SDL_Window* sdl;
  WindowProc proc;
  void* userData;
  int clientWidth;
  int clientHeight;
  int outerWidth;   // the outer size asked for, 0 when the client size was asked for
  int outerHeight;
  bool borderless;
  bool destroying;
  GlContext* context;
};

namespace {

constexpr int64_t PacedFrameNs = 1000000000 / 60;

struct FullScreenMode {
  bool active;
  int width;
  int height;
};

struct Backend {
  bool videoReady = false;
  std::vector<Window*> windows;
  FullScreenMode mode{};
  int cursorCounter = 0;
  bool loggedRenderer = false;
  int framebufferSupport = -1;  // -1 not yet probed, 0 missing, 1 present
  int64_t nextSwapNs = 0;
  bool offscreen = false;  // the video driver draws nowhere visible
  DisplayChoice choice{};
};

Backend backend;

bool IsLive(const Window* window) {
  return window && std::find(backend.windows.begin(), backend.windows.end(), window) != backend.windows.end();
}

bool EnsureVideo() {
  if (backend.videoReady) return true;
  // Interrupt and terminate keep their usual effect: a stuck program can always be stopped.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  bool initialised = false;
  {
    QuietStandardError quiet;
    initialised = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  }
  if (!initialised) {
    std::fprintf(stderr, "platform: no video: %s\n", SDL_GetError());
    return false;
  }
  backend.videoReady = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  backend.offscreen = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
  // Loaded once for the whole process: SDL would otherwise load and unload the GL driver
  // with every window, and the driver keeps per-load allocations it never frees.
  SDL_GL_LoadLibrary(nullptr);
  SDL_ShowCursor(backend.cursorCounter >= 0 ? SDL_ENABLE : SDL_DISABLE);
  return true;
}

void ScreenSize(const Window* window, int* width, int* height) {
  *width = backend.mode.active ? backend.mode.width : window->clientWidth;
  *height = backend.mode.active ? backend.mode.height : window->clientHeight;
}

intptr_t PackSize(int width, int height) { return (width & 0xFFFF) | ((height & 0xFFFF) << 16); }

// Brings the screen to the size the program sees, when the window's context is current.
void FitScreen(Window* window) {
  GlContext* context = window->context;
  if (!context || SDL_GL_GetCurrentContext() != context->gl) return;
  int width, height;
  ScreenSize(window, &width, &height);
  ScreenResize(&context->screen, width, height);
}

// The program hears of every change of the size it sees, as on creation.
void ReportSize(Window* window, bool send) {
  int width, height;
  ScreenSize(window, &width, &height);
  FitScreen(window);
  if (send) {
    MessageSend(window, MessageSize, SizeRestored, PackSize(width, height));
  } else {
    MessagePost(window, MessageSize, SizeRestored, PackSize(width, height));
  }
}

bool SoftwareRenderer(const char* renderer) {
  return renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe") ||
                      std::strstr(renderer, "Software"));
}

void* LoadGlFunction(const char* name) { return SDL_GL_GetProcAddress(name); }

// Framebuffer objects of the current context: the extension (core since GL 3.0) and its entry points.
bool ContextOffersFramebufferObjects() {
  return SDL_GL_ExtensionSupported("GL_ARB_framebuffer_object") && ScreenLoadFunctions(LoadGlFunction);
}

// Learns once whether contexts here offer framebuffer objects, with a hidden probe window
// when no context exists yet; the current context is left as it was.
bool FramebufferObjectsAvailable() {
  if (backend.framebufferSupport >= 0) return backend.framebufferSupport == 1;
  SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
  SDL_GLContext previousContext = SDL_GL_GetCurrentContext();
  SDL_Window* probe = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  bool available = false;
  if (probe) {
    if (SDL_GLContext gl = SDL_GL_CreateContext(probe)) {
      available = ContextOffersFramebufferObjects();
      SDL_GL_DeleteContext(gl);
    }
    SDL_DestroyWindow(probe);
  }
  if (previousContext) SDL_GL_MakeCurrent(previousWindow, previousContext);
  backend.framebufferSupport = available ? 1 : 0;
  return available;
}

void LogRendererOnce() {
  if (backend.loggedRenderer || !VerboseOn()) return;
  backend.loggedRenderer = true;
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  std::fprintf(stderr, "platform: GL_RENDERER %s, GL_VERSION %s\n", renderer ? renderer : "?", version ? version : "?");
}

void SetSwapInterval(GlContext* context, int interval) {
  if (context->swapInterval == interval) return;
  context->swapInterval = interval;
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  context->vsync = interval == 1 && SDL_GL_SetSwapInterval(1) == 0 && !SoftwareRenderer(renderer);
  if (interval == 0) SDL_GL_SetSwapInterval(0);
}

// Where the driver gives no vsync, swaps are held to 60 a second so a show does not spin.
void PaceSwap() {
  const int64_t now = ClockNowNs();
  if (now < backend.nextSwapNs) std::this_thread::sleep_for(std::chrono::nanoseconds(backend.nextSwapNs - now));
  backend.nextSwapNs = std::max(backend.nextSwapNs, now) + PacedFrameNs;
}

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

Window* WindowOfId(uint32_t id) {
  SDL_Window* sdl = SDL_GetWindowFromID(id);
  for (Window* window : backend.windows) {
    if (window->sdl == sdl) return window;
  }
  return backend.windows.empty() ? nullptr : backend.windows.front();
}

void HandleWindowEvent(const SDL_WindowEvent& event) {
  Window* window = WindowOfId(event.windowID);
  if (!window) return;
  if (event.event == SDL_WINDOWEVENT_CLOSE) {
    MessagePost(window, MessageClose, 0, 0);
  } else if (event.event == SDL_WINDOWEVENT_SIZE_CHANGED && !backend.mode.active) {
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
      for (Window* window : backend.windows) MessagePost(window, MessageClose, 0, 0);
      if (backend.windows.empty()) MessagePostQuit(0);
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
        if (Window* window = WindowOfId(event.key.windowID)) {
          MessagePost(window, event.type == SDL_KEYDOWN ? MessageKeyDown : MessageKeyUp, key, 0);
        }
      }
      break;
    default:
      break;
  }
}

// A window asked for by its outer size gives the caption and border their room out of it,
// once the window system reports them (some report them only after the window is shown).
// True when the client size changed.
bool ApplyOuterSize(Window* window) {
  if (window->outerWidth <= 0 || window->borderless || backend.mode.active) return false;
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window->sdl, &top, &left, &bottom, &right) != 0) return false;
  const int width = std::max(1, window->outerWidth - left - right);
  const int height = std::max(1, window->outerHeight - top - bottom);
  if (width == window->clientWidth && height == window->clientHeight) return false;
  window->clientWidth = width;
  window->clientHeight = height;
  SDL_SetWindowSize(window->sdl, width, height);
  return true;
}

int ChosenDisplay() {
  const int count = SDL_GetNumVideoDisplays();
  return backend.choice.display < count ? backend.choice.display : 0;
}

// Shows a window as the mode in force asks: covering its display, or captioned and resizable
// at the mode's size, centred on the display; the screen stays as it is either way.
void PresentMode(Window* window) {
  if (!backend.choice.windowed) {
    SDL_SetWindowFullscreen(window->sdl, SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  SDL_SetWindowFullscreen(window->sdl, 0);
  SDL_SetWindowBordered(window->sdl, SDL_TRUE);
  SDL_SetWindowResizable(window->sdl, SDL_TRUE);
  SDL_SetWindowSize(window->sdl, backend.mode.width, backend.mode.height);
  const int centred = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(ChosenDisplay()));
  SDL_SetWindowPosition(window->sdl, centred, centred);
}

void ReleaseContext(GlContext* context) {
  if (!context) return;
  if (context->window && IsLive(context->window)) {
    SDL_GL_MakeCurrent(context->window->sdl, context->gl);
    ScreenDestroy(&context->screen);
    context->window->context = nullptr;
  }
  SDL_GL_MakeCurrent(nullptr, nullptr);
  SDL_GL_DeleteContext(context->gl);
  delete context;
}

}  // namespace

void WindowPumpEvents() {
  if (!backend.videoReady) return;
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
}

Window* WindowCreate(const WindowDesc& desc) {
  if (!EnsureVideo()) return nullptr;
  const int width = desc.width > 0 ? desc.width : 640;
  const int height = desc.height > 0 ? desc.height : 480;
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  GlCheckRequestDebugContext();
  uint32_t flags = SDL_WINDOW_OPENGL | (desc.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
  const bool modeInWindow = backend.mode.active && backend.choice.windowed;
  if (desc.borderless && !modeInWindow) flags |= SDL_WINDOW_BORDERLESS;
  if (backend.mode.active && !modeInWindow) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
  if (modeInWindow) flags |= SDL_WINDOW_RESIZABLE;
  const int shownWidth = modeInWindow ? backend.mode.width : width;
  const int shownHeight = modeInWindow ? backend.mode.height : height;
  const std::string caption = Cp1251ToUtf8(desc.caption ? desc.caption : "");
  const int centred = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(ChosenDisplay()));
  SDL_Window* sdl = SDL_CreateWindow(caption.c_str(), centred, centred, shownWidth, shownHeight, flags);
  if (!sdl) {
    std::fprintf(stderr, "platform: cannot create a window: %s\n", SDL_GetError());
    return nullptr;
  }
  Window* window = new Window{sdl, desc.proc, nullptr, width, height, 0, 0, desc.borderless, false, nullptr};
  if (desc.outerSize) {
    window->outerWidth = width;
    window->outerHeight = height;
    ApplyOuterSize(window);
  }
  backend.windows.push_back(window);
  MessageSend(window, MessageCreate, 0, reinterpret_cast<intptr_t>(desc.createParam));
  if (IsLive(window)) ReportSize(window, true);
  return IsLive(window) ? window : nullptr;
}

void WindowDestroy(Window* window) {
  if (!IsLive(window) || window->destroying) return;
  window->destroying = true;
  MessageSend(window, MessageDestroy, 0, 0);
  if (window->context) {
    GlContext* context = window->context;
    ReleaseContext(context);
  }
  MessagesForgetWindow(window);
  SDL_DestroyWindow(window->sdl);
  std::erase(backend.windows, window);
  delete window;
}

void WindowShow(Window* window) {
  if (!IsLive(window)) return;
  SDL_ShowWindow(window->sdl);
  SDL_RaiseWindow(window->sdl);
  if (ApplyOuterSize(window)) ReportSize(window, false);
}

void WindowSetSize(Window* window, int width, int height) {
  if (!IsLive(window) || width <= 0 || height <= 0) return;
  window->outerWidth = window->outerHeight = 0;
  window->clientWidth = width;
  window->clientHeight = height;
  if (!backend.mode.active) SDL_SetWindowSize(window->sdl, width, height);
  ReportSize(window, true);
}

void WindowSetBorderless(Window* window, bool borderless) {
  if (!IsLive(window)) return;
  window->borderless = borderless;
  if (!backend.mode.active) SDL_SetWindowBordered(window->sdl, borderless ? SDL_FALSE : SDL_TRUE);
}

void WindowSetUserData(Window* window, void* data) {
  if (IsLive(window)) window->userData = data;
}

void* WindowUserData(Window* window) { return IsLive(window) ? window->userData : nullptr; }

void WindowSize(Window* window, int* width, int* height) {
  if (!IsLive(window)) {
    *width = *height = 0;
    return;
  }
  ScreenSize(window, width, height);
}

intptr_t MessageSend(Window* window, uint32_t type, uintptr_t wParam, intptr_t lParam) {
  if (!IsLive(window)) return 0;
  if (!window->proc) return DefaultWindowProc(window, type, wParam, lParam);
  return window->proc(window, type, wParam, lParam);
}

bool DisplaySetMode(int width, int height, int bits) {
  if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF) return false;
  if (bits != 16 && bits != 24 && bits != 32) return false;
  if (VirtualRefusesDisplayModes()) return false;
  if (!EnsureVideo() || SDL_GetNumVideoDisplays() < 1 || !FramebufferObjectsAvailable()) return false;
  for (Window* window : backend.windows) {
    if (!backend.choice.windowed && SDL_SetWindowFullscreen(window->sdl, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
      for (Window* undo : backend.windows) SDL_SetWindowFullscreen(undo->sdl, 0);
      return false;
    }
  }
  backend.mode = FullScreenMode{true, width, height};
  for (Window* window : backend.windows) {
    PresentMode(window);
    ReportSize(window, false);
  }
  return true;
}

void DisplayRestoreMode() {
  if (!backend.mode.active) return;
  backend.mode = FullScreenMode{};
  for (Window* window : backend.windows) {
    SDL_SetWindowFullscreen(window->sdl, 0);
    SDL_SetWindowResizable(window->sdl, SDL_FALSE);
    SDL_SetWindowBordered(window->sdl, window->borderless ? SDL_FALSE : SDL_TRUE);
    SDL_SetWindowSize(window->sdl, window->clientWidth, window->clientHeight);
    ReportSize(window, false);
  }
}

bool DisplayIsFullScreen() { return backend.mode.active; }

void DisplayChoose(const DisplayChoice& choice) { backend.choice = choice; }

int DisplayCount() { return EnsureVideo() ? std::max(0, SDL_GetNumVideoDisplays()) : 0; }

void DisplaySwitchWindowed() {
  if (!backend.mode.active) return;
  backend.choice.windowed = !backend.choice.windowed;
  for (Window* window : backend.windows) PresentMode(window);
}

bool DisplayShownInWindow() { return backend.choice.windowed; }

void WindowShownSize(Window* window, int* width, int* height) {
  *width = *height = 0;
  if (IsLive(window)) SDL_GetWindowSize(window->sdl, width, height);
}

void DisplayDesktopSize(int* width, int* height) {
  *width = *height = 0;
  if (backend.mode.active) {
    *width = backend.mode.width;
    *height = backend.mode.height;
    return;
  }
  SDL_DisplayMode desktop{};
  if (!EnsureVideo() || SDL_GetDesktopDisplayMode(ChosenDisplay(), &desktop) != 0) return;
  *width = desktop.w;
  *height = desktop.h;
}

GlContext* ContextCreate(Window* window, const PixelFormatDesc& format) {
  if (!IsLive(window)) return nullptr;
  if (window->context) ReleaseContext(window->context);
  SDL_GLContext gl = SDL_GL_CreateContext(window->sdl);
  if (!gl) {
    std::fprintf(stderr, "platform: cannot create a GL context: %s\n", SDL_GetError());
    return nullptr;
  }
  LogRendererOnce();
  GlCheckWatchContext();
  GlContext* context = new GlContext{gl, window, Screen{}, -1, false};
  window->context = context;
  int width, height;
  ScreenSize(window, &width, &height);
  const bool haveObjects = ContextOffersFramebufferObjects();
  backend.framebufferSupport = haveObjects ? 1 : 0;
  if (!haveObjects || !ScreenCreate(&context->screen, width, height, format.alphaBits > 0)) {
    // Without framebuffer objects the program draws straight into the window.
    if (VerboseOn()) std::fprintf(stderr, "platform: no framebuffer objects; drawing into the window itself\n");
  }
  // A fresh context's viewport and scissor box cover its drawable, which here is the screen.
  glViewport(0, 0, width, height);
  glScissor(0, 0, width, height);
  SetSwapInterval(context, VirtualModeOn() ? 0 : 1);
  return context;
}

bool ContextMakeCurrent(Window* window, GlContext* context) {
  if (!context) return SDL_GL_MakeCurrent(IsLive(window) ? window->sdl : nullptr, nullptr) == 0;
  if (!IsLive(window) || context->window != window) return false;
  if (SDL_GL_MakeCurrent(window->sdl, context->gl) != 0) return false;
  ScreenBind(context->screen);
  FitScreen(window);
  return true;
}

bool ContextDestroy(GlContext* context) {
  if (!context) return false;
  ReleaseContext(context);
  return true;
}

void WindowSwap(Window* window) {
  if (!IsLive(window) || !window->context) return;
  GlContext* context = window->context;
  GlCheckFrame();
  int width, height;
  // With the offscreen driver nobody can see the window, so virtual runs skip the copy;
  // the screen keeps the frame all the same, which is what captures read.
  if (!(VirtualModeOn() && backend.offscreen)) {
    SDL_GL_GetDrawableSize(window->sdl, &width, &height);
    ScreenPresent(context->screen, width, height);
    SDL_GL_SwapWindow(window->sdl);
    ScreenBind(context->screen);
  }
  SetSwapInterval(context, VirtualModeOn() ? 0 : 1);
  if (VirtualModeOn()) {
    ScreenSize(window, &width, &height);
    VirtualAfterSwap(window, width, height);
  } else if (!context->vsync) {
    PaceSwap();
  }
}

int CursorShow(bool show) {
  backend.cursorCounter += show ? 1 : -1;
  if (backend.videoReady) SDL_ShowCursor(backend.cursorCounter >= 0 ? SDL_ENABLE : SDL_DISABLE);
  return backend.cursorCounter;
}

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

// The window backend on SDL2: windows and their procedures, full-screen modes on the desktop's
// own resolution, GL contexts with their screens, and the cursor.
#include <SDL.h>
#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/font.h"
#include "platform/gl_check.h"
#include "platform/gl_layer.h"
#include "platform/internal.h"
#include "platform/messages.h"
#include "platform/screen.h"
#include "platform/virtual.h"
#include "platform/window_sdl.h"

WindowBackend windowBackend;

bool IsLive(const Window* window) {
  const std::vector<Window*>& windows = windowBackend.windows;
  return window && std::find(windows.begin(), windows.end(), window) != windows.end();
}

WindowCore* LiveWindow(const Window* window) {
  // Every window lives in the backend's list, which holds it as one it may change.
  return IsLive(window) ? const_cast<Window*>(window) : nullptr;
}

namespace {

bool EnsureVideo() {
  if (windowBackend.videoReady) return true;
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
  windowBackend.videoReady = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  windowBackend.offscreen = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
  // Loaded once for the whole process: SDL would otherwise load and unload the GL driver
  // with every window, and the driver keeps per-load allocations it never frees.
  RequestLayerContextProfile();
  SDL_GL_LoadLibrary(nullptr);
  SDL_ShowCursor(windowBackend.cursorCounter >= 0 ? SDL_ENABLE : SDL_DISABLE);
  return true;
}

// Brings the screen to the size the program sees, when the window's context is current.
void FitScreen(Window* window) {
  GlContext* context = window->context;
  if (!context || SDL_GL_GetCurrentContext() != context->gl) return;
  int width, height;
  ScreenSize(*window, &width, &height);
  ScreenResize(&context->screen, width, height);
}

void* LoadGlFunction(const char* name) { return SDL_GL_GetProcAddress(name); }

// Framebuffer objects of the current context: the extension (core since GL 3.0) and its entry points.
bool ContextOffersFramebufferObjects() {
  return (LayerHasCoreFramebuffers() || SDL_GL_ExtensionSupported("GL_ARB_framebuffer_object")) &&
         ScreenLoadFunctions(LoadGlFunction);
}

// Learns once whether contexts here offer framebuffer objects, with a hidden probe window
// when no context exists yet; the current context is left as it was.
bool FramebufferObjectsAvailable() {
  if (windowBackend.framebufferSupport >= 0) return windowBackend.framebufferSupport == 1;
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
  windowBackend.framebufferSupport = available ? 1 : 0;
  return available;
}

void LogRendererOnce() {
  if (windowBackend.loggedRenderer || !VerboseOn()) return;
  windowBackend.loggedRenderer = true;
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  std::fprintf(stderr, "platform: GL_RENDERER %s, GL_VERSION %s\n", renderer ? renderer : "?", version ? version : "?");
}

// A window asked for by its outer size gives the caption and border their room out of it,
// once the window system reports them (some report them only after the window is shown).
// True when the client size changed.
bool ApplyOuterSize(Window* window) {
  if (window->outerWidth <= 0 || window->borderless || fullScreenMode.active) return false;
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
  return windowBackend.choice.display < count ? windowBackend.choice.display : 0;
}

// Shows a window as the mode in force asks: covering its display, or captioned and resizable
// at the mode's size, centred on the display; the screen stays as it is either way.
void PresentMode(Window* window) {
  if (!windowBackend.choice.windowed) {
    SDL_SetWindowFullscreen(window->sdl, SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  SDL_SetWindowFullscreen(window->sdl, 0);
  SDL_SetWindowBordered(window->sdl, SDL_TRUE);
  SDL_SetWindowResizable(window->sdl, SDL_TRUE);
  SDL_SetWindowSize(window->sdl, fullScreenMode.width, fullScreenMode.height);
  const int centred = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(ChosenDisplay()));
  SDL_SetWindowPosition(window->sdl, centred, centred);
}

}  // namespace

void ReleaseContext(GlContext* context) {
  if (!context) return;
  if (context->window && IsLive(context->window)) {
    SDL_GL_MakeCurrent(context->window->sdl, context->gl);
    FixedGlMakeCurrent(context->fixed);
    ScreenDestroy(&context->screen);
    FixedGlDestroy(context->fixed);
    context->window->context = nullptr;
  }
  FixedGlMakeCurrent(nullptr);
  SDL_GL_MakeCurrent(nullptr, nullptr);
  SDL_GL_DeleteContext(context->gl);
  delete context;
}

// The program hears of every change of the size it sees, as on creation.
void ReportSize(Window* window, bool send) {
  FitScreen(window);
  TellSize(window, send);
}

Window* WindowCreate(const WindowDesc& desc) {
  if (!EnsureVideo()) return nullptr;
  const WindowCore core = WindowCoreFor(desc);
  const int width = core.clientWidth, height = core.clientHeight;
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  GlCheckRequestDebugContext();
  uint32_t flags = SDL_WINDOW_OPENGL | (desc.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
  const bool modeInWindow = fullScreenMode.active && windowBackend.choice.windowed;
  if (desc.borderless && !modeInWindow) flags |= SDL_WINDOW_BORDERLESS;
  if (fullScreenMode.active && !modeInWindow) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
  if (modeInWindow) flags |= SDL_WINDOW_RESIZABLE;
  const int shownWidth = modeInWindow ? fullScreenMode.width : width;
  const int shownHeight = modeInWindow ? fullScreenMode.height : height;
  const std::string caption = Cp1251ToUtf8(desc.caption ? desc.caption : "");
  const int centred = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(ChosenDisplay()));
  SDL_Window* sdl = SDL_CreateWindow(caption.c_str(), centred, centred, shownWidth, shownHeight, flags);
  if (!sdl) {
    std::fprintf(stderr, "platform: cannot create a window: %s\n", SDL_GetError());
    return nullptr;
  }
  Window* window = new Window{core, sdl, 0, 0, desc.borderless};
  if (desc.outerSize) {
    window->outerWidth = width;
    window->outerHeight = height;
    ApplyOuterSize(window);
  }
  windowBackend.windows.push_back(window);
  return AnnounceWindow(window, desc);
}

void WindowDestroy(Window* window) {
  if (!BeginWindowDestroy(window)) return;
  SDL_DestroyWindow(window->sdl);
  std::erase(windowBackend.windows, window);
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
  if (!fullScreenMode.active) SDL_SetWindowSize(window->sdl, width, height);
  ReportSize(window, true);
}

void WindowSetBorderless(Window* window, bool borderless) {
  if (!IsLive(window)) return;
  window->borderless = borderless;
  if (!fullScreenMode.active) SDL_SetWindowBordered(window->sdl, borderless ? SDL_FALSE : SDL_TRUE);
}

bool DisplaySetMode(int width, int height, int bits) {
  if (!DisplayModeAcceptable(width, height, bits)) return false;
  if (!EnsureVideo() || SDL_GetNumVideoDisplays() < 1 || !FramebufferObjectsAvailable()) return false;
  for (Window* window : windowBackend.windows) {
    if (!windowBackend.choice.windowed && SDL_SetWindowFullscreen(window->sdl, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
      for (Window* undo : windowBackend.windows) SDL_SetWindowFullscreen(undo->sdl, 0);
      return false;
    }
  }
  fullScreenMode = FullScreenMode{true, width, height};
  for (Window* window : windowBackend.windows) {
    PresentMode(window);
    ReportSize(window, false);
  }
  return true;
}

void DisplayRestoreMode() {
  if (!fullScreenMode.active) return;
  fullScreenMode = FullScreenMode{};
  for (Window* window : windowBackend.windows) {
    SDL_SetWindowFullscreen(window->sdl, 0);
    SDL_SetWindowResizable(window->sdl, SDL_FALSE);
    SDL_SetWindowBordered(window->sdl, window->borderless ? SDL_FALSE : SDL_TRUE);
    SDL_SetWindowSize(window->sdl, window->clientWidth, window->clientHeight);
    ReportSize(window, false);
  }
}

bool DisplayIsFullScreen() { return fullScreenMode.active; }

void DisplayChoose(const DisplayChoice& choice) { windowBackend.choice = choice; }

int DisplayCount() { return EnsureVideo() ? std::max(0, SDL_GetNumVideoDisplays()) : 0; }

void DisplaySwitchWindowed() {
  if (!fullScreenMode.active) return;
  windowBackend.choice.windowed = !windowBackend.choice.windowed;
  for (Window* window : windowBackend.windows) PresentMode(window);
}

bool DisplayShownInWindow() { return windowBackend.choice.windowed; }

void WindowShownSize(Window* window, int* width, int* height) {
  *width = *height = 0;
  if (IsLive(window)) SDL_GetWindowSize(window->sdl, width, height);
}

void DisplayDesktopSize(int* width, int* height) {
  *width = *height = 0;
  if (fullScreenMode.active) {
    *width = fullScreenMode.width;
    *height = fullScreenMode.height;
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
  // In the ES build every GL call from here on goes through the layer's context.
  FixedContext* fixed = FixedGlCreate(LoadGlFunction);
  LogRendererOnce();
  GlCheckWatchContext();
  GlContext* context = new GlContext{gl, window, Screen{}, -1, false, fixed};
  window->context = context;
  int width, height;
  ScreenSize(*window, &width, &height);
  const bool haveObjects = ContextOffersFramebufferObjects();
  windowBackend.framebufferSupport = haveObjects ? 1 : 0;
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
  FixedGlFlush();
  if (!context) {
    FixedGlMakeCurrent(nullptr);
    return SDL_GL_MakeCurrent(IsLive(window) ? window->sdl : nullptr, nullptr) == 0;
  }
  if (!IsLive(window) || context->window != window) return false;
  if (SDL_GL_MakeCurrent(window->sdl, context->gl) != 0) return false;
  FixedGlMakeCurrent(context->fixed);
  ScreenBind(context->screen);
  FitScreen(window);
  return true;
}

int CursorShow(bool show) {
  windowBackend.cursorCounter += show ? 1 : -1;
  if (windowBackend.videoReady) SDL_ShowCursor(windowBackend.cursorCounter >= 0 ? SDL_ENABLE : SDL_DISABLE);
  return windowBackend.cursorCounter;
}

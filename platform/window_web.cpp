// The window backend in a browser page: the one window is the page's canvas, drawn with WebGL 1
// through the fixed-function layer; keys come from the page, and a swap gives the page its turn.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <GL/gl.h>

#include <cstdio>
#include <string>

#include "fixedgl/fixedgl.h"
#include "platform/font.h"
#include "platform/internal.h"
#include "platform/message_box.h"
#include "platform/messages.h"
#include "platform/screen.h"
#include "platform/virtual.h"
#include "platform/window.h"
#include "platform/window_shared.h"

// The screen is the canvas itself: its drawing buffer has the size the program sees, the page
// scales it to fit with bars, and WebGL keeps its content from frame to frame when asked to, so
// there is no framebuffer of our own to present (WebGL 1 could not blit one anyway).
struct GlContext {
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl;
  Window* window;
  FixedContext* fixed;
};

// The page's window has nothing of its own beside the program's side: the canvas is the page's.
struct Window : WindowCore {};

namespace {

constexpr const char* Canvas = "#canvas";

// The longest the program keeps the page from its turn when it never swaps or sleeps, and how
// often a virtual run, which never waits for the display, lets the page draw what it made.
constexpr int64_t LongestTurnNs = 50 * 1000000LL;
constexpr int64_t VirtualTurnNs = 250 * 1000000LL;

struct Backend {
  Window* window = nullptr;  // a page has one canvas, so one window at a time
  int cursorCounter = 0;
  int64_t lastTurnNs = 0;  // real time the page last had its turn
};

Backend backend;

bool IsLive(const Window* window) { return window && window == backend.window; }

// clang-format off
// Keys reach the program as the page's keyCode, which is the virtual-key code the programs
// know. Alt+Enter is the page's own (full screen), as the desktop's window backend keeps it;
// so are Tab, which moves between the page's controls, and the keys pressed on one of them
// (Enter and Space work a button), all but Esc, which ends the show wherever the focus is.
EM_JS(void, WebListenForKeys, (), {
  if (Module.keyQueue) return;
  Module.keyQueue = [];
  const take = (down) => (event) => {
    if (event.altKey && event.keyCode === 13) return;
    if (event.keyCode === 9) return;
    const control = event.target && event.target.closest && event.target.closest("button, a, input");
    if (control && event.keyCode !== 27) return;
    Module.keyQueue.push(down ? event.keyCode : -event.keyCode);
    event.preventDefault();
  };
  Module.keyListeners = [take(true), take(false)];
  window.addEventListener("keydown", Module.keyListeners[0]);
  window.addEventListener("keyup", Module.keyListeners[1]);
});

EM_JS(void, WebStopListening, (), {
  if (!Module.keyQueue) return;
  window.removeEventListener("keydown", Module.keyListeners[0]);
  window.removeEventListener("keyup", Module.keyListeners[1]);
  Module.keyQueue = null;
});

// The next key: its code, negative for a release; 0 when none is waiting.
EM_JS(int, WebTakeKey, (), {
  return Module.keyQueue && Module.keyQueue.length ? Module.keyQueue.shift() : 0;
});

// Whether the page has asked to close the show since the last call, as a desktop window's close
// button does: Back in the browser, or the page's own button back to the list.
EM_JS(bool, WebTakeCloseRequest, (), {
  const asked = !!Module.closeRequested;
  Module.closeRequested = false;
  return asked;
});

// A context the program is done with is lost at once: the browser would keep it, and count it
// against its limit of live contexts, until its canvas is collected.
EM_JS(void, WebLoseContext, (EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle), {
  const context = GL.getContext(handle);
  const extension = context && context.GLctx.getExtension("WEBGL_lose_context");
  if (extension) extension.loseContext();
});

// Gives the page its turn until the display's next frame.
EM_JS(void, WebAwaitFrame, (), {
  Asyncify.handleSleep((wakeUp) => requestAnimationFrame(() => wakeUp()));
});

// The page counts the frames shown, for its figures: the first one's time, frames a second.
EM_JS(void, WebFramePresented, (), {
  if (!Module.framesPresented) Module.firstFrameTime = performance.now();
  Module.framesPresented = (Module.framesPresented || 0) + 1;
});

EM_JS(void, WebShowCursor, (bool shown), {
  const canvas = Module.canvas;
  if (canvas) canvas.style.cursor = shown ? "" : "none";
});

EM_JS(void, WebScreenSize, (int* width, int* height), {
  HEAP32[width >> 2] = screen.width;
  HEAP32[height >> 2] = screen.height;
});

EM_JS(void, WebShowMessage, (const char* caption, const char* text), {
  const message = { caption: UTF8ToString(caption), text: UTF8ToString(text) };
  if (Module.onMessage) Module.onMessage(message); else console.error(message.caption + ": " + message.text);
});
// clang-format on

void FitCanvas(Window* window) {
  int width, height;
  ScreenSize(*window, &width, &height);
  int shownWidth = 0, shownHeight = 0;
  emscripten_get_canvas_element_size(Canvas, &shownWidth, &shownHeight);
  if (shownWidth != width || shownHeight != height) emscripten_set_canvas_element_size(Canvas, width, height);
}

void* LoadGlFunction(const char* name) { return emscripten_webgl_get_proc_address(name); }

void TakeTurn() {
  backend.lastTurnNs = ClockRealNowNs();
  emscripten_sleep(0);
}

}  // namespace

// The program hears of every change of the size it sees, as on creation.
void ReportSize(Window* window, bool send) {
  FitCanvas(window);
  TellSize(window, send);
}

void ReleaseContext(GlContext* context) {
  if (!context) return;
  if (context->window && IsLive(context->window)) {
    emscripten_webgl_make_context_current(context->gl);
    FixedGlMakeCurrent(context->fixed);
    FixedGlDestroy(context->fixed);
    context->window->context = nullptr;
  }
  FixedGlMakeCurrent(nullptr);
  emscripten_webgl_make_context_current(0);
  WebLoseContext(context->gl);
  emscripten_webgl_destroy_context(context->gl);
  delete context;
}

WindowCore* LiveWindow(const Window* window) { return IsLive(window) ? backend.window : nullptr; }

Window* WindowCreate(const WindowDesc& desc) {
  if (backend.window) {
    std::fprintf(stderr, "platform: a page has one canvas, and a window already uses it\n");
    return nullptr;
  }
  Window* window = new Window{WindowCoreFor(desc)};
  backend.window = window;
  WebListenForKeys();
  PageHoldListen(true);
  return AnnounceWindow(window, desc);
}

void WindowDestroy(Window* window) {
  if (!BeginWindowDestroy(window)) return;
  WebStopListening();
  PageHoldListen(false);
  backend.window = nullptr;
  delete window;
}

void WindowShow(Window*) {}

void WindowSetSize(Window* window, int width, int height) {
  if (!IsLive(window) || width <= 0 || height <= 0) return;
  window->clientWidth = width;
  window->clientHeight = height;
  ReportSize(window, true);
}

void WindowSetBorderless(Window*, bool) {}

// The page's keys and its close requests become messages; a program that polls without ever
// swapping or sleeping still lets the page run now and then, by the real clock, which goes on
// while a hidden page holds the show's.
void WindowPumpEvents() {
  for (int key = WebTakeKey(); key != 0; key = WebTakeKey()) {
    if (backend.window) MessagePost(backend.window, key > 0 ? MessageKeyDown : MessageKeyUp, static_cast<uintptr_t>(key > 0 ? key : -key), 0);
  }
  if (WebTakeCloseRequest() && backend.window) MessagePost(backend.window, MessageClose, 0, 0);
  if (ClockRealNowNs() - backend.lastTurnNs > LongestTurnNs) TakeTurn();
}

// A mode is the canvas's drawing size; the page, not the program, decides how much of the
// browser's screen the canvas covers.
bool DisplaySetMode(int width, int height, int bits) {
  if (!DisplayModeAcceptable(width, height, bits)) return false;
  fullScreenMode = FullScreenMode{true, width, height};
  if (backend.window) ReportSize(backend.window, false);
  return true;
}

void DisplayRestoreMode() {
  if (!fullScreenMode.active) return;
  fullScreenMode = FullScreenMode{};
  if (backend.window) ReportSize(backend.window, false);
}

bool DisplayIsFullScreen() { return fullScreenMode.active; }

void DisplayChoose(const DisplayChoice&) {}

int DisplayCount() { return 1; }

void DisplaySwitchWindowed() {}

bool DisplayShownInWindow() { return false; }

void WindowShownSize(Window* window, int* width, int* height) {
  *width = *height = 0;
  double cssWidth = 0, cssHeight = 0;
  if (IsLive(window) && emscripten_get_element_css_size(Canvas, &cssWidth, &cssHeight) == EMSCRIPTEN_RESULT_SUCCESS) {
    *width = static_cast<int>(cssWidth);
    *height = static_cast<int>(cssHeight);
  }
}

void DisplayDesktopSize(int* width, int* height) {
  if (fullScreenMode.active) {
    *width = fullScreenMode.width;
    *height = fullScreenMode.height;
    return;
  }
  WebScreenSize(width, height);
}

GlContext* ContextCreate(Window* window, const PixelFormatDesc& format) {
  if (!IsLive(window)) return nullptr;
  if (window->context) ReleaseContext(window->context);
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  // Alpha always: a program that asked for none gets its alpha kept at one by the layer, which
  // reads and shows as no alpha does, and lets the browser copy the screen into a texture
  // directly (Engine and quindar do, each frame) rather than through a slow RGB conversion.
  attributes.alpha = true;
  attributes.depth = true;
  attributes.stencil = true;  // asked so that the depth buffer is the 24-bit one
  attributes.antialias = false;
  attributes.premultipliedAlpha = false;
  attributes.preserveDrawingBuffer = true;  // each frame is drawn over the last
  attributes.majorVersion = 1;
  attributes.minorVersion = 0;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = emscripten_webgl_create_context(Canvas, &attributes);
  if (gl <= 0) {
    std::fprintf(stderr, "platform: this browser offers no WebGL\n");
    return nullptr;
  }
  emscripten_webgl_make_context_current(gl);
  FixedContext* fixed = FixedGlCreate(LoadGlFunction);
  if (!fixed) {
    emscripten_webgl_destroy_context(gl);
    return nullptr;
  }
  if (format.alphaBits == 0) FixedGlKeepAlphaAtOne();
  GlContext* context = new GlContext{gl, window, fixed};
  window->context = context;
  int width, height;
  ScreenSize(*window, &width, &height);
  glViewport(0, 0, width, height);
  glScissor(0, 0, width, height);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glClearColor(0, 0, 0, 0);
  return context;
}

bool ContextMakeCurrent(Window* window, GlContext* context) {
  FixedGlFlush();
  if (!context) {
    FixedGlMakeCurrent(nullptr);
    return emscripten_webgl_make_context_current(0) == EMSCRIPTEN_RESULT_SUCCESS;
  }
  if (!IsLive(window) || context->window != window) return false;
  if (emscripten_webgl_make_context_current(context->gl) != EMSCRIPTEN_RESULT_SUCCESS) return false;
  FixedGlMakeCurrent(context->fixed);
  return true;
}

// The page shows the canvas when it gets its turn. A real run waits for the display's next
// frame, which paces it as vsync does; a virtual run steps its clock and goes straight on,
// letting the page draw now and then.
void WindowSwap(Window* window) {
  if (!IsLive(window) || !window->context) return;
  FixedGlFlush();
  WebFramePresented();
  if (VirtualModeOn()) {
    int width, height;
    ScreenSize(*window, &width, &height);
    VirtualAfterSwap(window, width, height);
    if (ClockRealNowNs() - backend.lastTurnNs > VirtualTurnNs) TakeTurn();
    return;
  }
  WebAwaitFrame();
  backend.lastTurnNs = ClockRealNowNs();
}

int CursorShow(bool show) {
  backend.cursorCounter += show ? 1 : -1;
  WebShowCursor(backend.cursorCounter >= 0);
  return backend.cursorCounter;
}

void MessageBoxShow(const char* caption, const char* text, MessageBoxIcon) {
  WebShowMessage(Cp1251ToUtf8(caption ? caption : "").c_str(), Cp1251ToUtf8(text ? text : "").c_str());
}

// Virtual mode's captures are files, which a page has none of; nothing else reads the screen back.
bool ScreenSavePng(Window*, const char*) { return false; }

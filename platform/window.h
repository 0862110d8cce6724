// The program's one window, its GL context and the screen it draws into.
// The screen is an offscreen framebuffer that swap presents scaled to fit, so display modes never touch the desktop.
#pragma once
#include <cstdint>

struct Window;     // opaque; made by WindowCreate, freed by WindowDestroy
struct GlContext;  // opaque; made by ContextCreate, freed by ContextDestroy

// Answer of the window procedure for one message (see messages.h).
using WindowProc = intptr_t (*)(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// What WindowCreate is asked for; zero means the default.
struct WindowDesc {
  const char* caption;       // title bar text, Windows-1251 bytes; null: empty
  int width;                 // client width in pixels; 0: 640
  int height;                // client height in pixels; 0: 480
  WindowProc proc;           // null: DefaultWindowProc for every message
  void* createParam;         // handed to the procedure as lParam of MessageCreate
  bool visible;              // shown at once; otherwise WindowShow shows it
  bool borderless;           // no caption or border (a popup window)
  bool outerSize;            // width and height are the outer size, caption and border
                             // included, and the client area gets what is left; where the
                             // window system reports no frame (offscreen) the client gets all
};

// Creates the window. The procedure receives MessageCreate (lParam = createParam), then
// MessageSize with the size the program sees, both before this returns. Null on failure.
// A full-screen mode set before (DisplaySetMode) makes it a desktop-sized borderless window.
// Main thread.
Window* WindowCreate(const WindowDesc& desc);

// Sends MessageDestroy to the procedure, kills the window's timers, drops its queued
// messages and frees it (with its context and screen). Main thread.
void WindowDestroy(Window* window);

// Shows the window and raises it. Main thread.
void WindowShow(Window* window);

// Sets the client size in pixels (ignored while full screen); MessageSize follows. Main thread.
void WindowSetSize(Window* window, int width, int height);

// Drops or restores the caption and border. Main thread.
void WindowSetBorderless(Window* window, bool borderless);

// The program's own pointer stored with the window (null until set). Main thread.
void WindowSetUserData(Window* window, void* data);
void* WindowUserData(Window* window);

// Size the program sees: the full-screen mode while one is set, otherwise the client area.
// This is also the size of the screen the program draws into. Main thread.
void WindowSize(Window* window, int* width, int* height);

// Asks for a full-screen display mode (width x height x bits). The desktop resolution never
// changes: windows go desktop-sized and borderless, and the program's screen gets exactly this
// size. Applies to the windows that exist and to those made later. False (and nothing changes)
// when it cannot be done: no display, no full-screen window, no framebuffer objects, bits
// other than 16, 24 or 32, or a virtual run set to refuse display modes. Main thread.
bool DisplaySetMode(int width, int height, int bits);

// Leaves full screen: windows return to their own client size. Main thread.
void DisplayRestoreMode();

// Whether a full-screen mode is in force. Main thread.
bool DisplayIsFullScreen();

// How a full-screen mode is shown, chosen once before the program's entry runs (zero: full
// screen on the first display). The program's screen keeps the mode's size either way, so a
// switch never touches its picture.
struct DisplayChoice {
  int display;    // the display full screen covers and a window opens on; 0 is the first
  bool windowed;  // a captioned, resizable window of the mode's size, the picture letterboxed
};

// Main thread, before any window exists.
void DisplayChoose(const DisplayChoice& choice);

// The number of displays; 0 where there is no display. Main thread.
int DisplayCount();

// Switches a full-screen mode in force between the whole display and a window, as Alt+Enter
// does; without a mode in force nothing changes. Main thread.
void DisplaySwitchWindowed();

// Whether the mode in force is shown in a window (or would be, once one is set). Main thread.
bool DisplayShownInWindow();

// Size of the window on the desktop in pixels: the display's size while it covers it. Main thread.
void WindowShownSize(Window* window, int* width, int* height);

// Size of the desktop as a program sees it: the full-screen mode's size while one is in
// force (as after a real mode switch), otherwise the real desktop resolution; 0 x 0 where
// there is no display. Main thread.
void DisplayDesktopSize(int* width, int* height);

// Pixel format the program asks for. A depth buffer is always present, also for depthBits 0.
struct PixelFormatDesc {
  int colorBits;  // 0: 32
  int depthBits;  // 0: a 24-bit depth buffer anyway
  int alphaBits;  // 0: no destination alpha (it reads as 1, as in the programs' own pixel
                  // formats, which ask for none); above 0: an 8-bit alpha channel
};

// Makes a double-buffered RGBA OpenGL context (compatibility profile, GL 1.1 calls work) for
// the window and its screen; with DEMOS_VERBOSE=1 it names GL_RENDERER and GL_VERSION once
// on standard error.
// Null on failure. Main thread.
GlContext* ContextCreate(Window* window, const PixelFormatDesc& format);

// Makes the context current on the calling thread with the window's screen bound as the
// framebuffer everything draws into and reads from; a null context releases the current one.
// False on failure. Main thread.
bool ContextMakeCurrent(Window* window, GlContext* context);

// Frees the context and its screen. False when it was null. Main thread.
bool ContextDestroy(GlContext* context);

// Presents the screen in the window, scaled to fit with its aspect kept (black bars), and
// keeps the screen's content for the next frame. Paced: vsync, or 60 per second where the
// driver offers none; in virtual mode never paced, the virtual clock steps one frame and the
// frame may be captured (virtual.h), and on the offscreen video driver, where no window can
// be seen, the copy into the window is skipped. Main thread, with the window's context current.
void WindowSwap(Window* window);

// Shows (true) or hides (false) the cursor with a display counter: the cursor is visible
// while the counter is 0 or more; it starts at 0. Returns the new counter. Main thread.
int CursorShow(bool show);

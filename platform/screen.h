// The screen a program draws into: an offscreen framebuffer with a depth buffer, presented
// into the window scaled to fit (the window backend owns one per context), and its read-back.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct Window;

struct Screen {
  uint32_t framebuffer;  // 0 when framebuffer objects are missing: drawing goes to the window
  uint32_t color;
  uint32_t depth;
  int width;
  int height;
  bool alpha;
};

// Loads the framebuffer-object entry points through the context's loader; false when the
// context offers none. With a context current.
bool ScreenLoadFunctions(void* (*loader)(const char* name));

// Makes the framebuffer (cleared to black) and binds it. False when it cannot be made.
bool ScreenCreate(Screen* screen, int width, int height, bool alpha);

// Changes the size, carrying the current picture over scaled; the new framebuffer is bound.
void ScreenResize(Screen* screen, int width, int height);

void ScreenDestroy(Screen* screen);

// Binds the screen as the framebuffer everything draws into and reads from.
void ScreenBind(const Screen& screen);

// Copies the screen into the window's framebuffer (windowWidth x windowHeight), scaled with
// its aspect kept and black bars around; leaves the window's framebuffer bound.
void ScreenPresent(const Screen& screen, int windowWidth, int windowHeight);

// The rectangle the screen fills in the window: x, y, width, height.
void ScreenFitRect(int screenWidth, int screenHeight, int windowWidth, int windowHeight, int rect[4]);

// Reads the screen as RGBA, top row first. False when nothing could be read.
bool ScreenReadPixels(const Screen& screen, std::vector<uint8_t>* rgba);

// Reads the screen as BGRA, bottom row first, into width * height * 4 bytes.
bool ScreenReadBgraBottomUp(const Screen& screen, uint8_t* pixels);

// A window's screen, read back by programs and tools.
// Saves the screen of the window (as last drawn) as an RGB PNG: the frame as seen, since
// alpha is never shown. False on failure. Main thread, with the window's context current;
// works in real mode too.
bool ScreenSavePng(Window* window, const char* path);

// Reads the screen into rgba (width * height * 4 bytes, top row first). Main thread, with
// the window's context current.
bool ScreenRead(Window* window, std::vector<uint8_t>* rgba, int* width, int* height);

// Reads the screen as GL keeps it, bottom row first, in B, G, R, A byte order, into pixels
// of size bytes (width * height * 4 of SwapInfo's size): the fast path for recording every
// frame, with no copy and nothing allocated. False when the sizes differ or nothing could be
// read. Main thread, with the window's context current.
bool ScreenReadBottomUp(Window* window, uint8_t* pixels, size_t size);

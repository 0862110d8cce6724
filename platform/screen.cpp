// The offscreen screen: a framebuffer object the size the program asked for, kept between
// frames (one program draws each frame over the last) and presented with black bars.
#include "platform/screen.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include "platform/gl_layer.h"

#include <algorithm>
#include <type_traits>

namespace {

// Framebuffer entry points that ScreenLoadFunctions fills in at run time. Every screen uses this
// one set, and ScreenCreate fails while genFramebuffers is still null.
struct FramebufferFunctions {
  PFNGLGENFRAMEBUFFERSPROC genFramebuffers;
  PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers;
  PFNGLBINDFRAMEBUFFERPROC bindFramebuffer;
  PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer;
  PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus;
  PFNGLGENRENDERBUFFERSPROC genRenderbuffers;
  PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers;
  PFNGLBINDRENDERBUFFERPROC bindRenderbuffer;
  PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage;
  PFNGLBLITFRAMEBUFFERPROC blitFramebuffer;
};

FramebufferFunctions fb{};

// State that a blit or a clear obeys and the program may have changed.
struct SavedState {
  GLboolean scissor;
  GLboolean colorMask[4];
  GLfloat clearColor[4];
};

// Clears and blits are limited by the scissor test and the colour mask, which the program may have
// set. This records both, together with the clear colour, and then turns them off so the whole
// buffer is written. RestoreState only re-enables the scissor when it was on, because this
// function turned it off.
SavedState SaveState() {
  SavedState s{};
  s.scissor = glIsEnabled(GL_SCISSOR_TEST);
  glGetBooleanv(GL_COLOR_WRITEMASK, s.colorMask);
  glGetFloatv(GL_COLOR_CLEAR_VALUE, s.clearColor);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  return s;
}

void RestoreState(const SavedState& s) {
  if (s.scissor) glEnable(GL_SCISSOR_TEST);
  glColorMask(s.colorMask[0], s.colorMask[1], s.colorMask[2], s.colorMask[3]);
  glClearColor(s.clearColor[0], s.clearColor[1], s.clearColor[2], s.clearColor[3]);
}

// Makes a colour buffer (RGBA8 when the screen wants alpha, RGB8 otherwise) and a combined
// depth-stencil buffer, and attaches them to a new framebuffer. On success that framebuffer is
// left bound, which ClearBound relies on. When the framebuffer is incomplete, everything is
// deleted, framebuffer 0 is bound, and *screen is left as it was.
bool MakeBuffers(Screen* screen, int width, int height) {
  GLuint framebuffer = 0;
  GLuint buffers[2] = {0, 0};
  fb.genFramebuffers(1, &framebuffer);
  fb.genRenderbuffers(2, buffers);
  fb.bindRenderbuffer(GL_RENDERBUFFER, buffers[0]);
  fb.renderbufferStorage(GL_RENDERBUFFER, screen->alpha ? GL_RGBA8 : GL_RGB8, width, height);
  fb.bindRenderbuffer(GL_RENDERBUFFER, buffers[1]);
  fb.renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  fb.bindRenderbuffer(GL_RENDERBUFFER, 0);
  fb.bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  fb.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers[0]);
  fb.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, buffers[1]);
  if (fb.checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    fb.bindFramebuffer(GL_FRAMEBUFFER, 0);
    fb.deleteFramebuffers(1, &framebuffer);
    fb.deleteRenderbuffers(2, buffers);
    return false;
  }
  screen->framebuffer = framebuffer;
  screen->color = buffers[0];
  screen->depth = buffers[1];
  screen->width = width;
  screen->height = height;
  return true;
}

// Clears whatever framebuffer is bound to opaque black, including depth and stencil, without
// disturbing the program's clear colour or masks.
void ClearBound() {
  const SavedState saved = SaveState();
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  RestoreState(saved);
}

}  // namespace

// Each name the loader returns is cast to the type of its slot. The result is true only when all
// ten functions were found.
bool ScreenLoadFunctions(void* (*loader)(const char* name)) {
  auto load = [&](auto& slot, const char* name) { slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(loader(name)); };
  load(fb.genFramebuffers, "glGenFramebuffers");
  load(fb.deleteFramebuffers, "glDeleteFramebuffers");
  load(fb.bindFramebuffer, "glBindFramebuffer");
  load(fb.framebufferRenderbuffer, "glFramebufferRenderbuffer");
  load(fb.checkFramebufferStatus, "glCheckFramebufferStatus");
  load(fb.genRenderbuffers, "glGenRenderbuffers");
  load(fb.deleteRenderbuffers, "glDeleteRenderbuffers");
  load(fb.bindRenderbuffer, "glBindRenderbuffer");
  load(fb.renderbufferStorage, "glRenderbufferStorage");
  load(fb.blitFramebuffer, "glBlitFramebuffer");
  return fb.genFramebuffers && fb.deleteFramebuffers && fb.bindFramebuffer && fb.framebufferRenderbuffer &&
         fb.checkFramebufferStatus && fb.genRenderbuffers && fb.deleteRenderbuffers && fb.bindRenderbuffer &&
         fb.renderbufferStorage && fb.blitFramebuffer;
}

bool ScreenCreate(Screen* screen, int width, int height, bool alpha) {
  *screen = Screen{};
  screen->alpha = alpha;
  // Sizes below 1 become 1, so a zero-sized request still gets a valid framebuffer.
  if (!fb.genFramebuffers || !MakeBuffers(screen, std::max(width, 1), std::max(height, 1))) return false;
  ClearBound();
  return true;
}

void ScreenResize(Screen* screen, int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (!screen->framebuffer || (width == screen->width && height == screen->height)) return;
  FixedGlFlush();
  // The old screen is kept so the program keeps drawing into it if the new buffers fail.
  // MakeBuffers leaves *screen unchanged then, but it binds 0, so the old framebuffer is bound
  // again.
  const Screen old = *screen;
  if (!MakeBuffers(screen, width, height)) {
    ScreenBind(old);
    return;
  }
  ClearBound();
  const SavedState saved = SaveState();
  fb.bindFramebuffer(GL_READ_FRAMEBUFFER, old.framebuffer);
  fb.bindFramebuffer(GL_DRAW_FRAMEBUFFER, screen->framebuffer);
  // The last frame is stretched onto the new size so a program that draws over its previous frame
  // carries on seamlessly. For example, going from 320x200 to 640x400 spreads each old pixel over
  // 2x2 new ones.
  fb.blitFramebuffer(0, 0, old.width, old.height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  RestoreState(saved);
  // A copy is destroyed because ScreenDestroy zeroes the framebuffer of what it is given.
  // Destroying also binds 0, which is why the new screen is bound again afterwards.
  Screen retired = old;
  ScreenDestroy(&retired);
  ScreenBind(*screen);
}

void ScreenDestroy(Screen* screen) {
  if (!screen->framebuffer) return;
  GLuint buffers[2] = {screen->color, screen->depth};
  fb.bindFramebuffer(GL_FRAMEBUFFER, 0);
  fb.deleteFramebuffers(1, &screen->framebuffer);
  fb.deleteRenderbuffers(2, buffers);
  screen->framebuffer = 0;
}

void ScreenBind(const Screen& screen) {
  FixedGlFlush();
  if (fb.bindFramebuffer) fb.bindFramebuffer(GL_FRAMEBUFFER, screen.framebuffer);
}

// The products go through int64_t so large sizes cannot overflow, and the max guards against
// dividing by zero. For example, a 320x200 screen in a 1920x1080 window first gives a height of
// 1920*200/320 = 1200, which is too tall. So the height becomes 1080 and the width 1080*320/200 =
// 1728, placed at (96, 0).
void ScreenFitRect(int screenWidth, int screenHeight, int windowWidth, int windowHeight, int rect[4]) {
  // The largest rectangle of the screen's aspect that fits, centred.
  int width = windowWidth;
  int height = static_cast<int>(static_cast<int64_t>(windowWidth) * screenHeight / std::max(screenWidth, 1));
  if (height > windowHeight) {
    height = windowHeight;
    width = static_cast<int>(static_cast<int64_t>(windowHeight) * screenWidth / std::max(screenHeight, 1));
  }
  rect[0] = (windowWidth - width) / 2;
  rect[1] = (windowHeight - height) / 2;
  rect[2] = width;
  rect[3] = height;
}

void ScreenPresent(const Screen& screen, int windowWidth, int windowHeight) {
  if (!screen.framebuffer) return;
  int rect[4];
  ScreenFitRect(screen.width, screen.height, windowWidth, windowHeight, rect);
  FixedGlFlush();
  const SavedState saved = SaveState();
  fb.bindFramebuffer(GL_FRAMEBUFFER, 0);
  glClearColor(0, 0, 0, 1);
  // The whole window is cleared first, so the bars around the fitted rectangle are black.
  glClear(GL_COLOR_BUFFER_BIT);
  fb.bindFramebuffer(GL_READ_FRAMEBUFFER, screen.framebuffer);
  // At one-to-one size, nearest filtering copies the pixels exactly; any scaling is filtered
  // linearly.
  const bool sameSize = rect[2] == screen.width && rect[3] == screen.height;
  fb.blitFramebuffer(0, 0, screen.width, screen.height, rect[0], rect[1], rect[0] + rect[2], rect[1] + rect[3],
                     GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
  // The window's framebuffer stays bound after presenting, so the screen must be bound again with
  // ScreenBind before the program draws into it.
  fb.bindFramebuffer(GL_FRAMEBUFFER, 0);
  RestoreState(saved);
}

namespace {

// glReadPixels of the whole screen, rows bottom first, packed tight.
bool ReadScreen(const Screen& screen, GLenum format, uint8_t* pixels) {
  if (!screen.framebuffer) return false;
  FixedGlFlush();
  // The program's pack settings are saved and replaced by tight packing, so each row is exactly
  // width times the pixel size with no padding; they are popped after the read.
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glPixelStorei(GL_PACK_SKIP_ROWS, 0);
  glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
  glPixelStorei(GL_PACK_SWAP_BYTES, GL_FALSE);
  glPixelStorei(GL_PACK_LSB_FIRST, GL_FALSE);
  fb.bindFramebuffer(GL_READ_FRAMEBUFFER, screen.framebuffer);
  glReadPixels(0, 0, screen.width, screen.height, format, GL_UNSIGNED_BYTE, pixels);
  glPopClientAttrib();
  return true;
}

}  // namespace

// glReadPixels returns the bottom row first, so rows y and height-1-y are swapped to put the top
// row first, as PngWriteRgb expects. With a height of 5, rows 0 and 4 swap, rows 1 and 3 swap, and
// row 2 stays put.
bool ScreenReadPixels(const Screen& screen, std::vector<uint8_t>* rgba) {
  const size_t rowBytes = static_cast<size_t>(screen.width) * 4;
  rgba->resize(rowBytes * screen.height);
  if (!ReadScreen(screen, GL_RGBA, rgba->data())) return false;
  for (int y = 0; y < screen.height / 2; ++y) {
    std::swap_ranges(rgba->begin() + y * rowBytes, rgba->begin() + (y + 1) * rowBytes,
                     rgba->begin() + (screen.height - 1 - y) * rowBytes);
  }
  return true;
}

// The rows stay bottom first, as read. The caller provides width * height * 4 bytes.
bool ScreenReadBgraBottomUp(const Screen& screen, uint8_t* pixels) { return ReadScreen(screen, GL_BGRA, pixels); }

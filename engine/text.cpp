// Bitmap-font text: two blocks of 96 glyph lists made at start-up, and line printing.
// All text of the show is drawn with the small font in raster-position bitmaps.
#include "text.h"

#include <cstring>

#include "platform/font.h"
#include "state.h"

namespace engine {

GLuint LargeFontBase = 0;
GLuint SmallFontBase = 0;

void CallTextLists(const char* text, GLuint base) {
  size_t length = std::strlen(text);
  if (length == 0) return;
  glPushAttrib(GL_LIST_BIT);
  glListBase(base - 32);
  glCallLists(static_cast<GLsizei>(length), GL_UNSIGNED_BYTE, text);
  glPopAttrib();
}

void PrintText(int32_t x, int32_t y, const char* text, bool white, GLuint base) {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0, ScreenWidth, 0, ScreenHeight, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  if (white)
    glColor3f(1, 1, 1);
  else
    glColor3f(0, 0, 0);
  // Outside the viewport the raster position is invalid and the whole line is skipped.
  glRasterPos2i(x, y);
  CallTextLists(text, base);
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);
  glEnable(GL_TEXTURE_2D);
}

// On a fresh context Mesa 22 gives the large block 1..96 and Mesa 25 gives 32..127, so the small
// block after it is clear either way; a driver that hands out names otherwise gets another
// block, with the overlapping ones held meanwhile so it cannot give them again.
GLuint GenListsClearOfGeometry(GLsizei count) {
  constexpr int Tries = 4;
  GLuint held[Tries] = {};
  GLuint base = glGenLists(count);
  for (int i = 0; i < Tries && base != 0 && base <= ListFrame && base + count > ListCube; ++i) {
    held[i] = base;
    base = glGenLists(count);
  }
  for (GLuint block : held) {
    if (block != 0) glDeleteLists(block, count);
  }
  return base;
}

namespace {

// Arial bold, anti-aliased; the height asks for the cell (ascent + descent) in pixels.
GLuint BuildFontBlock(GLuint base, int height, int width) {
  FontDesc font{};
  font.face = "arial";
  font.height = height;
  font.width = width;
  font.weight = 700;
  font.italic = false;
  FontBuildLists(font, 32, 96, base);
  return base;
}

}  // namespace

void CreateFontLists() {
  // The large block is never drawn: it only keeps the small font clear of the geometry names.
  LargeFontBase = BuildFontBlock(glGenLists(96), 256, 128);
  SmallFontBase = BuildFontBlock(GenListsClearOfGeometry(96), 32, 16);
}

}  // namespace engine

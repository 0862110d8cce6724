// Bitmap-font text: 224 glyph lists for the Windows-1251 codes 32 to 255, placed by pixel
// position on the desktop with the origin at the bottom left.
#include "text.h"

#include <cstring>

#include "platform/font.h"
#include "platform/window.h"

namespace quindar {

GLuint FontBase = 0;

namespace {

// What PrintAt saves and brings back; the depth-buffer group restores the depth test.
constexpr GLbitfield PrintAttribBits = GL_CURRENT_BIT | GL_POLYGON_STIPPLE_BIT | GL_PIXEL_MODE_BIT |
                                       GL_LIGHTING_BIT | GL_DEPTH_BUFFER_BIT | GL_ACCUM_BUFFER_BIT |
                                       GL_VIEWPORT_BIT;

}  // namespace

void CreateTextFont(uint8_t size) {
  FontBase = glGenLists(FontCodeCount);
  FontDesc font{};
  font.face = "Arial";
  font.height = -static_cast<int>(size);  // a character height, not a cell height
  font.weight = 700;
  FontBuildLists(font, FontFirstCode, FontCodeCount, FontBase);
}

void DeleteTextFont() { glDeleteLists(FontBase, FontCodeCount); }

void PrintAt(int32_t x, int32_t y, const char* text) {
  glPushAttrib(PrintAttribBits);
  glDisable(GL_DEPTH_TEST);
  // The desktop, not the window or the viewport: in the full-screen mode one unit is a pixel.
  int desktopWidth = 0, desktopHeight = 0;
  DisplayDesktopSize(&desktopWidth, &desktopHeight);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0, desktopWidth, 0, desktopHeight, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  // A start outside the screen makes the raster position invalid, so the line is skipped.
  glRasterPos2i(x, y);
  glPushAttrib(GL_LIST_BIT);
  glListBase(FontBase - FontFirstCode);
  glCallLists(static_cast<GLsizei>(std::strlen(text)), GL_UNSIGNED_BYTE, text);
  glPopAttrib();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glPopAttrib();
}

}  // namespace quindar

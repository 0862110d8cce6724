// Glyph display lists: the unpack state glBitmap copies the bits with, and one list per code
// that draws its glyph at the raster position and moves the position on by its advance.
#include "platform/font_lists.h"

#include <GL/gl.h>

bool GlyphListRangeValid(uint32_t first, uint32_t count, uint32_t listBase) {
  return first <= 255 && count <= 256 - first && listBase != 0;
}

void CompileGlyphLists(uint32_t first, uint32_t count, uint32_t listBase,
                       const std::function<bool(uint8_t code, GlyphBitmap* glyph)>& render) {
  // glBitmap copies the bits into the list with the unpack state of the moment.
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
  glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
  GlyphBitmap glyph;
  for (uint32_t i = 0; i < count; ++i) {
    if (!render(static_cast<uint8_t>(first + i), &glyph)) glyph = GlyphBitmap{};
    glNewList(listBase + i, GL_COMPILE);
    glBitmap(glyph.width, glyph.height, static_cast<GLfloat>(glyph.originX), static_cast<GLfloat>(glyph.originY),
             static_cast<GLfloat>(glyph.advance), 0, glyph.bits.empty() ? nullptr : glyph.bits.data());
    glEndList();
  }
  glPopClientAttrib();
}

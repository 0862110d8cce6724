// Bitmap fonts in a page, which has no FreeType or fontconfig: the glyphs come from the pack
// that the desktop build renders once (web/glyphs.bin), so text lands on the same pixels.
#include <cstdio>
#include <vector>

#include "platform/font.h"
#include "platform/font_lists.h"
#include "platform/glyph_pack.h"
#include "player/device.h"

namespace {

bool Pack(const uint8_t** data, size_t* size) {
  uint32_t bytes = 0;
  if (!ResourceFind("GLYPHS", "FONT", data, &bytes)) return false;
  *size = bytes;
  return true;
}

}  // namespace

bool FontRenderGlyph(const FontDesc& font, uint8_t code, GlyphBitmap* glyph) {
  const uint8_t* pack;
  size_t size;
  return Pack(&pack, &size) && GlyphPackFind(pack, size, font, code, glyph);
}

bool FontBuildLists(const FontDesc& font, uint32_t first, uint32_t count, uint32_t listBase) {
  const uint8_t* pack;
  size_t size;
  if (!GlyphListRangeValid(first, count, listBase) || !Pack(&pack, &size)) return false;
  int packedFirst = 0;
  std::vector<GlyphBitmap> glyphs;
  if (!GlyphPackFontGlyphs(pack, size, font, &packedFirst, &glyphs)) {
    std::fprintf(stderr, "platform: no glyphs baked for %s at %d\n", font.face ? font.face : "sans-serif", font.height);
    return false;
  }
  CompileGlyphLists(first, count, listBase, [&](uint8_t code, GlyphBitmap* glyph) {
    const int at = code - packedFirst;
    if (at < 0 || at >= static_cast<int>(glyphs.size())) return false;
    *glyph = glyphs[static_cast<size_t>(at)];
    return true;
  });
  return true;
}

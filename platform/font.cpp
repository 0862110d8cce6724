// Bitmap fonts from the glyph pack built into the program: every build, desktop or page, draws
// the same letters, whatever fonts the machine has. Each glyph becomes a display list.
#include "platform/font.h"

#include <cstdio>

#include "platform/font_lists.h"
#include "platform/glyph_pack.h"

// assets/glyphs/glyphs.bin as compiled into the platform library.
extern const uint8_t ShowGlyphPack[];
extern const uint32_t ShowGlyphPack_size;

void GlyphPackBuiltIn(const uint8_t** pack, size_t* size) {
  *pack = ShowGlyphPack;
  *size = ShowGlyphPack_size;
}

bool FontRenderGlyph(const FontDesc& font, uint8_t code, GlyphBitmap* glyph) {
  return GlyphPackFind(ShowGlyphPack, ShowGlyphPack_size, font, code, glyph);
}

bool FontBuildLists(const FontDesc& font, uint32_t first, uint32_t count, uint32_t listBase) {
  if (!GlyphListRangeValid(first, count, listBase)) return false;
  GlyphPackEntry entry;
  if (!GlyphPackFontEntry(ShowGlyphPack, ShowGlyphPack_size, font, &entry)) {
    std::fprintf(stderr, "platform: no glyphs baked for %s at %d\n", font.face ? font.face : "sans-serif", font.height);
    return false;
  }
  CompileGlyphLists(first, count, listBase, [&](uint8_t code, GlyphBitmap* glyph) {
    const int at = code - entry.font.first;
    if (at < 0 || at >= static_cast<int>(entry.glyphs.size())) return false;
    *glyph = entry.glyphs[static_cast<size_t>(at)];
    return true;
  });
  return true;
}

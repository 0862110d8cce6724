// Glyph display lists, whichever renderer the glyphs come from: FreeType on the desktop, the
// baked glyph pack in a page. Each list draws its glyph with glBitmap and advances.
#pragma once
#include <cstdint>
#include <functional>

#include "platform/font.h"

// Whether the codes fit in one byte and the lists have a base.
bool GlyphListRangeValid(uint32_t first, uint32_t count, uint32_t listBase);

// Compiles lists listBase .. listBase + count - 1 for codes first .. first + count - 1; a code
// that render cannot give draws nothing. With a GL context current.
void CompileGlyphLists(uint32_t first, uint32_t count, uint32_t listBase,
                       const std::function<bool(uint8_t code, GlyphBitmap* glyph)>& render);

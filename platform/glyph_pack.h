// A pack of rendered bitmap glyphs, for a page that has no font renderer of its own: the faces
// the shows ask for are rendered once here with FreeType and read back there by their FontDesc.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/font.h"

// The faces the shows ask for, each with the codes it builds lists for.
struct GlyphPackFont {
  FontDesc desc;
  uint8_t first;
  uint16_t count;
};

// Renders every font's glyphs and packs them; empty when a face cannot be found or loaded.
std::vector<uint8_t> GlyphPackBuild(const GlyphPackFont* fonts, size_t count);

// The glyph of code in the pack's font that matches desc (face without regard to case, height,
// width, weight, italic). False when the pack holds no such font or code, or is malformed.
bool GlyphPackFind(const uint8_t* pack, size_t size, const FontDesc& desc, uint8_t code, GlyphBitmap* glyph);

// Every glyph of the pack's font that matches desc, in code order from *first: what a font's
// lists are built from, read in one pass. False when the pack holds no such font or is malformed.
bool GlyphPackFontGlyphs(const uint8_t* pack, size_t size, const FontDesc& desc, int* first,
                         std::vector<GlyphBitmap>* glyphs);

// Whether the pack holds a font that matches desc.
bool GlyphPackHasFont(const uint8_t* pack, size_t size, const FontDesc& desc);

// The faces the three shows build lists for, as their text code asks for them.
extern const GlyphPackFont ShowFonts[];
extern const size_t ShowFontCount;

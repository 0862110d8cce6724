// The glyph pack the shows draw their text from: every glyph of the faces they ask for, rendered
// once by bakeglyphs from a named font file and built into the programs, so letters are the same
// on every machine and in the page.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/font.h"

// The faces the shows ask for, each with the codes it builds lists for.
struct GlyphPackFont {
  FontDesc desc;
  uint8_t first;
  uint16_t count;
};

// One font as the pack holds it: what was asked for, the typeface it was rendered from (family,
// style and version, as the font file names them) and its glyphs in code order from font.first.
struct GlyphPackEntry {
  GlyphPackFont font;
  std::string typeface;
  std::vector<GlyphBitmap> glyphs;
};

// The pack of the given fonts, naming the renderer that baked them ("FreeType 2.12.1": another
// release may set a few pixels otherwise). Each entry holds font.count glyphs.
std::vector<uint8_t> GlyphPackWrite(const std::string& renderer, const std::vector<GlyphPackEntry>& entries);

// The renderer the pack names. False when it is not a pack.
bool GlyphPackRenderer(const uint8_t* pack, size_t size, std::string* renderer);

// The glyph of code in the pack's font that matches desc (face without regard to case, height,
// width, weight, italic). False when the pack holds no such font or code, or is malformed.
bool GlyphPackFind(const uint8_t* pack, size_t size, const FontDesc& desc, uint8_t code, GlyphBitmap* glyph);

// The whole font that matches desc, read in one pass: what a font's lists are built from. False
// when the pack holds no such font or is malformed.
bool GlyphPackFontEntry(const uint8_t* pack, size_t size, const FontDesc& desc, GlyphPackEntry* entry);

// Whether the pack holds a font that matches desc.
bool GlyphPackHasFont(const uint8_t* pack, size_t size, const FontDesc& desc);

// The pack built into the programs (assets/glyphs/glyphs.bin).
void GlyphPackBuiltIn(const uint8_t** pack, size_t* size);

// The faces the three shows build lists for, as their text code asks for them.
extern const GlyphPackFont ShowFonts[];
extern const size_t ShowFontCount;

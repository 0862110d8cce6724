// Bitmap fonts as OpenGL display lists: one list per byte code draws its glyph with glBitmap
// at the raster position and advances it. Bytes 128..255 are read as Windows-1251.
// The glyphs come from the pack built into the program (platform/glyph_pack.h).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The face and size asked for. The built-in pack holds the shows' fonts under the names they ask
// for ("Arial" is Liberation Sans there); bakeglyphs renders them from a named font file.
struct FontDesc {
  const char* face;  // family name, matched without regard to case; null: "sans-serif"
  int height;        // > 0: cell height (ascent + descent) in pixels; < 0: character height
                     // (em) in pixels; 0: 16
  int width;         // average character width in pixels; 0: the face's own proportions
  int weight;        // 100..900 as in 400 normal, 700 bold; 0: 400
  bool italic;
};

// One rendered glyph: 1 bit per pixel, rows bottom to top, each row padded to a whole byte,
// most significant bit leftmost (the layout glBitmap reads with an unpack alignment of 1).
struct GlyphBitmap {
  int width;    // pixels
  int height;   // pixels
  int originX;  // pixels from the bitmap's left edge to the pen position
  int originY;  // pixels from the bitmap's bottom edge to the baseline
  int advance;  // pixels the pen moves right after the glyph
  std::vector<uint8_t> bits;
};

// The glyph of one byte code (Windows-1251 above 127) in the built-in pack. False when the
// pack holds no such font or code. Any thread.
bool FontRenderGlyph(const FontDesc& font, uint8_t code, GlyphBitmap* glyph);

// Compiles lists listBase .. listBase + count - 1 for codes first .. first + count - 1: each
// draws its glyph with glBitmap and advances the raster position (nothing where the pack has
// no glyph). False (no list made) when the pack holds no such font. Main thread, with a GL
// context current.
bool FontBuildLists(const FontDesc& font, uint32_t first, uint32_t count, uint32_t listBase);

// The Unicode code point of a Windows-1251 byte. Any thread.
uint32_t Cp1251ToUnicode(uint8_t code);

// A Windows-1251 text as UTF-8. Any thread.
std::string Cp1251ToUtf8(std::string_view text);

// Renders the shows' glyphs with FreeType from named font files, for the glyph pack: the only
// place the project reads a typeface, so the programs need no font at run time.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/glyph_pack.h"

// The renderer that bakes here, "FreeType 2.12.1".
std::string GlyphBakeRenderer();

// The typeface a font file holds, as its name table gives it: "Liberation Sans Bold, Version
// 2.1.5". Empty when the file cannot be loaded.
std::string FontFileTypeface(const std::string& path);

// Renders the glyph of one byte code (Windows-1251 above 127) from the font file at desc's size.
// False when the file cannot be loaded; a code the face lacks gives its missing-glyph box.
bool FontFileRenderGlyph(const std::string& path, const FontDesc& desc, uint8_t code, GlyphBitmap* glyph);

// Renders every font from the file among files whose style (bold, italic) is the font's. Empty,
// with the reason in *error, when no file has a font's style or a file cannot be loaded.
std::vector<GlyphPackEntry> GlyphPackBake(const GlyphPackFont* fonts, size_t count, const std::vector<std::string>& files,
                                          std::string* error);

// Bitmap-font text: two blocks of 96 glyph lists made at start-up, and line printing.
// All text of the show is drawn with the small font in raster-position bitmaps.
#pragma once
#include <GL/gl.h>
#include <cstdint>

namespace engine {

// First list of each 96-list block; list base + c - 32 draws character c.
extern GLuint LargeFontBase;
extern GLuint SmallFontBase;

// Builds the large block (names 1..96 on a fresh Mesa 22 context), then the small one (97..192),
// which never holds a name of the geometry lists (ListCube..ListFrame), whatever the driver gives.
void CreateFontLists();

// A block of count fresh list names that holds none of ListCube..ListFrame; 0 when the driver
// has none. Main thread, with the context current.
GLuint GenListsClearOfGeometry(GLsizei count);

// Emits the glyph lists of a zero-terminated text at the current raster position.
void CallTextLists(const char* text, GLuint base);

// Draws one line at (x, y) in 1024 x 768 window pixels, origin bottom left, white or black,
// and leaves depth testing, lighting and 2D texturing enabled.
void PrintText(int32_t x, int32_t y, const char* text, bool white, GLuint base);

}  // namespace engine

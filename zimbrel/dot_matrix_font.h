// The dot-matrix font: glyph strings whose lit cells are drawn as wire cubes, the layout of a
// text line on a grid of cells, and the decimal text of a number.
#pragma once
#include <cstdint>

namespace zimbrel {

// Glyph strings of "A" to "Z" and "0" to "9": rows top first, separated by single spaces;
// "#" a lit cell, "." an unlit one; a row may stop early.
extern const char* const LetterGlyphs[26];
extern const char* const DigitGlyphs[10];

// Layout in cells: a space is 3 wide, glyphs are one empty column apart, lines 7 cells apart.
constexpr int32_t SpaceCells = 3;
constexpr int32_t LineCells = 7;

// Draws one glyph with its top-left cell at the origin and returns its width in cells, the
// longest row, dots counted. Each lit cell is pushed by scatter * gain in its own direction,
// k * 360 / L degrees for character k of a glyph string of length L.
int32_t DrawGlyph(const char* glyph, float originX, float originY, float cell, float scatter, float gain);

// Draws a text of capitals, digits, spaces and line feeds; any other character is skipped
// without advancing. An empty text draws nothing.
void DrawDotText(const char* text, float originX, float originY, float cell, float scatter, float gain);

// A number's decimal text, held by value so that drawing it allocates nothing.
struct IntString {
  char Text[12];  // "-2147483648" and its terminator
};

// The value in decimal, "-" before a negative one, no leading zeros or spaces.
IntString IntText(int32_t value);

}  // namespace zimbrel

// The dot-matrix font: the glyph tables, a glyph drawn as wire cubes with its scatter, the
// layout of a text line, and the decimal text of a number.
#include "dot_matrix_font.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "wire_primitives.h"

namespace zimbrel {

// The table is indexed by the letter's distance from 'A', which GlyphOf relies on, so the entries
// must stay in alphabetical order.
const char* const LetterGlyphs[26] = {
    ".##### ##...## ##...## ####### ##...## ##...##",                   // A
    "###### ##...## ###### ##...## ##...## ######",                     // B
    ".##### ##...## ## ## ##...## .#####",                              // C
    "###### ##...## ##...## ##...## ##...## ######",                    // D
    "####### ## ##### ## ## #######",                                   // E
    "####### ## ##### ## ## ##",                                        // F
    ".##### ##...## ## ##..### ##...## .#####",                         // G
    "##...## ##...## ##...## ####### ##...## ##...##",                  // H
    "#### .## .## .## .## ####",                                        // I
    "...#### ....## ....## ....## ##..## .####",                        // J
    "##...## ##..## ##### ##..## ##...## ##...##",                      // K
    "## ## ## ## ## #######",                                           // L
    "##.....## ###...### ##.#.#.## ##..#..## ##.....## ##.....##",      // M
    "##...## ###..## ##.#.## ##..### ##...## ##...##",                  // N
    ".##### ##...## ##...## ##...## ##...## .#####",                    // O
    "###### ##...## ##...## ###### ## ##",                              // P
    ".##### ##...## ##...## ##.#.## ##..### .######",                   // Q
    "###### ##...## ##...## ###### ##...## ##...##",                    // R
    ".###### ## .##### .....## ##...## .#####",                         // S
    "###### ..## ..## ..## ..## ..##",                                  // T
    "##...## ##...## ##...## ##...## ##...## .#####",                   // U
    "##...## ##...## ##...## ##...## .##.## ..###",                     // V
    "##.......## ##.......## .##..#..## .##.#.#.## ..##...## ..##...##",  // W
    "##...## ##...## ..### .##.## ##...## ##...##",                     // X
    "##...## ##...## .##.## ..### ..### ..###",                         // Y
    "###### ....## ...## ..## .## ######",                              // Z
};

const char* const DigitGlyphs[10] = {
    ".####. ##..## ##..## ##..## ##..## .####",    // 0
    "### .## .## .## .## ####",                    // 1
    "###### ##..## ...### .### ##..## ######",     // 2
    ".#### #...## ..### ....## #...## .####",      // 3
    "##..## ##..## ###### ....## ....## ....##",   // 4
    "###### ## ##### ....## #...## .####",         // 5
    ".#### ## ##### ##..## ##..## .####",          // 6
    "###### ##..## ...## ..## .## ##",             // 7
    ".#### ##..## .#### ##..## ##..## .####",      // 8
    ".#### ##..## ##..## .##### ....## #####",     // 9
};

namespace {

// The glyph string of a drawable character, null for every other one.
const char* GlyphOf(unsigned char c) {
  // Any other byte, lower-case letters included, gets null; the unsigned cast keeps bytes above
  // 127 out of both ranges.
  if (c >= 'A' && c <= 'Z') return LetterGlyphs[c - 'A'];
  if (c >= '0' && c <= '9') return DigitGlyphs[c - '0'];
  return nullptr;
}

}  // namespace

int32_t DrawGlyph(const char* glyph, float originX, float originY, float cell, float scatter, float gain) {
  const size_t length = std::strlen(glyph);
  // Every character of the string takes one angle step, spaces and dots included, so a lit cell's
  // direction depends on its place in the string and not on its row or column. For a string of 40
  // characters the step is 9 degrees, and character 10 is pushed toward 90 degrees.
  const float step = 360.0f / static_cast<float>(length);
  int32_t column = 0, row = 0, run = 0, widest = 0;
  for (size_t k = 0; k < length; ++k) {
    switch (glyph[k]) {
      case '#': {
        // The cell's grid position is scattered before the origin is added; with scatter * gain at
        // zero every cube sits exactly on the grid.
        const Point2 q = ScatterPoint(Point2{column * cell, row * cell}, static_cast<float>(k) * step, scatter * gain);
        DrawWireCube(originX + q.X, originY + q.Y, 0, cell);
        ++column;
        ++run;
        break;
      }
      case '.':
        ++column;
        ++run;
        break;
      // A space closes a row: the column restarts at 0 and the row's run competes for the widest.
      case ' ':
        column = 0;
        ++row;
        widest = std::max(widest, run);
        run = 0;
        break;
      default:
        break;
    }
  }
  // The last row ends without a space, so its run is weighed here. For "## ..###" the runs are 2
  // and 5, and the width is 5.
  return std::max(widest, run);
}

void DrawDotText(const char* text, float originX, float originY, float cell, float scatter, float gain) {
  if (*text == '\0') return;
  // x and y count cells and become coordinates only when multiplied by cell, so the whole layout
  // scales with cell.
  int32_t x = 0, y = 0;
  BeginLines();
  for (const char* p = text; *p != '\0'; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == ' ') {
      x += SpaceCells;
    } else if (c == '\n') {
      x = 0;
      y += LineCells;
    } else if (const char* glyph = GlyphOf(c)) {
      // The next glyph starts one empty column after this one. Glyphs 7 and 6 cells wide starting
      // at x = 0 leave the next one at x = 15.
      x += DrawGlyph(glyph, originX + x * cell, originY + y * cell, cell, scatter, gain) + 1;
    }
  }
  EndLines();
}

IntString IntText(int32_t value) {
  IntString result{};
  // to_chars writes no terminator; the last byte stays zero from the value-initialisation, and the
  // 11 characters left always fit any int32_t.
  std::to_chars(result.Text, result.Text + sizeof result.Text - 1, value);
  return result;
}

}  // namespace zimbrel

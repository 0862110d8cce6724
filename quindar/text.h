// Bitmap-font text: 224 glyph lists for the Windows-1251 codes 32 to 255, placed by pixel
// position on the desktop with the origin at the bottom left.
#pragma once
#include <GL/gl.h>

#include <cstdint>

namespace quindar {

extern GLuint FontBase;  // list of code 32; code c is list FontBase + c - 32

constexpr uint32_t FontFirstCode = 32;
constexpr uint32_t FontCodeCount = 224;

// Bold Arial of the given character height in pixels into 224 fresh lists.
void CreateTextFont(uint8_t size);

// Deletes the 224 lists from FontBase on.
void DeleteTextFont();

// Draws the text with its first glyph's origin at (x, y) on the desktop, in the current
// colour (lighting off) and whatever lighting and texturing the caller left on.
void PrintAt(int32_t x, int32_t y, const char* text);

}  // namespace quindar

// Writing pictures as PNG files, for captures of presented frames.
// libpng stays behind this one function.
#pragma once
#include <cstdint>

// Writes width x height RGBA pixels (top row first) as an 8-bit RGB PNG; alpha is dropped,
// since a presented frame shows none. False when the file cannot be written.
bool PngWriteRgb(const char* path, const uint8_t* rgba, int width, int height);

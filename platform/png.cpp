// Writes captured frames as PNG files with libpng.
// Rows are converted one at a time, so a capture needs no second picture-sized buffer.
#include "platform/png.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

// Returns false at once for a null path or pixels, or for a width or height of zero or less, so
// the file is never created in those cases.
bool PngWriteRgb(const char* path, const uint8_t* rgba, int width, int height) {
  if (!path || !rgba || width <= 0 || height <= 0) return false;
  FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  bool ok = false;
  // libpng reports an error by jumping back to this setjmp with a nonzero result, which skips the
  // rest of the writing with ok still false; the cleanup and the close below run either way.
  if (info && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
      // Each source row is width * 4 bytes, and only its first three bytes per pixel are copied.
      // For example, pixel 2 reads bytes 8..10 into bytes 6..8 of the row.
      const uint8_t* source = rgba + static_cast<size_t>(y) * width * 4;
      for (int x = 0; x < width; ++x) {
        row[x * 3] = source[x * 4];
        row[x * 3 + 1] = source[x * 4 + 1];
        row[x * 3 + 2] = source[x * 4 + 2];
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    ok = true;
  }
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  // The close result counts too, since buffered data may fail to reach the file only when it is
  // flushed here.
  ok = std::fclose(file) == 0 && ok;
  return ok;
}

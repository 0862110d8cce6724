// PNG pictures for tests that compare frames: read as RGB rows top first, and written back
// so a failed comparison leaves the frame to look at.
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

// 8-bit RGB, top row first.
struct Picture {
  int Width = 0, Height = 0;
  std::vector<uint8_t> Rgb;
  bool Empty() const { return Rgb.empty(); }
};

inline bool ReadPng(const std::string& path, Picture* picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  picture->Width = static_cast<int>(image.width);
  picture->Height = static_cast<int>(image.height);
  picture->Rgb.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, picture->Rgb.data(), 0, nullptr)) return true;
  png_image_free(&image);
  return false;
}

inline bool WritePng(const std::string& path, const Picture& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.Width);
  image.height = static_cast<png_uint_32>(picture.Height);
  image.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&image, path.c_str(), 0, picture.Rgb.data(), 0, nullptr) != 0;
}

// bakeglyphs OUT: renders the bitmap glyphs of the faces the shows ask for with FreeType and
// writes them as a glyph pack, which the page build carries in place of a font renderer.
#include <cstdio>
#include <fstream>

#include "platform/glyph_pack.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bakeglyphs OUT\n");
    return 2;
  }
  const std::vector<uint8_t> pack = GlyphPackBuild(ShowFonts, ShowFontCount);
  if (pack.empty()) {
    std::fprintf(stderr, "bakeglyphs: a face the shows ask for cannot be found or loaded\n");
    return 1;
  }
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(pack.data()), static_cast<std::streamsize>(pack.size()));
  if (!out.flush()) {
    std::fprintf(stderr, "bakeglyphs: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}

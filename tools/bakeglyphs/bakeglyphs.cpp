// bakeglyphs OUT FONTFILE...: renders the bitmap glyphs of the faces the shows ask for from the
// font files named (each font from the file of its style) and writes them as a glyph pack.
#include <cstdio>
#include <fstream>

#include "tools/bakeglyphs/glyph_bake.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: bakeglyphs OUT FONTFILE...\n"
                 "  e.g. bakeglyphs assets/glyphs/glyphs.bin /usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf\n");
    return 2;
  }
  std::string error;
  const std::vector<GlyphPackEntry> entries = GlyphPackBake(ShowFonts, ShowFontCount, {argv + 2, argv + argc}, &error);
  if (entries.empty()) {
    std::fprintf(stderr, "bakeglyphs: %s\n", error.c_str());
    return 1;
  }
  const std::vector<uint8_t> pack = GlyphPackWrite(GlyphBakeRenderer(), entries);
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(pack.data()), static_cast<std::streamsize>(pack.size()));
  if (!out.flush()) {
    std::fprintf(stderr, "bakeglyphs: cannot write %s\n", argv[1]);
    return 1;
  }
  for (const GlyphPackEntry& entry : entries) {
    std::printf("%s %d: %s, by %s\n", entry.font.desc.face, entry.font.desc.height, entry.typeface.c_str(),
                GlyphBakeRenderer().c_str());
  }
  return 0;
}

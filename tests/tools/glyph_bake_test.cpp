// Baking the glyph pack from a named font file: the committed pack is what bakeglyphs makes
// today from the typeface and with the renderer it names, the asked size and width shape the
// glyphs, and a file of another style is refused. Skipped, naming what it wants, where the
// typeface (or, for the first, that FreeType release) is not installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/bakeglyphs/glyph_bake.h"

namespace {

// Where Debian installs Liberation Sans 2: fonts-liberation2 on Debian 12, fonts-liberation on 13.
const char* const LiberationSansBold[] = {"/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
                                          "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"};

struct BuiltInPack {
  const uint8_t* data;
  size_t size;
};

BuiltInPack Pack() {
  BuiltInPack pack{};
  GlyphPackBuiltIn(&pack.data, &pack.size);
  return pack;
}

std::string BuiltInTypeface() {
  GlyphPackEntry entry;
  return GlyphPackFontEntry(Pack().data, Pack().size, ShowFonts[0].desc, &entry) ? entry.typeface : "";
}

std::string BuiltInRenderer() {
  std::string renderer;
  return GlyphPackRenderer(Pack().data, Pack().size, &renderer) ? renderer : "";
}

// The installed file of the typeface the pack was baked from; empty where there is none.
std::string PackTypefaceFile() {
  for (const char* path : LiberationSansBold) {
    if (FontFileTypeface(path) == BuiltInTypeface()) return path;
  }
  return "";
}

#define SKIP_WITHOUT_TYPEFACE(file)                                                                             \
  if ((file).empty())                                                                                          \
  GTEST_SKIP() << "wants " << BuiltInTypeface() << " at " << LiberationSansBold[0] << " (Debian 12's "         \
               << "fonts-liberation2) or " << LiberationSansBold[1] << " (Debian 13's fonts-liberation)"

}  // namespace

// When a show asks for another face or size, bakeglyphs writes the pack anew. Another FreeType
// release hints a few glyphs otherwise (2.13 sets other pixels in 69 of the 96 largest), so
// only the release that baked the pack can say whether it is today's.
TEST(GlyphBake, TheCommittedPackIsTodaysRendering) {
  const std::string file = PackTypefaceFile();
  SKIP_WITHOUT_TYPEFACE(file);
  if (GlyphBakeRenderer() != BuiltInRenderer())
    GTEST_SKIP() << "wants " << BuiltInRenderer() << ", which baked the pack; this is " << GlyphBakeRenderer();
  std::string error;
  const std::vector<GlyphPackEntry> entries = GlyphPackBake(ShowFonts, ShowFontCount, {file}, &error);
  ASSERT_FALSE(entries.empty()) << error;
  std::ifstream in(GLYPH_PACK_FILE, std::ios::binary);
  const std::vector<uint8_t> committed{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_TRUE(GlyphPackWrite(GlyphBakeRenderer(), entries) == committed)
      << "assets/glyphs/glyphs.bin is out of date: build/bin/bakeglyphs assets/glyphs/glyphs.bin " << file
      << " writes it anew";
}

// A positive height is the face's cell, a negative one its em; a width narrows the letters.
TEST(GlyphBake, HeightAndWidthShapeTheGlyphs) {
  const std::string file = PackTypefaceFile();
  SKIP_WITHOUT_TYPEFACE(file);
  GlyphBitmap cell, em, narrow, space;
  ASSERT_TRUE(FontFileRenderGlyph(file, FontDesc{"Arial", 32, 0, 700, false}, 'H', &cell));
  ASSERT_TRUE(FontFileRenderGlyph(file, FontDesc{"Arial", -32, 0, 700, false}, 'H', &em));
  ASSERT_TRUE(FontFileRenderGlyph(file, FontDesc{"Arial", 32, 10, 700, false}, 'H', &narrow));
  ASSERT_TRUE(FontFileRenderGlyph(file, FontDesc{"Arial", 32, 0, 700, false}, ' ', &space));
  EXPECT_LT(cell.height, em.height);  // the cell holds ascent and descent, the em a little less
  EXPECT_EQ(narrow.height, cell.height);
  EXPECT_LT(narrow.advance, cell.advance);
  EXPECT_GT(space.advance, 0);
  EXPECT_EQ(std::count(space.bits.begin(), space.bits.end(), 0), static_cast<ptrdiff_t>(space.bits.size()));  // no ink
}

// Every show font is bold: a regular file alone bakes nothing, and says why.
TEST(GlyphBake, AFileOfAnotherStyleIsRefused) {
  const std::string file = PackTypefaceFile();
  SKIP_WITHOUT_TYPEFACE(file);
  std::string regular = file;
  regular.replace(regular.find("-Bold"), 5, "-Regular");
  std::string error;
  EXPECT_TRUE(GlyphPackBake(ShowFonts, ShowFontCount, {regular}, &error).empty());
  EXPECT_NE(error.find("weight 700"), std::string::npos) << error;
  EXPECT_TRUE(GlyphPackBake(ShowFonts, ShowFontCount, {"/nonexistent.ttf"}, &error).empty());
  EXPECT_NE(error.find("cannot load /nonexistent.ttf"), std::string::npos) << error;
}

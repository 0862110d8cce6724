// The glyph pack a page draws its text from: it holds what FreeType renders here for every face
// the shows ask for, the committed pack is that rendering today, and a damaged pack is refused.
#include <fstream>
#include <iterator>

#include "platform/glyph_pack.h"
#include "platform_fixture.h"

namespace {

std::vector<uint8_t> CommittedPack() {
  std::ifstream in(GLYPH_PACK_FILE, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool SameGlyph(const GlyphBitmap& a, const GlyphBitmap& b) {
  return a.width == b.width && a.height == b.height && a.originX == b.originX && a.originY == b.originY &&
         a.advance == b.advance && a.bits == b.bits;
}

}  // namespace

// When a show asks for another face or size, or the fonts change, bakeglyphs writes it anew.
TEST(GlyphPack, TheCommittedPackIsTodaysRendering) {
  const std::vector<uint8_t> fresh = GlyphPackBuild(ShowFonts, ShowFontCount);
  ASSERT_FALSE(fresh.empty());
  EXPECT_TRUE(CommittedPack() == fresh)
      << "web/glyphs.bin is out of date: build/bin/bakeglyphs web/glyphs.bin writes it anew";
}

TEST(GlyphPack, EveryCodeOfEveryShowFontIsFoundAsFreeTypeRendersIt) {
  const std::vector<uint8_t> pack = GlyphPackBuild(ShowFonts, ShowFontCount);
  for (size_t f = 0; f < ShowFontCount; ++f) {
    const GlyphPackFont& font = ShowFonts[f];
    FontDesc otherCase = font.desc;
    otherCase.face = f % 2 ? "ARIAL" : "arial";  // faces match without regard to case
    for (int code = font.first; code < font.first + font.count; ++code) {
      GlyphBitmap packed, rendered;
      ASSERT_TRUE(GlyphPackFind(pack.data(), pack.size(), otherCase, static_cast<uint8_t>(code), &packed))
          << "font " << f << " code " << code;
      ASSERT_TRUE(FontRenderGlyph(font.desc, static_cast<uint8_t>(code), &rendered));
      EXPECT_TRUE(SameGlyph(packed, rendered)) << "font " << f << " code " << code;
    }
  }
}

TEST(GlyphPack, AFontOrCodeItDoesNotHoldIsNotFound) {
  const std::vector<uint8_t> pack = GlyphPackBuild(ShowFonts, ShowFontCount);
  GlyphBitmap glyph;
  const FontDesc engineLarge = ShowFonts[0].desc;
  EXPECT_FALSE(GlyphPackFind(pack.data(), pack.size(), engineLarge, 31, &glyph));   // below its first code
  EXPECT_FALSE(GlyphPackFind(pack.data(), pack.size(), engineLarge, 128, &glyph));  // past its last
  for (FontDesc other : {FontDesc{"arial", 255, 128, 700, false}, FontDesc{"arial", 256, 128, 400, false},
                         FontDesc{"arial", 256, 128, 700, true}, FontDesc{"Times", 256, 128, 700, false}}) {
    EXPECT_FALSE(GlyphPackHasFont(pack.data(), pack.size(), other)) << other.face << " " << other.height;
  }
}

// Every truncation of a small pack is read without a read past its end, and finds nothing whole.
TEST(GlyphPack, ATruncatedPackIsRefusedWithoutReadingPastIt) {
  const GlyphPackFont small[] = {{FontDesc{"Arial", -12, 0, 700, false}, 'A', 3}};
  const std::vector<uint8_t> pack = GlyphPackBuild(small, 1);
  ASSERT_FALSE(pack.empty());
  GlyphBitmap glyph;
  ASSERT_TRUE(GlyphPackFind(pack.data(), pack.size(), small[0].desc, 'C', &glyph));
  for (size_t size = 0; size < pack.size(); ++size) {
    const std::vector<uint8_t> cut(pack.begin(), pack.begin() + static_cast<ptrdiff_t>(size));
    EXPECT_FALSE(GlyphPackFind(cut.data(), cut.size(), small[0].desc, 'C', &glyph)) << size << " bytes";
  }
}

// A font's lists are built from one pass over it, which gives what the code-by-code lookup gives.
TEST(GlyphPack, AWholeFontReadsAsItsGlyphsOneByOne) {
  const std::vector<uint8_t> pack = GlyphPackBuild(ShowFonts, ShowFontCount);
  for (size_t f = 0; f < ShowFontCount; ++f) {
    int first = -1;
    std::vector<GlyphBitmap> glyphs;
    ASSERT_TRUE(GlyphPackFontGlyphs(pack.data(), pack.size(), ShowFonts[f].desc, &first, &glyphs));
    EXPECT_EQ(first, ShowFonts[f].first);
    ASSERT_EQ(glyphs.size(), ShowFonts[f].count);
    for (size_t i = 0; i < glyphs.size(); ++i) {
      GlyphBitmap one;
      ASSERT_TRUE(GlyphPackFind(pack.data(), pack.size(), ShowFonts[f].desc, static_cast<uint8_t>(first + i), &one));
      EXPECT_TRUE(SameGlyph(glyphs[i], one)) << "font " << f << " glyph " << i;
    }
  }
  const std::vector<uint8_t> cut(pack.begin(), pack.end() - 1);
  int first = 0;
  std::vector<GlyphBitmap> glyphs;
  EXPECT_FALSE(GlyphPackFontGlyphs(cut.data(), cut.size(), ShowFonts[ShowFontCount - 1].desc, &first, &glyphs));
}

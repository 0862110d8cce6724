// The glyph pack the programs draw their text from: the built-in pack holds every code of every
// face the shows ask for, from the one named typeface, and a damaged pack is refused.
#include "platform/glyph_pack.h"
#include "platform_fixture.h"

namespace {

struct BuiltIn {
  const uint8_t* data;
  size_t size;
};

BuiltIn Pack() {
  BuiltIn pack{};
  GlyphPackBuiltIn(&pack.data, &pack.size);
  return pack;
}

bool SameGlyph(const GlyphBitmap& a, const GlyphBitmap& b) {
  return a.width == b.width && a.height == b.height && a.originX == b.originX && a.originY == b.originY &&
         a.advance == b.advance && a.bits == b.bits;
}

// A pack of three made-up glyphs, small enough to cut at every byte.
std::vector<uint8_t> SmallPack(const FontDesc& desc) {
  GlyphPackEntry entry{{desc, 'A', 3}, "Made Up Bold, Version 1", {}};
  for (int i = 0; i < 3; ++i) entry.glyphs.push_back(GlyphBitmap{9, 2, -1, 0, 10 + i, {0xFF, 0x80, 0x7F, 0x00}});
  return GlyphPackWrite("Made Up Renderer 1.0", {entry});
}

}  // namespace

// Every code of every show font is found, whatever the case of the face asked for, and the
// whole font read in one pass gives what the code-by-code lookup gives.
TEST(GlyphPack, TheBuiltInPackHoldsEveryCodeOfEveryShowFont) {
  const BuiltIn pack = Pack();
  for (size_t f = 0; f < ShowFontCount; ++f) {
    const GlyphPackFont& font = ShowFonts[f];
    FontDesc otherCase = font.desc;
    otherCase.face = f % 2 ? "ARIAL" : "arial";
    GlyphPackEntry entry;
    ASSERT_TRUE(GlyphPackFontEntry(pack.data, pack.size, otherCase, &entry)) << "font " << f;
    EXPECT_EQ(entry.font.first, font.first);
    ASSERT_EQ(entry.glyphs.size(), font.count);
    for (int i = 0; i < font.count; ++i) {
      GlyphBitmap one;
      ASSERT_TRUE(GlyphPackFind(pack.data, pack.size, font.desc, static_cast<uint8_t>(font.first + i), &one));
      EXPECT_TRUE(SameGlyph(entry.glyphs[i], one)) << "font " << f << " glyph " << i;
    }
  }
}

// The letters are one typeface's, named in the pack: what README and the copyright file credit.
TEST(GlyphPack, EveryShowFontIsLiberationSansBold2) {
  const BuiltIn pack = Pack();
  for (size_t f = 0; f < ShowFontCount; ++f) {
    GlyphPackEntry entry;
    ASSERT_TRUE(GlyphPackFontEntry(pack.data, pack.size, ShowFonts[f].desc, &entry));
    EXPECT_EQ(entry.typeface, "Liberation Sans Bold, Version 2.1.5") << "font " << f;
  }
  std::string renderer;
  ASSERT_TRUE(GlyphPackRenderer(pack.data, pack.size, &renderer));
  EXPECT_EQ(renderer.rfind("FreeType ", 0), 0u) << renderer;
}

TEST(GlyphPack, AFontOrCodeItDoesNotHoldIsNotFound) {
  const BuiltIn pack = Pack();
  GlyphBitmap glyph;
  const FontDesc engineLarge = ShowFonts[0].desc;
  EXPECT_FALSE(GlyphPackFind(pack.data, pack.size, engineLarge, 31, &glyph));   // below its first code
  EXPECT_FALSE(GlyphPackFind(pack.data, pack.size, engineLarge, 128, &glyph));  // past its last
  for (FontDesc other : {FontDesc{"arial", 255, 128, 700, false}, FontDesc{"arial", 256, 128, 400, false},
                         FontDesc{"arial", 256, 128, 700, true}, FontDesc{"Times", 256, 128, 700, false},
                         FontDesc{nullptr, 256, 128, 700, false}}) {
    EXPECT_FALSE(GlyphPackHasFont(pack.data, pack.size, other)) << (other.face ? other.face : "null") << " " << other.height;
  }
}

// Every truncation of a small pack is read without a read past its end, and finds nothing whole.
TEST(GlyphPack, ATruncatedPackIsRefusedWithoutReadingPastIt) {
  const FontDesc desc{"Arial", -12, 0, 700, false};
  const std::vector<uint8_t> pack = SmallPack(desc);
  GlyphBitmap glyph;
  ASSERT_TRUE(GlyphPackFind(pack.data(), pack.size(), desc, 'C', &glyph));
  EXPECT_EQ(glyph.advance, 12);
  for (size_t size = 0; size < pack.size(); ++size) {
    const std::vector<uint8_t> cut(pack.begin(), pack.begin() + static_cast<ptrdiff_t>(size));
    EXPECT_FALSE(GlyphPackFind(cut.data(), cut.size(), desc, 'C', &glyph)) << size << " bytes";
    GlyphPackEntry entry;
    EXPECT_FALSE(GlyphPackFontEntry(cut.data(), cut.size(), desc, &entry)) << size << " bytes";
  }
}

// A pack of the first layout, which named no typeface, is not read as this one.
TEST(GlyphPack, APackOfAnotherLayoutIsRefused) {
  const FontDesc desc{"Arial", -12, 0, 700, false};
  std::vector<uint8_t> pack = SmallPack(desc);
  pack[3] = 'F';
  EXPECT_FALSE(GlyphPackHasFont(pack.data(), pack.size(), desc));
  std::string renderer;
  EXPECT_FALSE(GlyphPackRenderer(pack.data(), pack.size(), &renderer));
}

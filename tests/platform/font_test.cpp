// Bitmap fonts from the built-in pack: glyphs of "A" and of Windows-1251 Cyrillic bytes, and
// the display lists that draw them and advance the raster position.
#include <GL/gl.h>

#include <algorithm>

#include "platform_fixture.h"

namespace {

// A glyph has ink when any byte of its bitmap is nonzero.
bool AnyInk(const GlyphBitmap& glyph) {
  return std::any_of(glyph.bits.begin(), glyph.bits.end(), [](uint8_t b) { return b != 0; });
}

// The what field labels failure messages.
struct GlyphCase {
  FontDesc font;
  uint8_t code;
  const char* what;
};

class Glyphs : public ::testing::TestWithParam<GlyphCase> {};

// Engine's small greeting font (a 32-pixel cell) and quindar's closing font (an 18-pixel em),
// which alone holds the Cyrillic codes.
constexpr FontDesc EngineSmall{"Arial", 32, 16, 700, false};
constexpr FontDesc QuindarClosing{"Arial", -18, 0, 700, false};

// Each listed glyph must exist in the pack, have a size and an advance, and carry some ink.
TEST_P(Glyphs, HaveInkAndAPositiveAdvance) {
  GlyphBitmap glyph;
  ASSERT_TRUE(FontRenderGlyph(GetParam().font, GetParam().code, &glyph)) << GetParam().what;
  EXPECT_GT(glyph.width, 0);
  EXPECT_GT(glyph.height, 0);
  EXPECT_LT(glyph.height, 24);  // a 32-pixel cell or an 18-pixel em holds the glyph
  EXPECT_GT(glyph.advance, 0);
  // Bitmap rows are padded to whole bytes: width 9 gives 2 bytes a row, so height 10 needs 20
  // bytes.
  EXPECT_EQ(glyph.bits.size(), static_cast<size_t>((glyph.width + 7) / 8 * glyph.height));
  EXPECT_TRUE(AnyInk(glyph)) << GetParam().what;
}

// The lower-case "arial" row passes only if the face name is matched without regard to case.
INSTANTIATE_TEST_SUITE_P(Fonts, Glyphs,
                         ::testing::Values(GlyphCase{EngineSmall, 'A', "Latin A"},
                                           GlyphCase{FontDesc{"arial", 32, 16, 700, false}, 'A', "lower-case face"},
                                           GlyphCase{QuindarClosing, 0xC0, "Cyrillic capital A"},
                                           GlyphCase{QuindarClosing, 0xFF, "Cyrillic small ya"},
                                           GlyphCase{QuindarClosing, 0xA8, "Cyrillic capital IO"}));

// A space must still move the pen, though its bitmap has no set bit.
TEST(Fonts, ASpaceHasAnAdvanceButNoInk) {
  GlyphBitmap glyph;
  ASSERT_TRUE(FontRenderGlyph(EngineSmall, ' ', &glyph));
  EXPECT_GT(glyph.advance, 0);
  EXPECT_FALSE(AnyInk(glyph));
}

struct CodeCase {
  uint8_t byte;
  uint32_t unicode;
};

class CodePage : public ::testing::TestWithParam<CodeCase> {};

// Each row gives a byte and the Unicode code point it must map to.
TEST_P(CodePage, MapsBytesToTheirLetters) { EXPECT_EQ(Cp1251ToUnicode(GetParam().byte), GetParam().unicode); }

INSTANTIATE_TEST_SUITE_P(Fonts, CodePage,
                         ::testing::Values(CodeCase{0x41, 0x41}, CodeCase{0x80, 0x0402}, CodeCase{0x88, 0x20AC},
                                           CodeCase{0xA8, 0x0401}, CodeCase{0xB8, 0x0451}, CodeCase{0xB9, 0x2116},
                                           CodeCase{0xC0, 0x0410}, CodeCase{0xDF, 0x042F}, CodeCase{0xE0, 0x0430},
                                           CodeCase{0xFF, 0x044F}));

// A Windows-1251 byte string becomes UTF-8, and plain ASCII passes through unchanged.
TEST(Fonts, CaptionsConvertToUtf8) {
  EXPECT_EQ(Cp1251ToUtf8("\xCE\xF8\xE8\xE1\xEA\xE0"), "Ошибка");
  EXPECT_EQ(Cp1251ToUtf8("quindar"), "quindar");
}

using FontLists = VirtualPlatform;

// 224 lists cover codes 32 to 255, so byte c draws with list base + c - 32. For 0xC0 that is base
// + 160.
TEST_F(FontLists, EachListDrawsItsGlyphAndAdvancesTheRasterPosition) {
  Window* window = MakeGlWindow(256, 64);
  ASSERT_NE(window, nullptr);
  const FontDesc font = QuindarClosing;
  const GLuint base = glGenLists(224);
  ASSERT_TRUE(FontBuildLists(font, 32, 224, base));
  GlyphBitmap glyph;
  ASSERT_TRUE(FontRenderGlyph(font, 0xC0, &glyph));
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // The projection spans the window's 256 × 64 pixels, so raster coordinates equal window pixels.
  glOrtho(0, 256, 0, 64, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glColor3f(1, 1, 1);
  glRasterPos2i(10, 20);
  glCallList(base + 0xC0 - 32);
  GLfloat raster[4];
  glGetFloatv(GL_CURRENT_RASTER_POSITION, raster);
  // Drawing the glyph's bitmap moves the raster x by its advance and leaves y where it was.
  EXPECT_FLOAT_EQ(raster[0], 10.0f + glyph.advance);
  EXPECT_FLOAT_EQ(raster[1], 20.0f);
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  ASSERT_TRUE(ScreenRead(window, &rgba, &width, &height));
  int lit = 0;
  // Counts pixels with a full red channel. White text on black lights more than 20 pixels only if
  // the glyph was drawn.
  for (size_t i = 0; i < rgba.size(); i += 4) lit += rgba[i] == 255;
  EXPECT_GT(lit, 20);
  glDeleteLists(base, 224);
}

TEST(Fonts, ListsOutsideTheByteRangeAreRefused) {
  // A first code of 200 with 100 lists would reach code 299, past the 255 of a byte.
  EXPECT_FALSE(FontBuildLists(FontDesc{"Arial", 32, 16, 700, false}, 200, 100, 1));
}

// A face or size no show asks for was never baked: no list is made, and no glyph is found.
TEST_F(FontLists, AFontThePackLacksMakesNoList) {
  // The window comes first so the GL list calls have a context.
  ASSERT_NE(MakeGlWindow(64, 64), nullptr);
  const FontDesc unbaked{"Arial", 16, 0, 400, false};
  const GLuint base = glGenLists(96);
  // This height and weight 400 are not among the baked fonts, so both the list build and the
  // single-glyph lookup fail.
  EXPECT_FALSE(FontBuildLists(unbaked, 32, 96, base));
  GlyphBitmap glyph;
  EXPECT_FALSE(FontRenderGlyph(unbaked, 'A', &glyph));
  glDeleteLists(base, 96);
}

}  // namespace

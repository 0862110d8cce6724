// Bitmap fonts: fontconfig picks the face, FreeType renders one-bit glyphs at the asked
// size, and each glyph becomes a display list that draws it with glBitmap and advances.
#include "platform/font.h"
#include "platform/font_lists.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr int DefaultHeight = 16;

FT_Library Library() {
  static FT_Library library = [] {
    FT_Library made = nullptr;
    return FT_Init_FreeType(&made) == 0 ? made : nullptr;
  }();
  return library;
}

// The file and face index fontconfig matches for the family, weight and slant.
bool MatchFace(const FontDesc& desc, std::string* file, int* index) {
  if (!FcInit()) return false;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(desc.face ? desc.face : "sans-serif"));
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(desc.weight > 0 ? desc.weight : 400));
  FcPatternAddInteger(pattern, FC_SLANT, desc.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  FcChar8* path = nullptr;
  const bool found = match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch;
  if (found) {
    *file = reinterpret_cast<const char*>(path);
    if (FcPatternGetInteger(match, FC_INDEX, 0, index) != FcResultMatch) *index = 0;
  }
  if (match) FcPatternDestroy(match);
  return found;
}

// Pixels per em for the asked height and width. A positive height is the cell
// (ascent + descent of the face's line metrics), a negative one the em itself; a width is
// the average character width, read from the face's own average.
void PixelsPerEm(FT_Face face, const FontDesc& desc, double* xPpem, double* yPpem) {
  const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  const double units = face->units_per_EM > 0 ? face->units_per_EM : 2048;
  const int height = desc.height != 0 ? desc.height : DefaultHeight;
  if (height < 0) {
    *yPpem = -height;
  } else {
    double cell = os2 ? os2->usWinAscent + os2->usWinDescent : face->ascender - face->descender;
    if (cell <= 0) cell = units;
    *yPpem = height * units / cell;
  }
  *xPpem = *yPpem;
  if (desc.width > 0 && os2 && os2->xAvgCharWidth > 0) *xPpem = desc.width * units / os2->xAvgCharWidth;
}

FT_Face OpenFace(const FontDesc& desc) {
  std::string file;
  int index = 0;
  if (!Library() || !MatchFace(desc, &file, &index)) return nullptr;
  FT_Face face = nullptr;
  if (FT_New_Face(Library(), file.c_str(), index, &face) != 0) return nullptr;
  FT_Select_Charmap(face, FT_ENCODING_UNICODE);
  double xPpem, yPpem;
  PixelsPerEm(face, desc, &xPpem, &yPpem);
  const auto to26dot6 = [](double ppem) { return static_cast<FT_F26Dot6>(std::lround(ppem * 64)); };
  if (FT_Set_Char_Size(face, to26dot6(xPpem), to26dot6(yPpem), 72, 72) != 0) {
    FT_Done_Face(face);
    return nullptr;
  }
  return face;
}

// FreeType's one-bit rows run top to bottom with a pitch; glBitmap wants them bottom to top.
bool RenderGlyph(FT_Face face, uint8_t code, GlyphBitmap* glyph) {
  const FT_UInt index = FT_Get_Char_Index(face, Cp1251ToUnicode(code));
  if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return false;
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  glyph->width = static_cast<int>(bitmap.width);
  glyph->height = static_cast<int>(bitmap.rows);
  glyph->originX = -slot->bitmap_left;
  glyph->originY = glyph->height - slot->bitmap_top;
  glyph->advance = static_cast<int>((slot->advance.x + 32) >> 6);
  const int rowBytes = (glyph->width + 7) / 8;
  glyph->bits.assign(static_cast<size_t>(rowBytes) * glyph->height, 0);
  if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO && glyph->height > 0) return false;
  for (int y = 0; y < glyph->height; ++y) {
    const unsigned char* source = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
    std::copy_n(source, rowBytes, glyph->bits.data() + static_cast<size_t>(glyph->height - 1 - y) * rowBytes);
  }
  return true;
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// fontconfig keeps its configuration for the whole process by design; the sanitizer build
// leaves that out of its leak report.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

bool FontRenderGlyph(const FontDesc& font, uint8_t code, GlyphBitmap* glyph) {
  FT_Face face = OpenFace(font);
  if (!face) return false;
  const bool rendered = RenderGlyph(face, code, glyph);
  FT_Done_Face(face);
  return rendered;
}

bool FontBuildLists(const FontDesc& font, uint32_t first, uint32_t count, uint32_t listBase) {
  if (!GlyphListRangeValid(first, count, listBase)) return false;
  FT_Face face = OpenFace(font);
  if (!face) return false;
  CompileGlyphLists(first, count, listBase, [face](uint8_t code, GlyphBitmap* glyph) { return RenderGlyph(face, code, glyph); });
  FT_Done_Face(face);
  return true;
}

// Glyph baking: FreeType renders one-bit glyphs from a named font file at the asked size, and the
// file's name table says which typeface and version the pack was made from.
#include "tools/bakeglyphs/glyph_bake.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>

namespace {

constexpr int DefaultHeight = 16;

FT_Library Library() {
  static FT_Library library = [] {
    FT_Library made = nullptr;
    return FT_Init_FreeType(&made) == 0 ? made : nullptr;
  }();
  return library;
}

// Pixels per em for the asked height and width. A positive height is the cell (the face's
// Windows ascent + descent), a negative one the em itself; a width is the average character
// width, read from the face's own average.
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

FT_Face OpenFace(const std::string& path) {
  FT_Face face = nullptr;
  if (!Library() || FT_New_Face(Library(), path.c_str(), 0, &face) != 0) return nullptr;
  FT_Select_Charmap(face, FT_ENCODING_UNICODE);
  return face;
}

bool SetSize(FT_Face face, const FontDesc& desc) {
  double xPpem, yPpem;
  PixelsPerEm(face, desc, &xPpem, &yPpem);
  const auto to26dot6 = [](double ppem) { return static_cast<FT_F26Dot6>(std::lround(ppem * 64)); };
  return FT_Set_Char_Size(face, to26dot6(xPpem), to26dot6(yPpem), 72, 72) == 0;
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

// The version string of the name table (name 5), from its Windows (UTF-16) or Mac (ASCII) entry.
std::string VersionName(FT_Face face) {
  for (FT_UInt i = 0, count = FT_Get_Sfnt_Name_Count(face); i < count; ++i) {
    FT_SfntName name;
    if (FT_Get_Sfnt_Name(face, i, &name) != 0 || name.name_id != TT_NAME_ID_VERSION_STRING) continue;
    std::string text;
    if (name.platform_id == TT_PLATFORM_MICROSOFT) {
      for (FT_UInt at = 1; at < name.string_len; at += 2) text += static_cast<char>(name.string[at]);
    } else if (name.platform_id == TT_PLATFORM_MACINTOSH) {
      text.assign(reinterpret_cast<const char*>(name.string), name.string_len);
    } else {
      continue;
    }
    return text;
  }
  return "";
}

// "Family Style, Version x" of an open face.
std::string Typeface(FT_Face face) {
  return std::string(face->family_name ? face->family_name : "") + " " + (face->style_name ? face->style_name : "") +
         ", " + VersionName(face);
}

bool StyleMatches(FT_Face face, const FontDesc& desc) {
  const bool bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
  const bool italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  return bold == (desc.weight >= 600) && italic == desc.italic;
}

}  // namespace

std::string GlyphBakeRenderer() {
  FT_Int major = 0, minor = 0, patch = 0;
  if (Library()) FT_Library_Version(Library(), &major, &minor, &patch);
  return "FreeType " + std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

std::string FontFileTypeface(const std::string& path) {
  FT_Face face = OpenFace(path);
  if (!face) return "";
  const std::string typeface = Typeface(face);
  FT_Done_Face(face);
  return typeface;
}

bool FontFileRenderGlyph(const std::string& path, const FontDesc& desc, uint8_t code, GlyphBitmap* glyph) {
  FT_Face face = OpenFace(path);
  if (!face) return false;
  const bool rendered = SetSize(face, desc) && RenderGlyph(face, code, glyph);
  FT_Done_Face(face);
  return rendered;
}

std::vector<GlyphPackEntry> GlyphPackBake(const GlyphPackFont* fonts, size_t count, const std::vector<std::string>& files,
                                          std::string* error) {
  std::vector<GlyphPackEntry> entries;
  for (size_t f = 0; f < count; ++f) {
    const FontDesc& desc = fonts[f].desc;
    FT_Face face = nullptr;
    for (const std::string& path : files) {
      face = OpenFace(path);
      if (!face) {
        *error = "cannot load " + path;
        return {};
      }
      if (StyleMatches(face, desc)) break;
      FT_Done_Face(face);
      face = nullptr;
    }
    if (!face || !SetSize(face, desc)) {
      if (face) FT_Done_Face(face);
      *error = std::string("no font file given has the style of ") + (desc.face ? desc.face : "sans-serif") +
               " at weight " + std::to_string(desc.weight) + (desc.italic ? ", italic" : "");
      return {};
    }
    GlyphPackEntry entry{fonts[f], Typeface(face), {}};
    entry.glyphs.resize(fonts[f].count);
    for (int i = 0; i < fonts[f].count; ++i) {
      // As the lists do: a glyph that fails to render draws nothing.
      if (!RenderGlyph(face, static_cast<uint8_t>(fonts[f].first + i), &entry.glyphs[i])) entry.glyphs[i] = GlyphBitmap{};
    }
    FT_Done_Face(face);
    entries.push_back(std::move(entry));
  }
  return entries;
}

// The glyph pack's layout, written by the baking tool and read in a page: per font its desc and
// code range, per glyph its metrics and one-bit rows, all little-endian and bounds-checked.
#include "platform/glyph_pack.h"

#include <strings.h>

#include <cstring>
#include <string>

namespace {

constexpr char Magic[4] = {'G', 'L', 'Y', 'F'};

void Put16(std::vector<uint8_t>& out, int value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& out, int32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, (value >> 16) & 0xFFFF);
}

// Reads forward through the pack; every read past the end leaves it failed.
struct Reader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  bool failed = false;

  bool Has(size_t bytes) {
    if (failed || size - at < bytes) failed = true;
    return !failed;
  }
  int Get16() {
    if (!Has(2)) return 0;
    const int value = static_cast<int16_t>(data[at] | data[at + 1] << 8);
    at += 2;
    return value;
  }
  int32_t Get32() {
    const int low = Get16() & 0xFFFF;
    return static_cast<int32_t>(static_cast<uint32_t>(low) | static_cast<uint32_t>(Get16()) << 16);
  }
  uint8_t Get8() {
    if (!Has(1)) return 0;
    return data[at++];
  }
};

struct PackedFont {
  std::string face;
  int height, width, weight;
  bool italic;
  int first, count;
};

bool ReadFont(Reader& in, PackedFont* font) {
  const uint8_t length = in.Get8();
  if (!in.Has(length)) return false;
  font->face.assign(reinterpret_cast<const char*>(in.data + in.at), length);
  in.at += length;
  font->height = in.Get32();
  font->width = in.Get32();
  font->weight = in.Get32();
  font->italic = in.Get8() != 0;
  font->first = in.Get8();
  font->count = in.Get16() & 0xFFFF;
  return !in.failed;
}

// Reads one glyph; with glyph null it only steps over it.
bool ReadGlyph(Reader& in, GlyphBitmap* glyph) {
  const int width = in.Get16(), height = in.Get16(), originX = in.Get16(), originY = in.Get16(), advance = in.Get16();
  if (in.failed || width < 0 || height < 0) return false;
  const size_t bytes = static_cast<size_t>((width + 7) / 8) * height;
  if (!in.Has(bytes)) return false;
  if (glyph) {
    *glyph = GlyphBitmap{width, height, originX, originY, advance, {}};
    glyph->bits.assign(in.data + in.at, in.data + in.at + bytes);
  }
  in.at += bytes;
  return true;
}

bool Matches(const PackedFont& font, const FontDesc& desc) {
  const char* face = desc.face ? desc.face : "sans-serif";
  return strcasecmp(font.face.c_str(), face) == 0 && font.height == desc.height && font.width == desc.width &&
         font.weight == desc.weight && font.italic == desc.italic;
}

// Finds the matching font and leaves the reader at its first glyph.
bool SeekFont(Reader& in, const FontDesc& desc, PackedFont* font) {
  if (!in.Has(sizeof Magic) || std::memcmp(in.data, Magic, sizeof Magic) != 0) return false;
  in.at += sizeof Magic;
  const int fonts = in.Get16();
  for (int f = 0; f < fonts && !in.failed; ++f) {
    if (!ReadFont(in, font)) return false;
    if (Matches(*font, desc)) return true;
    for (int g = 0; g < font->count; ++g) {
      if (!ReadGlyph(in, nullptr)) return false;
    }
  }
  return false;
}

}  // namespace

std::vector<uint8_t> GlyphPackBuild(const GlyphPackFont* fonts, size_t count) {
  std::vector<uint8_t> out(Magic, Magic + sizeof Magic);
  Put16(out, static_cast<int>(count));
  for (size_t f = 0; f < count; ++f) {
    const GlyphPackFont& font = fonts[f];
    const std::string face = font.desc.face ? font.desc.face : "sans-serif";
    out.push_back(static_cast<uint8_t>(face.size()));
    out.insert(out.end(), face.begin(), face.end());
    Put32(out, font.desc.height);
    Put32(out, font.desc.width);
    Put32(out, font.desc.weight);
    out.push_back(font.desc.italic ? 1 : 0);
    out.push_back(font.first);
    Put16(out, font.count);
    GlyphBitmap glyph;
    if (!FontRenderGlyph(font.desc, 'A', &glyph)) return {};
    for (int code = font.first; code < font.first + font.count; ++code) {
      // As the lists do: a glyph that fails to render draws nothing.
      if (!FontRenderGlyph(font.desc, static_cast<uint8_t>(code), &glyph)) glyph = GlyphBitmap{};
      for (int value : {glyph.width, glyph.height, glyph.originX, glyph.originY, glyph.advance}) Put16(out, value);
      out.insert(out.end(), glyph.bits.begin(), glyph.bits.end());
    }
  }
  return out;
}

bool GlyphPackFind(const uint8_t* pack, size_t size, const FontDesc& desc, uint8_t code, GlyphBitmap* glyph) {
  Reader in{pack, size};
  PackedFont font;
  if (!SeekFont(in, desc, &font) || code < font.first || code >= font.first + font.count) return false;
  for (int at = font.first; at < code; ++at) {
    if (!ReadGlyph(in, nullptr)) return false;
  }
  return ReadGlyph(in, glyph);
}

bool GlyphPackFontGlyphs(const uint8_t* pack, size_t size, const FontDesc& desc, int* first,
                         std::vector<GlyphBitmap>* glyphs) {
  Reader in{pack, size};
  PackedFont font;
  if (!SeekFont(in, desc, &font)) return false;
  glyphs->resize(font.count);
  for (GlyphBitmap& glyph : *glyphs) {
    if (!ReadGlyph(in, &glyph)) return false;
  }
  *first = font.first;
  return true;
}

bool GlyphPackHasFont(const uint8_t* pack, size_t size, const FontDesc& desc) {
  Reader in{pack, size};
  PackedFont font;
  return SeekFont(in, desc, &font);
}

// Engine's large and small greeting blocks (a cell height and an average width) and quindar's
// loading and closing texts (a character height); zimbrel draws its own dot-matrix letters.
const GlyphPackFont ShowFonts[] = {
    {FontDesc{"arial", 256, 128, 700, false}, 32, 96},
    {FontDesc{"arial", 32, 16, 700, false}, 32, 96},
    {FontDesc{"Arial", -12, 0, 700, false}, 32, 224},
    {FontDesc{"Arial", -18, 0, 700, false}, 32, 224},
};
const size_t ShowFontCount = sizeof ShowFonts / sizeof ShowFonts[0];

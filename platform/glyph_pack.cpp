// The glyph pack's layout, written by the baking tool and read by the programs: the renderer
// that baked it, per font its desc, code range and typeface, per glyph its metrics and one-bit
// rows, little-endian and bounds-checked.
#include "platform/glyph_pack.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The second layout: the first held no typeface.
constexpr char Magic[4] = {'G', 'L', 'Y', '2'};

void Put16(std::vector<uint8_t>& out, int value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& out, int32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, (value >> 16) & 0xFFFF);
}

// A text of at most 255 bytes after its length.
void PutText(std::vector<uint8_t>& out, const std::string& text) {
  const size_t length = std::min<size_t>(text.size(), 255);
  out.push_back(static_cast<uint8_t>(length));
  out.insert(out.end(), text.begin(), text.begin() + static_cast<ptrdiff_t>(length));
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
  std::string GetText() {
    const uint8_t length = Get8();
    if (!Has(length)) return {};
    std::string text(reinterpret_cast<const char*>(data + at), length);
    at += length;
    return text;
  }
};

// A font's header; face keeps the asked name, which desc.face points into.
struct PackedFont {
  std::string face;
  std::string typeface;
  GlyphPackFont font;
};

bool ReadFont(Reader& in, PackedFont* packed) {
  packed->face = in.GetText();
  FontDesc& desc = packed->font.desc;
  desc.face = packed->face.c_str();
  desc.height = in.Get32();
  desc.width = in.Get32();
  desc.weight = in.Get32();
  desc.italic = in.Get8() != 0;
  packed->font.first = in.Get8();
  packed->font.count = static_cast<uint16_t>(in.Get16());
  packed->typeface = in.GetText();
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

bool Matches(const FontDesc& packed, const FontDesc& desc) {
  const char* face = desc.face ? desc.face : "sans-serif";
  return strcasecmp(packed.face, face) == 0 && packed.height == desc.height && packed.width == desc.width &&
         packed.weight == desc.weight && packed.italic == desc.italic;
}

// Finds the matching font and leaves the reader at its first glyph.
// Reads the header and leaves the reader at the first font; false when it is not a pack.
bool ReadHeader(Reader& in, std::string* renderer, int* fonts) {
  if (!in.Has(sizeof Magic) || std::memcmp(in.data, Magic, sizeof Magic) != 0) return false;
  in.at += sizeof Magic;
  *renderer = in.GetText();
  *fonts = in.Get16();
  return !in.failed;
}

bool SeekFont(Reader& in, const FontDesc& desc, PackedFont* font) {
  std::string renderer;
  int fonts = 0;
  if (!ReadHeader(in, &renderer, &fonts)) return false;
  for (int f = 0; f < fonts && !in.failed; ++f) {
    if (!ReadFont(in, font)) return false;
    if (Matches(font->font.desc, desc)) return true;
    for (int g = 0; g < font->font.count; ++g) {
      if (!ReadGlyph(in, nullptr)) return false;
    }
  }
  return false;
}

}  // namespace

std::vector<uint8_t> GlyphPackWrite(const std::string& renderer, const std::vector<GlyphPackEntry>& entries) {
  std::vector<uint8_t> out(Magic, Magic + sizeof Magic);
  PutText(out, renderer);
  Put16(out, static_cast<int>(entries.size()));
  for (const GlyphPackEntry& entry : entries) {
    const FontDesc& desc = entry.font.desc;
    PutText(out, desc.face ? desc.face : "sans-serif");
    Put32(out, desc.height);
    Put32(out, desc.width);
    Put32(out, desc.weight);
    out.push_back(desc.italic ? 1 : 0);
    out.push_back(entry.font.first);
    Put16(out, entry.font.count);
    PutText(out, entry.typeface);
    for (const GlyphBitmap& glyph : entry.glyphs) {
      for (int value : {glyph.width, glyph.height, glyph.originX, glyph.originY, glyph.advance}) Put16(out, value);
      out.insert(out.end(), glyph.bits.begin(), glyph.bits.end());
    }
  }
  return out;
}

bool GlyphPackFind(const uint8_t* pack, size_t size, const FontDesc& desc, uint8_t code, GlyphBitmap* glyph) {
  Reader in{pack, size};
  PackedFont packed;
  const GlyphPackFont& font = packed.font;
  if (!SeekFont(in, desc, &packed) || code < font.first || code >= font.first + font.count) return false;
  for (int at = font.first; at < code; ++at) {
    if (!ReadGlyph(in, nullptr)) return false;
  }
  return ReadGlyph(in, glyph);
}

bool GlyphPackFontEntry(const uint8_t* pack, size_t size, const FontDesc& desc, GlyphPackEntry* entry) {
  Reader in{pack, size};
  PackedFont packed;
  if (!SeekFont(in, desc, &packed)) return false;
  entry->glyphs.resize(packed.font.count);
  for (GlyphBitmap& glyph : entry->glyphs) {
    if (!ReadGlyph(in, &glyph)) return false;
  }
  // The entry's desc names the face as asked, so it stays valid after the pack's header goes.
  entry->font = packed.font;
  entry->font.desc.face = desc.face;
  entry->typeface = packed.typeface;
  return true;
}

bool GlyphPackRenderer(const uint8_t* pack, size_t size, std::string* renderer) {
  Reader in{pack, size};
  int fonts = 0;
  return ReadHeader(in, renderer, &fonts);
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

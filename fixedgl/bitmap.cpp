// Bitmap text: glBitmap's bits go into one alpha atlas when the glyph lists are compiled, and
// each glyph drawn is a quad of the atlas at the raster position, pixel for pixel where the
// reference driver puts it, in the colour the raster position took.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "fixedgl/context.h"
#include "fixedgl/es.h"
#include "fixedgl/reference.h"

namespace {

// Room for the largest font a show makes (Engine keeps a block of 256-pixel glyphs) beside the
// small ones; 4 MB of alpha.
constexpr int AtlasSize = 2048;

void MakeAtlas(FixedContext& c) {
  es.GenTextures(1, &c.atlas);
  es.BindTexture(GL_TEXTURE_2D, c.atlas);
  es.TexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, AtlasSize, AtlasSize, 0, GL_ALPHA, GL_UNSIGNED_BYTE, nullptr);
  es.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  es.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  es.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  es.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// A free place for a glyph, shelf by shelf with a pixel between glyphs; false when full.
bool Place(FixedContext& c, int width, int height, int* x, int* y) {
  if (c.atlasX + width > AtlasSize) {
    c.atlasX = 0;
    c.atlasY += c.shelfHeight + 1;
    c.shelfHeight = 0;
  }
  if (c.atlasY + height > AtlasSize || width > AtlasSize) return false;
  *x = c.atlasX;
  *y = c.atlasY;
  c.atlasX += width + 1;
  c.shelfHeight = std::max(c.shelfHeight, height);
  return true;
}

// The bits, most significant first, rows bottom to top with the unpack alignment's padding,
// as one byte per pixel for the atlas.
std::string Expand(const FixedContext& c, int width, int height, const GLubyte* bits) {
  const int align = c.pixels.unpackAlignment;
  const int rowBytes = (width + 7) / 8;
  const int stride = (rowBytes + align - 1) / align * align;
  std::string alpha(static_cast<size_t>(width) * height, '\0');
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool on = bits[y * stride + x / 8] & (0x80 >> (x % 8));
      alpha[static_cast<size_t>(y) * width + x] = on ? '\xff' : '\0';
    }
  return alpha;
}

void Upload(FixedContext& c, const Glyph& glyph, const std::string& alpha) {
  if (!c.atlas) MakeAtlas(c);
  es.BindTexture(GL_TEXTURE_2D, c.atlas);
  es.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  es.TexSubImage2D(GL_TEXTURE_2D, 0, glyph.atlasX, glyph.atlasY, glyph.width, glyph.height, GL_ALPHA,
                   GL_UNSIGNED_BYTE, alpha.data());
  es.PixelStorei(GL_UNPACK_ALIGNMENT, c.pixels.unpackAlignment);
  es.BindTexture(GL_TEXTURE_2D, c.boundTexture);
}

}  // namespace

void RunBitmap(FixedContext& c, const Glyph& glyph) {
  FixedState& s = c.s;
  if (!s.rasterValid) return;
  if (glyph.width > 0 && glyph.height > 0) {
    const float x0 = BitmapCorner(s.rasterPos[0], glyph.xorig);
    const float y0 = BitmapCorner(s.rasterPos[1], glyph.yorig);
    const float x1 = x0 + static_cast<float>(glyph.width), y1 = y0 + static_cast<float>(glyph.height);
    const float u0 = static_cast<float>(glyph.atlasX) / AtlasSize, v0 = static_cast<float>(glyph.atlasY) / AtlasSize;
    const float u1 = static_cast<float>(glyph.atlasX + glyph.width) / AtlasSize;
    const float v1 = static_cast<float>(glyph.atlasY + glyph.height) / AtlasSize;
    Vertex corners[4] = {};
    const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
    const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
    for (int i = 0; i < 4; ++i) {
      corners[i].pos[0] = xs[i];
      corners[i].pos[1] = ys[i];
      corners[i].pos[2] = s.rasterPos[2];
      std::copy(s.rasterColor, s.rasterColor + 4, corners[i].color);
      corners[i].tex[0] = us[i];
      corners[i].tex[1] = vs[i];
    }
    AddBitmapQuad(c, corners);
  }
  s.rasterPos[0] += glyph.xmove;
  s.rasterPos[1] += glyph.ymove;
}

extern "C" {

void glRasterPos2i(GLint x, GLint y) {
  FixedContext& c = Current();
  if (!BeginStateCall(c, "glRasterPos2i")) return;
  FixedState& s = c.s;
  if (s.lighting) return Unsupported("glRasterPos2i with lighting", GL_LIGHTING);
  const float object[4] = {static_cast<float>(x), static_cast<float>(y), 0, 1};
  float eye[4], clip[4];
  Transform(c.modelview.Top(), object, eye);
  Transform(c.projection.Top(), eye, clip);
  const float w = clip[3];
  s.rasterValid = w > 0 && std::fabs(clip[0]) <= w && std::fabs(clip[1]) <= w && std::fabs(clip[2]) <= w;
  if (!s.rasterValid) return;
  const float half[2] = {static_cast<float>(s.viewport[2]) / 2, static_cast<float>(s.viewport[3]) / 2};
  s.rasterPos[0] = clip[0] / w * half[0] + (static_cast<float>(s.viewport[0]) + half[0]);
  s.rasterPos[1] = clip[1] / w * half[1] + (static_cast<float>(s.viewport[1]) + half[1]);
  s.rasterPos[2] = clip[2] / w * 0.5f + 0.5f;
  s.rasterPos[3] = w;
  for (int i = 0; i < 4; ++i) s.rasterColor[i] = std::clamp(s.color[i], 0.0f, 1.0f);
}

void glBitmap(GLsizei width, GLsizei height, GLfloat xorig, GLfloat yorig, GLfloat xmove, GLfloat ymove,
              const GLubyte* bitmap) {
  FixedContext& c = Current();
  if (c.inBegin) return Unsupported("glBitmap inside glBegin", c.beginMode);
  Glyph glyph{0, 0, std::max(width, 0), std::max(height, 0), xorig, yorig, xmove, ymove};
  if (glyph.width > 0 && glyph.height > 0) {
    // A glyph drawn before (a font made again) takes the same place in the atlas.
    std::string alpha = bitmap ? Expand(c, glyph.width, glyph.height, bitmap) : std::string();
    alpha.append(reinterpret_cast<const char*>(&glyph.width), sizeof glyph.width);
    const auto known = c.atlasPlaces.find(alpha);
    if (known != c.atlasPlaces.end()) {
      glyph.atlasX = known->second.first;
      glyph.atlasY = known->second.second;
    } else if (!bitmap || !Place(c, glyph.width, glyph.height, &glyph.atlasX, &glyph.atlasY)) {
      Unsupported("glBitmap past the glyph atlas", static_cast<unsigned>(c.glyphs.size()));
      glyph.width = glyph.height = 0;
    } else {
      Upload(c, glyph, alpha);
      c.atlasPlaces.emplace(std::move(alpha), std::make_pair(glyph.atlasX, glyph.atlasY));
    }
  }
  c.glyphs.push_back(glyph);
  if (c.compiling) {
    c.recording.push_back({Op::Bitmap, static_cast<uint32_t>(c.glyphs.size() - 1), {}});
    return;
  }
  RunBitmap(c, c.glyphs.back());
  c.glyphs.pop_back();
}

}  // extern "C"

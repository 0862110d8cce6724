// Textures and pixels: names, binding, parameters and images passed on to ES in the forms it
// takes (RGB data into an RGBA texture is widened here), copies from the frame buffer, and
// glReadPixels with the pixel-store state the platform sets.
#include <algorithm>
#include <vector>

#include "fixedgl/context.h"
#include "fixedgl/es.h"

namespace {

// ES takes the external format as the internal one: 3 and GL_RGB are RGB, GL_RGBA is RGBA.
GLenum BaseFormat(GLint internalFormat) {
  switch (internalFormat) {
    case 3:
    case GL_RGB:
    case GL_RGB8: return GL_RGB;
    case 4:
    case GL_RGBA:
    case GL_RGBA8: return GL_RGBA;
    default: return 0;
  }
}

// Every store parameter the layer is handed must be one it need not apply.
bool StoreDefault(GLenum pname, GLint param) {
  switch (pname) {
    case GL_PACK_ROW_LENGTH:
    case GL_PACK_SKIP_ROWS:
    case GL_PACK_SKIP_PIXELS:
    case GL_PACK_SWAP_BYTES:
    case GL_PACK_LSB_FIRST:
    case GL_UNPACK_ROW_LENGTH:
    case GL_UNPACK_SKIP_ROWS:
    case GL_UNPACK_SKIP_PIXELS:
    case GL_UNPACK_SWAP_BYTES:
    case GL_UNPACK_LSB_FIRST: return param == 0;
    default: return false;
  }
}

}  // namespace

extern "C" {

void glGenTextures(GLsizei n, GLuint* textures) { es.GenTextures(n, textures); }

void glDeleteTextures(GLsizei n, const GLuint* textures) {
  FixedContext& c = Current();
  FlushBatch(c);
  // A deleted texture that was bound leaves texture 0 bound, as GL has it; the layer's record
  // must say so too, or a bitmap draw would bind the deleted name again, as a new empty texture.
  for (GLsizei i = 0; i < n; ++i) {
    if (textures[i] == c.boundTexture) c.boundTexture = 0;
  }
  es.DeleteTextures(n, textures);
}

void glBindTexture(GLenum target, GLuint texture) {
  FixedContext& c = Current();
  if (!BeginStateCall(c, "glBindTexture")) return;
  if (target != GL_TEXTURE_2D) return Unsupported("glBindTexture", target);
  c.boundTexture = texture;
  es.BindTexture(target, texture);
}

void glTexParameteri(GLenum target, GLenum pname, GLint param) {
  FixedContext& c = Current();
  if (!BeginStateCall(c, "glTexParameteri")) return;
  if (param == GL_CLAMP) param = GL_CLAMP_TO_EDGE;
  es.TexParameteri(target, pname, param);
}

void glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                  GLenum format, GLenum type, const void* pixels) {
  FixedContext& c = Current();
  if (!BeginStateCall(c, "glTexImage2D")) return;
  const GLenum base = BaseFormat(internalFormat);
  if (!base || border != 0 || type != GL_UNSIGNED_BYTE || (format != GL_RGB && format != GL_RGBA))
    return Unsupported("glTexImage2D", static_cast<unsigned>(internalFormat));
  if (base == format || !pixels) {
    es.TexImage2D(target, level, static_cast<GLint>(base), width, height, 0, base, type, pixels);
    return;
  }
  // Widening or narrowing to the internal format: opaque alpha added, or alpha dropped.
  const int inSize = format == GL_RGBA ? 4 : 3, outSize = base == GL_RGBA ? 4 : 3;
  const int align = c.pixels.unpackAlignment;
  const size_t inStride = (static_cast<size_t>(width) * inSize + align - 1) / align * align;
  std::vector<GLubyte> converted(static_cast<size_t>(width) * height * outSize);
  const auto* in = static_cast<const GLubyte*>(pixels);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const GLubyte* from = in + y * inStride + static_cast<size_t>(x) * inSize;
      GLubyte* to = &converted[(static_cast<size_t>(y) * width + x) * outSize];
      for (int k = 0; k < 3; ++k) to[k] = from[k];
      if (outSize == 4) to[3] = 255;
    }
  es.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  es.TexImage2D(target, level, static_cast<GLint>(base), width, height, 0, base, type, converted.data());
  es.PixelStorei(GL_UNPACK_ALIGNMENT, c.pixels.unpackAlignment);
}

void glCopyTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLint x, GLint y, GLsizei width,
                      GLsizei height, GLint border) {
  FixedContext& c = Current();
  if (!BeginStateCall(c, "glCopyTexImage2D")) return;
  const GLenum base = BaseFormat(static_cast<GLint>(internalFormat));
  if (!base || border != 0) return Unsupported("glCopyTexImage2D", internalFormat);
  const GLenum copied = c.alphaKeptAtOne && base == GL_RGB ? GL_RGBA : base;
  es.CopyTexImage2D(target, level, copied, x, y, width, height, 0);
}

void glPixelStorei(GLenum pname, GLint param) {
  FixedContext& c = Current();
  FlushBatch(c);
  if (pname == GL_PACK_ALIGNMENT || pname == GL_UNPACK_ALIGNMENT) {
    (pname == GL_PACK_ALIGNMENT ? c.pixels.packAlignment : c.pixels.unpackAlignment) = param;
    es.PixelStorei(pname, param);
    return;
  }
  if (!StoreDefault(pname, param)) Unsupported("glPixelStorei", pname);
}

void glPushClientAttrib(GLbitfield mask) {
  FixedContext& c = Current();
  if (mask != GL_CLIENT_PIXEL_STORE_BIT) return Unsupported("glPushClientAttrib", mask);
  c.clientStack.push_back(c.pixels);
}

void glPopClientAttrib(void) {
  FixedContext& c = Current();
  if (c.clientStack.empty()) return Unsupported("glPopClientAttrib", GL_STACK_UNDERFLOW);
  c.pixels = c.clientStack.back();
  c.clientStack.pop_back();
  es.PixelStorei(GL_PACK_ALIGNMENT, c.pixels.packAlignment);
  es.PixelStorei(GL_UNPACK_ALIGNMENT, c.pixels.unpackAlignment);
}

// ES reads RGBA bytes; BGRA is the same read with red and blue swapped after it.
void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels) {
  FixedContext& c = Current();
  FlushBatch(c);
  if (type != GL_UNSIGNED_BYTE || (format != GL_RGBA && format != GL_BGRA))
    return Unsupported("glReadPixels", format);
  es.ReadPixels(x, y, width, height, GL_RGBA, type, pixels);
  if (format != GL_BGRA) return;
  const int align = c.pixels.packAlignment;
  const size_t stride = (static_cast<size_t>(width) * 4 + align - 1) / align * align;
  auto* bytes = static_cast<GLubyte*>(pixels);
  for (int row = 0; row < height; ++row)
    for (int i = 0; i < width; ++i) std::swap(bytes[row * stride + i * 4], bytes[row * stride + i * 4 + 2]);
}

}  // extern "C"

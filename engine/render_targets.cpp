// Render targets: the two feedback textures and the six gallery snapshots.
// Every one starts black and only ever receives pictures copied from the frame buffer.
#include "render_targets.h"

#include <vector>

#include "state.h"

namespace engine {

namespace {

void CreateBlackTexture(GLuint* name, const unsigned char* black) {
  glGenTextures(1, name);
  glBindTexture(GL_TEXTURE_2D, *name);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glTexImage2D(GL_TEXTURE_2D, 0, 3, CaptureSize, CaptureSize, 0, GL_RGB, GL_UNSIGNED_BYTE, black);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
}

}  // namespace

void CreateRenderTextures() {
  // Unpack rows are 1536 bytes, a multiple of 4, so the default alignment fits.
  std::vector<unsigned char> black(CaptureSize * CaptureSize * 3, 0);
  CreateBlackTexture(&FeedbackTexA, black.data());
  CreateBlackTexture(&FeedbackTexB, black.data());
  for (GLuint& gallery : GalleryTex) CreateBlackTexture(&gallery, black.data());
}

void CaptureToBoundTexture() {
  glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, CaptureSize, CaptureSize, 0);
}

}  // namespace engine

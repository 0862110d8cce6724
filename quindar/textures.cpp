// The seven textures, made during the loading frames: noise around base colours from the
// program's one generator, stripes, and a capture of two prompt lines for the monitor.
#include "textures.h"

#include <cstddef>
#include <vector>

#include "spine.h"
#include "text.h"

namespace quindar {

GLuint CorridorTexture = 0;
GLuint ScreenTexture = 0;
GLuint ShadowTexture = 0;
GLuint FloorTexture = 0;
GLuint WindowWallTexture = 0;
GLuint WallTexture = 0;
GLuint StripeTexture = 0;

namespace {

constexpr int LargeSize = 256;
constexpr int StripeSize = 128;
constexpr int ShadowSize = 4;

// Base colours of the noise textures; the draws add to all three channels.
// A noise texture's base colour, and which channels the texel's draw is added to.
struct NoiseColour {
  int Base[3];
  bool Noisy[3];
};
constexpr NoiseColour CorridorColour = {{10, 70, 70}, {false, true, true}};   // dark teal, red kept
constexpr NoiseColour FloorColour = {{145, 204, 72}, {true, true, true}};     // light yellow-green
constexpr NoiseColour WallColour = {{215, 215, 93}, {true, true, true}};      // light yellow

// The prompt lines, drawn at desktop pixel positions into the 256 x 256 capture.
const char PasswordPrompt[] = "C:\\>Please Enter Password: ******";
const char PasswordRefused[] = "C:\\>Password incorrect!";

// RGB texels, rows of increasing y one after another.
struct Pixels {
  int Width;
  int Height;
  std::vector<uint8_t> Bytes;

  Pixels(int width, int height) : Width(width), Height(height), Bytes(static_cast<size_t>(width) * height * 3) {}
  void Set(int x, int y, int r, int g, int b) {
    uint8_t* texel = &Bytes[(static_cast<size_t>(y) * Width + x) * 3];
    texel[0] = static_cast<uint8_t>(r);
    texel[1] = static_cast<uint8_t>(g);
    texel[2] = static_cast<uint8_t>(b);
  }
};

// Decal, linear filters, no mipmaps; texturing is off again afterwards, the name bound.
GLuint Upload(const Pixels& pixels) {
  GLuint name = 0;
  glEnable(GL_TEXTURE_2D);
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, pixels.Width, pixels.Height, 0, GL_RGB, GL_UNSIGNED_BYTE,
               pixels.Bytes.data());
  glDisable(GL_TEXTURE_2D);
  return name;
}

// One draw of R(spread) per texel in buffer order, added to the base colour's noisy channels.
GLuint UploadNoise(const NoiseColour& colour, int spread) {
  Pixels pixels(LargeSize, LargeSize);
  for (int y = 0; y < LargeSize; ++y)
    for (int x = 0; x < LargeSize; ++x) {
      const int r = Random(spread);
      int texel[3];
      for (int c = 0; c < 3; ++c) texel[c] = colour.Base[c] + (colour.Noisy[c] ? r : 0);
      pixels.Set(x, y, texel[0], texel[1], texel[2]);
    }
  return Upload(pixels);
}

bool InWindow(int x, int y) {
  return x >= WindowFirstTexel && x <= WindowLastTexel && y >= WindowFirstTexel && y <= WindowLastTexel;
}

}  // namespace

void ResetTextureNames() {
  CorridorTexture = ScreenTexture = ShadowTexture = FloorTexture = 0;
  WindowWallTexture = WallTexture = StripeTexture = 0;
}

void BuildCorridorTexture() {
  CorridorTexture = UploadNoise(CorridorColour, 30);
}

void BuildScreenTexture() {
  ScreenTexture = Upload(Pixels(LargeSize, LargeSize));
  glViewport(0, 0, LargeSize, LargeSize);
  glDisable(GL_LIGHTING);
  glColor3f(0, 1, 0);
  PrintAt(100, 600, PasswordPrompt);
  PrintAt(100, 550, PasswordRefused);
  glEnable(GL_LIGHTING);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, ScreenTexture);
  glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, LargeSize, LargeSize, 0);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The mode's size, not the window's: the show always draws for 1024 x 768.
  glViewport(0, 0, ScreenWidth, ScreenHeight);
  glDisable(GL_TEXTURE_2D);
}

void BuildShadowTexture() {
  Pixels pixels(ShadowSize, ShadowSize);
  for (int y = 0; y < ShadowSize; ++y)
    for (int x = 0; x < ShadowSize; ++x) pixels.Set(x, y, 70, 70, 70);
  ShadowTexture = Upload(pixels);
}

void BuildFloorTexture() {
  FloorTexture = UploadNoise(FloorColour, 30);
}

// Column by column; only the frame draws noise, so its sequence is not a per-texel one.
void BuildWindowWallTexture() {
  Pixels pixels(LargeSize, LargeSize);
  for (int x = 0; x < LargeSize; ++x)
    for (int y = 0; y < LargeSize; ++y) {
      if (InWindow(x, y)) {
        pixels.Set(x, y, 1, 1, 1);
      } else {
        const int r = Random(20);
        pixels.Set(x, y, 225 + r, 225 + r, 93 + r);
      }
    }
  WindowWallTexture = Upload(pixels);
}

void BuildWallTexture() {
  WallTexture = UploadNoise(WallColour, 20);
}

void BuildStripeTexture() {
  Pixels pixels(StripeSize, StripeSize);
  for (int x = 0; x < StripeSize; ++x)
    for (int y = 0; y < StripeSize; ++y) {
      const int grey = y % 2 == 0 ? 40 : 140;
      pixels.Set(x, y, grey, grey, grey);
    }
  StripeTexture = Upload(pixels);
}

void BuildTextures() {
  BuildScreenTexture();
  BuildShadowTexture();
  BuildFloorTexture();
  BuildWindowWallTexture();
  BuildWallTexture();
  BuildStripeTexture();
}

}  // namespace quindar

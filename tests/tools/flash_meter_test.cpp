// The flash count on frames made for it: strobes of the whole frame and of a part, at rates about
// the threshold, too dim, too bright or too small to count, slow fades and a moving bar.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "tools/flashcount/flash_meter.h"

namespace {

// 96x72 frames: a field is 32x24 of them (341x256 of 1024x768), a quarter of it 192 pixels.
constexpr int Width = 96, Height = 72, Fps = 60;

// Luminance of pixel (x, y) in frame f.
using Scene = std::function<float(int f, int x, int y)>;

int MostFlashes(const Scene& scene, int frames = 2 * Fps) {
  FlashMeter meter;
  FlashMeterStart(meter, Width, Height, Fps);
  std::vector<float> luminance(Width * Height);
  for (int f = 0; f < frames; ++f) {
    for (int y = 0; y < Height; ++y)
      for (int x = 0; x < Width; ++x) luminance[y * Width + x] = scene(f, x, y);
    FlashMeterAddFrame(meter, luminance);
  }
  return meter.MostFlashes;
}

// Light and dark by turns, each for half a period of so many frames.
bool Lit(int f, int period) { return f % period < period / 2; }

Scene Strobe(int period, float dark, float light, int right = Width, int bottom = Height) {
  return [=](int f, int x, int y) { return x < right && y < bottom && Lit(f, period) ? light : dark; };
}

struct Case {
  const char* What;
  Scene Frames;
  int Flashes;
};

}  // namespace

TEST(FlashMeter, FieldIsAThirdOfTheFrameEachWay) {
  FlashMeter meter;
  FlashMeterStart(meter, 1024, 768, 60);
  EXPECT_EQ(meter.FieldWidth, 341);
  EXPECT_EQ(meter.FieldHeight, 256);
  EXPECT_EQ(meter.FieldArea, 21824);  // a quarter of 341 x 256
  FlashMeterStart(meter, Width, Height, Fps);
  EXPECT_EQ(meter.FieldWidth, 32);
  EXPECT_EQ(meter.FieldHeight, 24);
  EXPECT_EQ(meter.FieldArea, 192);
}

TEST(FlashMeter, RelativeLuminanceOfSrgb) {
  EXPECT_FLOAT_EQ(RelativeLuminance(0, 0, 0), 0.0f);
  EXPECT_NEAR(RelativeLuminance(255, 255, 255), 1.0f, 1e-6);
  EXPECT_NEAR(RelativeLuminance(0, 255, 0), 0.7152f, 1e-6);
  EXPECT_NEAR(RelativeLuminance(128, 128, 128), 0.2158f, 1e-4);  // mid grey is a fifth in light
  EXPECT_NEAR(RelativeLuminance(10, 10, 10), 10 / 255.0 / 12.92, 1e-6);  // the straight part near black
}

TEST(FlashMeter, CountsFlashesAsTheGuidanceDefinesThem) {
  const Case cases[] = {
      {"the whole frame, black and white at 5 Hz", Strobe(12, 0, 1), 5},
      {"the whole frame at 6 Hz", Strobe(10, 0, 1), 6},
      {"the whole frame at 3 Hz, the most allowed", Strobe(20, 0, 1), 3},
      {"a change of exactly a tenth, from 0.2 to 0.3", Strobe(12, 0.2f, 0.3f), 5},
      {"a change under a tenth, from 0.2 to 0.29", Strobe(12, 0.2f, 0.29f), 0},
      {"the darker state at 0.8, the lighter 1", Strobe(12, 0.8f, 1), 0},
      {"the darker state just under 0.8", Strobe(12, 0.79f, 1), 5},
      {"a quarter of a field: 32 x 6", Strobe(12, 0, 1, 32, 6), 5},
      {"a pixel row short of a quarter: 32 x 5", Strobe(12, 0, 1, 32, 5), 0},
      {"a tenth of the frame at one corner", Strobe(12, 0, 1, 30, 23), 5},
      {"a small patch, 16 x 10", Strobe(12, 0, 1, 16, 10), 0},
      {"a slow triangle wave at 5 Hz, 0.05 a frame", [](int f, int, int) { return 0.3f - std::abs(f % 12 - 6) * 0.05f; }, 5},
      {"a wobble of 0.09 at 10 Hz", [](int f, int, int) { return f % 6 < 3 ? 0.5f : 0.41f; }, 0},
      {"a fade from black to white and back in two thirds of a second",
       [](int f, int, int) { return f < 40 ? 1 - std::abs(f - 20) / 20.0f : 0.0f; }, 1},
      {"a bright bar 40 wide sweeping across once at 8 pixels a frame",
       [](int f, int x, int) { return x >= 8 * f - 40 && x < 8 * f ? 1.0f : 0.0f; }, 1},
      {"the same bar sweeping across at 4 Hz", [](int f, int x, int) { return x >= 8 * (f % 15) && x < 8 * (f % 15) + 40 ? 1.0f : 0.0f; }, 4},
  };
  for (const Case& c : cases) EXPECT_EQ(MostFlashes(c.Frames), c.Flashes) << c.What;
}

TEST(FlashMeter, KeepsTheWorstSecondAndWhere) {
  FlashMeter meter;
  FlashMeterStart(meter, Width, Height, Fps);
  std::vector<float> luminance(Width * Height);
  // Dark for a second, then a 6 Hz strobe in the bottom right quarter of the frame for a second.
  for (int f = 0; f < 3 * Fps; ++f) {
    for (int y = 0; y < Height; ++y)
      for (int x = 0; x < Width; ++x)
        luminance[y * Width + x] = f >= Fps && f < 2 * Fps && x >= 48 && y >= 36 && Lit(f, 10) ? 1.0f : 0.0f;
    FlashMeterAddFrame(meter, luminance);
  }
  EXPECT_EQ(meter.MostFlashes, 6);
  EXPECT_GE(meter.MostAtFrame, 2 * Fps - 10);
  EXPECT_LT(meter.MostAtFrame, 2 * Fps + 10);
  EXPECT_GE(meter.MostFieldX + meter.FieldWidth, 48 + meter.FieldWidth / 4);
  EXPECT_GE(meter.MostFieldY + meter.FieldHeight, 36 + meter.FieldHeight / 4);
  EXPECT_GT(meter.FramesOverAllowed, 0);
}

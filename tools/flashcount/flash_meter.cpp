// Counting general flashes frame by frame: each pixel's counted changes, the fields they fill,
// and each field's transitions in the last second.
#include "flash_meter.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

float LinearOf(uint8_t value) {
  const double c = value / 255.0;
  return static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
}

struct LinearTable {
  float Values[256];
  LinearTable() {
    for (int i = 0; i < 256; ++i) Values[i] = LinearOf(static_cast<uint8_t>(i));
  }
};

const LinearTable Linear;

// Whether the pixel's change counts now; if so its direction turns.
bool CountsNow(int8_t& direction, float& lowest, float& highest, float luminance) {
  lowest = std::min(lowest, luminance);
  highest = std::max(highest, luminance);
  const bool rises = direction <= 0 && luminance - lowest >= FlashLuminanceStep && lowest < FlashDarkerBelow;
  const bool falls = direction >= 0 && highest - luminance >= FlashLuminanceStep && luminance < FlashDarkerBelow;
  if (!rises && !falls) return false;
  direction = rises ? 1 : -1;
  lowest = highest = luminance;
  return true;
}

}  // namespace

float RelativeLuminance(uint8_t red, uint8_t green, uint8_t blue) {
  return 0.2126f * Linear.Values[red] + 0.7152f * Linear.Values[green] + 0.0722f * Linear.Values[blue];
}

void FlashMeterStart(FlashMeter& meter, int width, int height, int framesPerSecond) {
  meter = FlashMeter{};
  meter.Width = width;
  meter.Height = height;
  meter.FieldWidth = std::max(1, (width * 341 + 512) / 1024);
  meter.FieldHeight = std::max(1, (height * 256 + 384) / 768);
  meter.FieldArea = static_cast<int64_t>(std::ceil(FlashFieldShare * meter.FieldWidth * meter.FieldHeight));
  meter.FramesPerSecond = std::clamp(framesPerSecond, 1, 64);
  const size_t pixels = static_cast<size_t>(width) * height;
  meter.LastDirection.assign(pixels, 0);
  meter.Lowest.assign(pixels, 0);
  meter.Highest.assign(pixels, 0);
  meter.Recent.assign(pixels, 0);
  meter.Flashes.assign(pixels, 0);
  meter.Area.assign(static_cast<size_t>(width + 1) * (height + 1), 0);
}

namespace {

// A field in which at least a quarter of the pixels flashed at least so often in the last
// second: true, with its top left corner; the first one row by row.
bool FieldFlashing(FlashMeter& meter, int flashes, int* fieldX, int* fieldY) {
  const int width = meter.Width, height = meter.Height;
  // Area[(y + 1) * (width + 1) + x + 1]: such pixels above and left of (x, y), inclusive.
  for (int y = 0; y < height; ++y) {
    int32_t row = 0;
    for (int x = 0; x < width; ++x) {
      row += meter.Flashes[static_cast<size_t>(y) * width + x] >= flashes ? 1 : 0;
      const size_t at = static_cast<size_t>(y + 1) * (width + 1) + x + 1;
      meter.Area[at] = meter.Area[at - width - 1] + row;
    }
  }
  const int across = meter.FieldWidth, down = meter.FieldHeight;
  for (int y = 0; y + down <= height; ++y) {
    const int32_t* top = &meter.Area[static_cast<size_t>(y) * (width + 1)];
    const int32_t* bottom = &meter.Area[static_cast<size_t>(y + down) * (width + 1)];
    for (int x = 0; x + across <= width; ++x) {
      if (bottom[x + across] - bottom[x] - top[x + across] + top[x] < meter.FieldArea) continue;
      *fieldX = x;
      *fieldY = y;
      return true;
    }
  }
  return false;
}

}  // namespace

int FlashMeterAddFrame(FlashMeter& meter, const std::vector<float>& luminance) {
  const bool first = meter.Frames++ == 0;
  const uint64_t lastSecond = meter.FramesPerSecond >= 64 ? ~0ULL : (1ULL << meter.FramesPerSecond) - 1;
  // How many pixels flashed at least n times, for n up to the most any did: a field needs a
  // quarter of its area of them, which spares the search where too few did.
  std::vector<int64_t> atLeast(1, 0);
  for (size_t i = 0; i < luminance.size(); ++i) {
    bool counts = false;
    if (first) {
      meter.Lowest[i] = meter.Highest[i] = luminance[i];
    } else {
      counts = CountsNow(meter.LastDirection[i], meter.Lowest[i], meter.Highest[i], luminance[i]);
    }
    meter.Recent[i] = (meter.Recent[i] << 1) | (counts ? 1 : 0);
    const int flashes = std::popcount(meter.Recent[i] & lastSecond) / 2;
    meter.Flashes[i] = static_cast<uint8_t>(flashes);
    if (flashes >= static_cast<int>(atLeast.size())) atLeast.resize(flashes + 1, 0);
    ++atLeast[flashes];
  }
  for (size_t n = atLeast.size() - 1; n > 0; --n) atLeast[n - 1] += atLeast[n];
  int most = 0, mostX = 0, mostY = 0;
  for (int n = 1; n < static_cast<int>(atLeast.size()) && atLeast[n] >= meter.FieldArea; ++n) {
    int x = 0, y = 0;
    if (!FieldFlashing(meter, n, &x, &y)) break;
    most = n, mostX = x, mostY = y;
  }
  if (most > FlashesAllowedPerSecond) ++meter.FramesOverAllowed;
  if (most > meter.MostFlashes) {
    meter.MostFlashes = most;
    meter.MostAtFrame = meter.Frames - 1;
    meter.MostFieldX = mostX;
    meter.MostFieldY = mostY;
  }
  return most;
}

// Frames made smaller, for the contact sheet and the icon: a region of the frame, each small
// pixel the rounded mean of the frame's pixels its area covers.
#include "shrink.h"

#include <algorithm>

Region WholeFrame(int width, int height) { return Region{0, 0, width, height}; }

Region MiddleRegion(int width, int height, int aspectWidth, int aspectHeight) {
  // Compares the frame's aspect with the one asked for by cross-multiplying in 64 bits. For
  // example a square in 1920x1080 gives 1080x1080 at left 420.
  const bool wider = static_cast<int64_t>(width) * aspectHeight >= static_cast<int64_t>(height) * aspectWidth;
  const int regionWidth = wider ? static_cast<int>(static_cast<int64_t>(height) * aspectWidth / aspectHeight) : width;
  const int regionHeight = wider ? height : static_cast<int>(static_cast<int64_t>(width) * aspectHeight / aspectWidth);
  return Region{(width - regionWidth) / 2, (height - regionHeight) / 2, regionWidth, regionHeight};
}

void Shrink(const std::vector<uint8_t>& frame, int frameWidth, const Region& region, std::vector<uint8_t>* target,
            int targetWidth, int targetHeight) {
  // Fills alpha with 255; the colour bytes are all overwritten below.
  target->assign(static_cast<size_t>(targetWidth) * targetHeight * 4, 255);
  for (int y = 0; y < targetHeight; ++y) {
    // Integer bounds split the region's rows among the target rows; the max keeps at least one row
    // when enlarging. For example 1080 rows into 180 give 6 each.
    const int y0 = y * region.Height / targetHeight, y1 = std::max(y0 + 1, (y + 1) * region.Height / targetHeight);
    for (int x = 0; x < targetWidth; ++x) {
      const int x0 = x * region.Width / targetWidth, x1 = std::max(x0 + 1, (x + 1) * region.Width / targetWidth);
      uint32_t sum[3] = {0, 0, 0};
      for (int sy = region.Top + y0; sy < region.Top + y1; ++sy)
        for (int sx = region.Left + x0; sx < region.Left + x1; ++sx)
          for (int c = 0; c < 3; ++c) sum[c] += frame[(static_cast<size_t>(sy) * frameWidth + sx) * 4 + c];
      const uint32_t count = static_cast<uint32_t>((y1 - y0) * (x1 - x0));
      for (int c = 0; c < 3; ++c)
        (*target)[(static_cast<size_t>(y) * targetWidth + x) * 4 + c] = static_cast<uint8_t>((sum[c] + count / 2) / count);
    }
  }
}

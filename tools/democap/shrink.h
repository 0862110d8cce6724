// Frames made smaller, for the contact sheet and the icon: each small pixel the mean of the
// frame's pixels its area covers.
#pragma once
#include <cstdint>
#include <vector>

// A stretch of a frame: its left column, top row, width and height in pixels.
struct Region {
  int Left, Top, Width, Height;
};

// The whole of a width x height frame.
Region WholeFrame(int width, int height);

// The largest stretch in the middle of a width x height frame with the aspect of
// aspectWidth x aspectHeight: the middle square for a square.
Region MiddleRegion(int width, int height, int aspectWidth, int aspectHeight);

// The region of an RGBA frame (frameWidth pixels a row, top row first) as targetWidth x
// targetHeight RGBA pixels, each the rounded mean of the region's pixels under it; alpha 255.
void Shrink(const std::vector<uint8_t>& frame, int frameWidth, const Region& region, std::vector<uint8_t>* target,
            int targetWidth, int targetHeight);

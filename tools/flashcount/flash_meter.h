// Counting general flashes in a run of frames as the accessibility guidance on flashing content
// defines them, frame by frame, for flashcount and its tests.
#pragma once
#include <cstdint>
#include <vector>

// A flash is a pair of opposing changes in relative luminance of at least a tenth of the
// largest (0.1 on the 0..1 scale), the darker state below 0.8, over a combined area of at least
// a quarter of a 10-degree field of view. That field is taken as 341x256 pixels of a 1024x768
// screen: the shows fill the screen, so it is a third of the frame's width and of its height at
// any size. Content passes while no field flashes more than three times in any one second.
//
// How that is counted here. Each pixel has its own run of changes: a change counts once its
// luminance has moved the tenth (darker end below 0.8) away from the extreme it last turned at,
// and the pixel's next change to count must go the other way, so slow fades count by their whole
// size and a wobble smaller than a tenth never counts. A pixel's flashes in a second are half its
// counted changes in the last second's frames, and a field flashes N times in that second when
// at least a quarter of its pixels flashed N times or more. Every position of the field is
// tried. So a strobe counts by its rate, and a bright shape sweeping once across the dark
// counts once, as every place it passes sees it come and go once.
constexpr float FlashLuminanceStep = 0.1f;   // the least change that counts
constexpr float FlashDarkerBelow = 0.8f;     // the darker state of a change that counts
constexpr double FlashFieldShare = 0.25;     // of the field, the least area that flashes
constexpr int FlashesAllowedPerSecond = 3;   // more flashes than this in a second is too many

// The relative luminance of an 8-bit sRGB colour (linear light, 0..1).
float RelativeLuminance(uint8_t red, uint8_t green, uint8_t blue);

struct FlashMeter {
  int Width = 0, Height = 0;
  int FieldWidth = 0, FieldHeight = 0;
  int64_t FieldArea = 0;          // pixels of a field that must change together
  int FramesPerSecond = 60;
  int64_t Frames = 0;             // frames measured so far
  // Per pixel: the direction of its last counted change (+1 brighter, -1 darker, 0 none yet)
  // and the lowest and highest luminance since then.
  std::vector<int8_t> LastDirection;
  std::vector<float> Lowest, Highest;
  std::vector<uint64_t> Recent;   // per pixel: its counted changes in the last 64 frames
  std::vector<uint8_t> Flashes;   // per pixel: its flashes in the last second
  std::vector<int32_t> Area;      // summed-area table of the pixels that flashed often enough
  // The most flashes any field had in one second so far, where and when: that second's last
  // frame and the field's top left corner.
  int MostFlashes = 0;
  int64_t MostAtFrame = -1;
  int MostFieldX = 0, MostFieldY = 0;
  int64_t FramesOverAllowed = 0;  // frames whose last second held too many flashes in some field
};

// Ready to measure frames of this size shown at this rate (at most 64 a second: a field's last
// second is kept as bits of one word).
void FlashMeterStart(FlashMeter& meter, int width, int height, int framesPerSecond);

// Measures the next frame, given as the relative luminance of each pixel, row after row.
// Returns the most flashes that any field had in the second that ends with this frame.
int FlashMeterAddFrame(FlashMeter& meter, const std::vector<float>& luminance);

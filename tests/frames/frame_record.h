// The approved record of a show: which presented frames are sampled and why, each sample
// reduced to a grid of block means, a few key frames at full size; reading, writing, comparing.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tests/pictures.h"

struct Sample {
  int64_t Frame = 0;    // index of the presented frame, 0 for the first
  double Seconds = 0;   // virtual time at which it was presented
  std::string Why;      // "every half second", or the switch of the timeline it shows
  bool Key = false;     // also kept at full size
};

struct Record {
  std::string Show;
  int FramesPerSecond = 60;
  int Width = 0, Height = 0;       // the show's screen
  int BlockSide = 8;               // side of the square blocks whose means are kept
  int64_t FramesPresented = 0;     // the whole run, to its end
  bool EndedByItself = false;
  std::string Renderer;            // GL_RENDERER of the run that made the record
  std::string Mesa;                // and the Mesa release it was part of
  std::vector<Sample> Samples;
  std::vector<Picture> Reduced;    // one per sample
  std::vector<Picture> Keys;       // one per sample: empty unless the sample is a key frame
};

// RGBA top row first (as the screen is read) to RGB.
Picture PictureFromRgba(const uint8_t* rgba, int width, int height);
// Means of square blocks of side pixels, rounded; a partial block at an edge averages what it has.
Picture Reduce(const Picture& full, int side);
// A picture made larger by repeating each pixel, for looking at reduced pictures.
Picture Enlarge(const Picture& small, int factor);

// How two pictures of the same size differ: the largest difference of one channel, and how
// many pixels differ by more than a given amount in some channel.
struct Difference {
  int Largest = 0;
  int64_t Over = 0;
};
Difference Compare(const Picture& a, const Picture& b, int over);
// |a - b| per channel, times gain, clamped: dark where they agree.
Picture DifferencePicture(const Picture& a, const Picture& b, int gain);

// The record lives in a folder: record.txt, reduced.png (the reduced samples stacked
// top to bottom in sample order) and key-FRAME.png for each key frame.
bool ReadRecord(const std::string& folder, Record* record, std::string* error);
bool WriteRecord(const std::string& folder, const Record& record, std::string* error);

// How far a frame may stray from its approved picture. Two runs of one build give identical
// frames, and so does llvmpipe made to use 128-bit vectors instead of 256 (LP_NATIVE_VECTOR_WIDTH).
// With no SIMD at all (GALLIUM_NOSSE, far from any processor this runs on) quindar's block means
// move by 4 at most, mostly 1 or 2, and 2 pixels of a key frame move past 16 (an edge landing
// one pixel over); Engine's feedback scenes, which draw each frame from the last one, carry
// such differences on until whole regions differ, so its record holds for llvmpipe's SIMD path.
// Mesa 25's llvmpipe draws Engine and quindar within these figures too.
// A change a viewer sees goes well past: one letter of a text moves a block by 44 or more and
// 48 key-frame pixels, a fog end moved from 30 to 33 units moves the street's by 8.
struct Tolerance {
  int Reduced = 6;             // the largest difference of a block mean's channel
  int Pixel = 16;              // a key frame's pixel differs if a channel moves more
  int64_t KeyPixelBudget = 16; // key-frame pixels that may differ so
};

struct SampleDifference {
  Difference Reduced;  // block means: Largest, and Over = blocks past the tolerance
  Difference Full;     // key frames only: Over = pixels past the pixel tolerance
  bool Differs = false;
};
// approvedKey and actualKey are empty for a sample kept only reduced.
SampleDifference CompareSample(const Picture& approved, const Picture& actual, const Picture& approvedKey,
                               const Picture& actualKey, const Tolerance& tolerance);

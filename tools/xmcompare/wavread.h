// Reads a PCM WAV file (8, 16, 24 or 32-bit integer, or 32-bit float) into stereo floats.
// Mono files are duplicated to both sides; channels beyond the second are ignored.
#pragma once
#include <string>
#include <vector>

struct StereoWave {
  int SampleRate = 0;
  std::vector<float> Left;   // full scale is 1.0
  std::vector<float> Right;
};

// False, with a one-line reason in error, when the file is missing or not a PCM WAV.
bool ReadWave(const std::string& path, StereoWave& wave, std::string& error);

// What the command-line tools share: reading a whole file, checked option values, and writing
// or reading stereo audio through libsndfile; every failure is one line that names its cause.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Reads the whole file. On failure error is "PATH: reason": a directory, a missing file, one
// that cannot be read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);

// Takes the value after the option at argv[i] as a number in [min, max] and moves i onto it.
// Otherwise prints "TOOL: OPTION needs ..." on standard error and returns false.
bool OptionNumber(const char* tool, int argc, char** argv, int& i, double min, double max, double* value);

// The same for a whole number: "TOOL: OPTION needs a whole number, not '2.5'" otherwise.
bool OptionWhole(const char* tool, int argc, char** argv, int& i, int min, int max, int* value);

// Takes the text after the option at argv[i] and moves i onto it; "TOOL: OPTION needs a value"
// when there is none.
bool OptionText(const char* tool, int argc, char** argv, int& i, const char** value);

// Writes interleaved 16-bit stereo frames in the format the extension names: .wav and .flac
// keep the 16-bit values, .ogg is Vorbis. On failure nothing is left at path.
bool WriteAudio(const std::string& path, const int16_t* samples, size_t frames, int rate,
                std::string& error);

// The same, block by block, so a long render need not be held in memory: Open fails with the
// reason as WriteAudio does; Close says whether every block was written and, if not, leaves
// nothing at path.
struct AudioOut;
AudioOut* AudioOpen(const std::string& path, int rate, std::string& error);
void AudioWrite(AudioOut* out, const int16_t* samples, size_t frames);
bool AudioClose(AudioOut* out, std::string& error);

struct StereoAudio {
  int SampleRate = 0;
  std::vector<float> Left;  // full scale is 1.0; a mono file fills both sides
  std::vector<float> Right;
};

// Reads any file libsndfile knows (WAV of any PCM or float depth, FLAC, Ogg Vorbis, ...).
bool ReadAudio(const std::string& path, StereoAudio& audio, std::string& error);

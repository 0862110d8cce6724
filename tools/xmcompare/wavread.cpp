// The small RIFF/WAVE reader behind xmcompare: finds the fmt and data chunks and converts
// every frame to a pair of floats, whatever the bit depth.
#include "wavread.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// The top byte is widened to uint32_t before the 24-bit shift, so a set high bit never lands in
// the sign bit of an int.
uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// ParseFormat fills this from the fmt chunk, and ReadValue then decodes every sample by Tag and
// Bits.
struct Format {
  int Tag = 0;  // 1 integer PCM, 3 float; WAVE_FORMAT_EXTENSIBLE is resolved to one of these
  int Channels = 0;
  int Rate = 0;
  int Bits = 0;
};

// Scales one sample so that full scale is 1.0. 8-bit data is unsigned with 128 as zero, so 0 gives
// -1.0 and 255 gives 0.9921875.
float ReadValue(const uint8_t* p, const Format& f) {
  if (f.Tag == 3) {
    float v;
    std::memcpy(&v, p, 4);
    return v;
  }
  switch (f.Bits) {
    case 8: return (int(p[0]) - 128) / 128.0f;
    case 16: return int16_t(Le16(p)) / 32768.0f;
    // The three bytes fill the top of a 32-bit word, and the shift right by 8 carries the sign
    // down. For example, bytes 00 00 80 give 0x80000000, which becomes -8388608 and then -1.0.
    case 24: return (int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8) / 8388608.0f;
    default: return int32_t(Le32(p)) / 2147483648.0f;
  }
}

// Fields are read at fixed offsets: tag at 0, channels at 2, rate at 4, bits at 14. Any format
// ReadValue cannot decode is refused.
bool ParseFormat(const uint8_t* p, uint32_t size, Format& f) {
  if (size < 16) return false;
  f.Tag = Le16(p);
  f.Channels = Le16(p + 2);
  f.Rate = int(Le32(p + 4));
  f.Bits = Le16(p + 14);
  if (f.Tag == 0xFFFE && size >= 26) f.Tag = Le16(p + 24);  // sub-format GUID starts with the tag
  bool intOk = f.Tag == 1 && (f.Bits == 8 || f.Bits == 16 || f.Bits == 24 || f.Bits == 32);
  bool floatOk = f.Tag == 3 && f.Bits == 32;
  return (intOk || floatOk) && f.Channels >= 1 && f.Rate > 0;
}

}  // namespace

bool ReadWave(const std::string& path, StereoWave& wave, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    error = path + " is not a RIFF/WAVE file";
    return false;
  }
  Format format;
  bool haveFormat = false;
  // Chunks begin after the 12-byte RIFF/WAVE header.
  size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const uint8_t* chunk = bytes.data() + at;
    uint64_t size = Le32(chunk + 4);
    // This is what follows the 8-byte chunk header; clamping size to it keeps every later read
    // inside bytes.
    uint64_t available = bytes.size() - at - 8;
    // Streamed writers leave the data size at 0 or 0xFFFFFFFF; take what the file holds.
    if (size > available || (size == 0 && std::memcmp(chunk, "data", 4) == 0)) size = available;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      haveFormat = ParseFormat(chunk + 8, uint32_t(size), format);
      if (!haveFormat) {
        error = path + " is not 8/16/24/32-bit PCM or 32-bit float";
        return false;
      }
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) {
        error = path + " has its data before its format";
        return false;
      }
      // Stereo 16-bit data gives 4 bytes a frame. A partial frame at the end is dropped by the
      // integer division.
      size_t frameBytes = size_t(format.Channels) * (format.Bits / 8);
      size_t frames = size / frameBytes;
      wave.SampleRate = format.Rate;
      wave.Left.resize(frames);
      wave.Right.resize(frames);
      const uint8_t* p = chunk + 8;
      for (size_t i = 0; i < frames; ++i, p += frameBytes) {
        wave.Left[i] = ReadValue(p, format);
        // The stride of frameBytes skips any channels past the second.
        wave.Right[i] = format.Channels > 1 ? ReadValue(p + format.Bits / 8, format) : wave.Left[i];
      }
      return true;
    }
    // Chunks are padded to an even length, so a size of 5 moves 14 bytes on.
    at += 8 + size + (size & 1);
  }
  error = path + " has no data chunk";
  return false;
}

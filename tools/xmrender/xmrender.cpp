// xmrender: plays an XM module from order 0 through the player's block path and writes what the
// sound device would hear as a 44100 Hz 16-bit stereo WAV file.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "render.h"

namespace {

const char Usage[] =
    "usage: xmrender IN.xm OUT.wav [--seconds S]\n"
    "Renders S seconds (default 60) of the module from order 0 as a 44100 Hz 16-bit stereo WAV.\n";

// Reads a whole file; on failure prints one line that names the file and the reason.
bool ReadFile(const char* path, std::vector<uint8_t>& bytes) {
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) {
    std::fprintf(stderr, "xmrender: %s: is a directory\n", path);
    return false;
  }
  std::FILE* file = std::fopen(path, "rb");
  if (!file) {
    std::fprintf(stderr, "xmrender: %s: %s\n", path, std::strerror(errno));
    return false;
  }
  uint8_t chunk[1 << 16];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  bool failed = std::ferror(file) || bytes.size() > UINT32_MAX;
  int reason = errno;
  std::fclose(file);
  if (failed) std::fprintf(stderr, "xmrender: %s: %s\n", path, bytes.size() > UINT32_MAX ? "too large" : std::strerror(reason));
  return !failed;
}

void PutLE(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

std::vector<uint8_t> WavHeader(uint32_t frames) {
  std::vector<uint8_t> h;
  uint32_t dataBytes = frames * 4;
  for (char c : std::string("RIFF")) h.push_back(uint8_t(c));
  PutLE(h, 36 + dataBytes, 4);
  for (char c : std::string("WAVEfmt ")) h.push_back(uint8_t(c));
  PutLE(h, 16, 4);
  PutLE(h, 1, 2);  // PCM
  PutLE(h, 2, 2);  // stereo
  PutLE(h, uint32_t(MixRate), 4);
  PutLE(h, uint32_t(MixRate) * 4, 4);
  PutLE(h, 4, 2);
  PutLE(h, 16, 2);
  for (char c : std::string("data")) h.push_back(uint8_t(c));
  PutLE(h, dataBytes, 4);
  return h;
}

// Renders the song's first frames into memory, so a failure leaves no output file behind.
std::vector<int16_t> Render(Song* song, uint32_t frames) {
  std::vector<int16_t> samples;
  samples.reserve(size_t(frames) * 2);
  RenderStart(song);
  while (samples.size() < size_t(frames) * 2) {
    const int16_t* block = RenderBlock();
    size_t take = std::min(size_t(BlockLength) * 2, size_t(frames) * 2 - samples.size());
    samples.insert(samples.end(), block, block + take);
  }
  SongStop(song);
  return samples;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<const char*> paths;
  double seconds = 60;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      std::fputs(Usage, stdout);
      return 0;
    }
    if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) {
      char* end = nullptr;
      seconds = std::strtod(argv[++i], &end);
      if (*end || !(seconds > 0) || seconds > 86400) {
        std::fprintf(stderr, "xmrender: --seconds needs a number of seconds above 0\n");
        return 1;
      }
      continue;
    }
    paths.push_back(argv[i]);
  }
  if (paths.size() != 2) {
    std::fputs(Usage, stderr);
    return 1;
  }
  std::vector<uint8_t> bytes;
  if (!ReadFile(paths[0], bytes)) return 1;
  Song* song = SongLoadBytes(bytes.data(), uint32_t(bytes.size()));
  if (!song) {
    std::fprintf(stderr, "%s: %s\n", paths[0], SongLoadError());
    return 1;
  }
  uint32_t frames = uint32_t(std::lround(seconds * MixRate));
  std::vector<int16_t> samples = Render(song, frames);
  SongFree(song);
  std::vector<uint8_t> header = WavHeader(frames);
  std::ofstream out(paths[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(header.data()), std::streamsize(header.size()));
  out.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(samples.size() * 2));
  out.close();
  if (!out) {
    std::remove(paths[1]);
    std::fprintf(stderr, "xmrender: cannot write %s\n", paths[1]);
    return 1;
  }
  return 0;
}

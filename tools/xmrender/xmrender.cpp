// xmrender: plays an XM module from order 0 through the player's block path and writes what the
// sound device would hear, 44100 Hz 16-bit stereo, as WAV, FLAC or Ogg Vorbis by the name's end.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "player/render.h"
#include "toolkit.h"

namespace {

const char Usage[] =
    "usage: xmrender IN.xm OUT.wav|OUT.flac|OUT.ogg [--seconds S]\n"
    "Renders S seconds (default 60) of the module from order 0 as 44100 Hz 16-bit stereo,\n"
    "in the format the output's extension names.\n"
    "Exit status: 0 written, 1 the module or the output failed (one line says why), 2 usage.\n";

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
    if (!std::strcmp(argv[i], "--seconds")) {
      if (!OptionNumber("xmrender", argc, argv, i, 0.001, 86400, &seconds)) return 2;
      continue;
    }
    if (argv[i][0] == '-' && argv[i][1] != '\0') {
      std::fprintf(stderr, "xmrender: unknown option %s\n", argv[i]);
      return 2;
    }
    paths.push_back(argv[i]);
  }
  if (paths.size() != 2) {
    std::fputs(Usage, stderr);
    return 2;
  }
  std::vector<uint8_t> bytes;
  std::string error;
  if (!ReadWholeFile(paths[0], bytes, error) || bytes.size() > UINT32_MAX) {
    std::fprintf(stderr, "xmrender: %s\n", error.empty() ? "the module is larger than 4 GB" : error.c_str());
    return 1;
  }
  Song* song = SongLoadBytes(bytes.data(), uint32_t(bytes.size()));
  if (!song) {
    std::fprintf(stderr, "xmrender: %s: %s\n", paths[0], SongLoadError());
    return 1;
  }
  uint32_t frames = uint32_t(std::lround(seconds * MixRate));
  std::vector<int16_t> samples = Render(song, frames);
  SongFree(song);
  if (!WriteAudio(paths[1], samples.data(), frames, MixRate, error)) {
    std::fprintf(stderr, "xmrender: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

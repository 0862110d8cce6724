// xmrender: plays an XM module from order 0 through the player's block path and writes what the
// sound device would hear, 44100 Hz 16-bit stereo, as WAV, FLAC or Ogg Vorbis by the name's end.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "player/render.h"
#include "tools/common/module_file.h"
#include "tools/common/toolkit.h"

namespace {

const char Usage[] =
    "usage: xmrender IN.xm OUT.wav|OUT.flac|OUT.ogg [--seconds S]\n"
    "Renders S seconds (default 60) of the module from order 0 as 44100 Hz 16-bit stereo,\n"
    "in the format the output's extension names.\n"
    "Exit status: 0 written, 1 the module or the output failed (one line says why), 2 usage.\n";

// Renders the song's first frames straight into the file, block by block, as the device would
// hear them; a failure removes what was written.
bool RenderTo(const char* path, Song* song, uint32_t frames, std::string& error) {
  AudioOut* out = AudioOpen(path, MixRate, error);
  if (!out) return false;
  RenderStart(song);
  for (uint32_t done = 0; done < frames;) {
    const int16_t* block = RenderBlock();
    uint32_t take = std::min(uint32_t(BlockLength), frames - done);
    AudioWrite(out, block, take);
    done += take;
  }
  SongStop(song);
  return AudioClose(out, error);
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
  Song* song = LoadModuleFile("xmrender", paths[0], bytes);
  if (!song) return 1;
  std::string error;
  uint32_t frames = uint32_t(std::lround(seconds * MixRate));
  bool written = RenderTo(paths[1], song, frames, error);
  SongFree(song);
  if (!written) {
    std::fprintf(stderr, "xmrender: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

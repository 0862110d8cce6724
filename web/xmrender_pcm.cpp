// xmrender_pcm, run under node: renders a module's first seconds through the player's block path
// as raw little-endian 16-bit stereo samples, for comparison with the native render's.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "player/render.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: xmrender_pcm IN.xm OUT.pcm SECONDS\n", stderr);
    return 2;
  }
  std::FILE* in = std::fopen(argv[1], "rb");
  if (!in) {
    std::fprintf(stderr, "xmrender_pcm: %s: cannot be read\n", argv[1]);
    return 1;
  }
  std::vector<uint8_t> bytes;
  for (int c; (c = std::fgetc(in)) != EOF;) bytes.push_back(uint8_t(c));
  std::fclose(in);
  Song* song = SongLoadBytes(bytes.data(), uint32_t(bytes.size()));
  if (!song) {
    std::fprintf(stderr, "xmrender_pcm: %s: %s\n", argv[1], SongLoadError());
    return 1;
  }
  std::FILE* out = std::fopen(argv[2], "wb");
  if (!out) {
    std::fprintf(stderr, "xmrender_pcm: %s: cannot be written\n", argv[2]);
    return 1;
  }
  // As xmrender: whole blocks, the last one cut to the frames asked for.
  long frames = std::lround(std::atof(argv[3]) * MixRate);
  RenderStart(song);
  for (long done = 0; done < frames;) {
    const int16_t* block = RenderBlock();
    long take = std::min<long>(BlockLength, frames - done);
    std::fwrite(block, sizeof(int16_t) * 2, size_t(take), out);
    done += take;
  }
  SongStop(song);
  SongFree(song);
  return std::fclose(out) == 0 ? 0 : 1;
}

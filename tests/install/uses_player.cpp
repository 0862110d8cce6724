// A program outside the tree that uses the installed player: renders two seconds of a module
// and, built with the device, plays it for a moment and reads the heard position back.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include <player/render.h>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::ifstream in(argv[1], std::ios::binary);
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  Song* song = SongLoadBytes(bytes.data(), uint32_t(bytes.size()));
  if (!song) {
    std::printf("refused: %s\n", SongLoadError());
    return 1;
  }
  RenderStart(song);
  int peak = 0;
  for (int32_t done = 0; done < 2 * MixRate; done += BlockLength) {
    const int16_t* block = RenderBlock();
    for (int32_t i = 0; i < 2 * BlockLength; ++i) peak = std::max(peak, std::abs(int(block[i])));
  }
  SongStop(song);
  std::printf("rendered, peak %d\n", peak);
  if (peak == 0) return 1;
#ifdef WITH_DEVICE
  if (!SongPlay(song)) {
    std::printf("no sound device\n");
    return 1;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  int32_t heard = GetTime(song);
  std::printf("played, heard %d ms\n", heard);
  if (heard <= 0) return 1;
#endif
  SongFree(song);
  return 0;
}

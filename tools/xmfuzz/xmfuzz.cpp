// xmfuzz: the libFuzzer target over the player's input path: any bytes are loaded as a module
// from memory and, when they load, half a second is rendered through the device's block path.
#include <cstddef>
#include <cstdint>

#include "player/render.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > UINT32_MAX) return -1;
  Song* song = SongLoadBytes(data, uint32_t(size));
  if (!song) return 0;
  // Half a second reaches the later ticks of the first rows, where effects and envelopes act.
  RenderStart(song);
  for (int32_t frames = 0; frames < MixRate / 2; frames += BlockLength) RenderBlock();
  SongFree(song);
  return 0;
}

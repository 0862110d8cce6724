// Loading a module from bytes the caller holds, for the tools and tests that read files or
// build modules in memory; the programs use the embedded array or a resource instead.
#include "player/render.h"

static const uint8_t* BytesData;
static uint32_t BytesSize;

static void* BytesOpen(const char*) { return new MemSource{BytesSize, 0, BytesData}; }

Song* SongLoadBytes(const uint8_t* data, uint32_t size) {
  BytesData = data;
  BytesSize = size;
  SetFileCallbacks(BytesOpen, MemClose, MemRead, MemSeek, MemTell);
  Song* song = SongLoad("memory");
  BytesData = nullptr;
  BytesSize = 0;
  return song;
}

// The source of a module built into the program as a byte array, and the load operation over it.
// Kept apart so that only a program calling MusicLoad() has to define EmbeddedModule.
#include "player/music.h"
#include "player/state.h"

void* MemOpen(const char*) {
  return new MemSource{EmbeddedModule_size, 0, EmbeddedModule};
}

bool MusicLoad() {
  if (SongSlot) return false;
  SetFileCallbacks(MemOpen, MemClose, MemRead, MemSeek, MemTell);
  SongSlot = SongLoad("kelv_remi");
  return true;
}

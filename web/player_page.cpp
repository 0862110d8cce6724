// The player page's program: plays a module that the page fetched on the Web Audio device, and
// tells the page the heard position for its readout and its checks.
#include <emscripten/emscripten.h>

#include <cstdint>

#include "player/render.h"

namespace {

Song* Playing;

}  // namespace

extern "C" {

// Plays the module image from order 0, after stopping whatever played; the bytes need to live
// only for the call. False when the player refuses the module or no sound device opens.
EMSCRIPTEN_KEEPALIVE bool PagePlay(const uint8_t* data, uint32_t size) {
  SongFree(Playing);
  Playing = SongLoadBytes(data, size);
  return SongPlay(Playing);
}

EMSCRIPTEN_KEEPALIVE void PageStop() {
  SongFree(Playing);
  Playing = nullptr;
}

// Holds the music where it is, or goes on from there.
EMSCRIPTEN_KEEPALIVE void PagePause(bool paused) { paused ? SongPause(Playing) : SongResume(Playing); }

// The position being heard: milliseconds since order 0, and the order and row.
EMSCRIPTEN_KEEPALIVE int32_t PageTimeMs() { return GetTime(Playing); }
EMSCRIPTEN_KEEPALIVE int32_t PageOrder() { return GetOrder(Playing); }
EMSCRIPTEN_KEEPALIVE int32_t PageRow() { return GetRow(Playing); }

}  // extern "C"

// The page calls in after a click; until then there is nothing to do.
int main() { return 0; }

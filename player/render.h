// Offline rendering through the same block path the device plays, without the device or the
// mixing thread: block k of a render is, sample for sample, the k-th block the device hears.
#pragma once
#include <cstdint>

#include "player/state.h"

// Starts the song from order 0 as SongPlay does (stopping whatever plays), with the buffers
// but no device or thread. Stop it with SongStop. False for a null song.
bool RenderStart(Song* song);

// Mixes the next block and returns its BlockLength stereo frames (left first); they stay valid
// until the ring comes round to the same block again. Null when no render is running.
const int16_t* RenderBlock();

// Goes to the start of the row that plays at ms from the song's start, in the state the song
// would have reached there (run silently from the start), and fades the voices in from there.
// Returns the frame that row starts at, -1 when no render is running.
int64_t RenderSeek(int32_t ms);

// The mixing thread's reading of the device position: the 32-bit byte count widened to 64 bits
// across its wraps, and the block of the ring it points into.
uint64_t WidenDevicePosition(uint32_t bytes);
int32_t PlayingBlock(uint64_t bytes);

// Loads a module image held in memory (a file read by a tool, a fixture built by a test):
// installs the in-memory source over these bytes and returns SongLoad's result. The bytes
// need to live only for the call.
Song* SongLoadBytes(const uint8_t* data, uint32_t size);

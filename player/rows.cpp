// The tracker's clock: one tick of the song, the row at tick 0 and the choice of the next row.
// For now it only counts ticks and rows, so the rest of the player can run and be measured.
#include "song.h"

void SongTick(Song& song) {
  song.Tick += 1;
  if (song.Tick >= song.Speed + song.PatternDelay) {
    song.PatternDelay = 0;
    song.Tick = 0;
  }
}

// What a player program offers a listener beyond the shows' four operations: the song's length,
// seeking by time or order, muting channels, the output volume and each channel's level.
#pragma once
#include <cstdint>

#include "player/song.h"

// Frames (at MixRate) from the start until the order list first wraps: the end of the last
// order, or a jump back that loops the song. Found by running the rows and ticks silently from
// the start; -1 when the song has not wrapped within an hour, or while a song plays or
// renders (the run uses the player's channels and voices). Main thread; the song is left as
// loaded.
int64_t SongLengthFrames(Song* song);
int32_t FramesToMs(int64_t frames);

// Ask the mixing thread of the song playing on the device to go to the start of the row that
// plays at that time, or the first row of that order (past the orders the first pass reaches:
// where the order list wraps). The state there is the one the song would have reached (found
// by running silently from the start); the old sound fades out as the new fades in, heard some
// 50 ms later. False when the song is not the one playing on a device. Main thread.
bool SongSeek(Song* song, int32_t ms);
bool SongSeekOrder(Song* song, int32_t order);

// Channels whose sound is left out of the mix (bit i for channel i), and the output volume in
// percent (100 leaves the mixer's output as it is, up to MaxOutputVolume). Either may be set
// from any thread at any time; a song playing on the device takes them within a few blocks,
// an offline render from its next block. Neither is reset by SongPlay.
constexpr int32_t MaxOutputVolume = 200;
void SetMutedChannels(uint32_t channels);
uint32_t MutedChannelMask();
void SetOutputVolume(int32_t percent);
int32_t OutputVolumePercent();

// The loudest value (in 16-bit sample units) each channel sent to the mix in the block being
// heard, or in the block an offline render made last; all 0 while the meters are off, as they
// are unless a program turns them on (the shows and renders need none). Any thread; no lock.
void SetChannelMeters(bool on);
void GetChannelLevels(uint16_t levels[MaxChannels]);

// The player's process-wide state and the functions its files share, grouped by the file that
// owns them: sources, song slot and lifecycle, loader, output ring and mixing thread, mixer, ticks.
#pragma once
#include <atomic>
#include <cstdint>
#include <thread>

#include "player/device.h"
#include "player/lanes.h"
#include "player/listen.h"
#include "player/song.h"

struct PlaybackState;

// ---- source.cpp: the five source callbacks and the in-memory sources ----

// Source selection (main thread only).
extern const char* SourceName;
extern const char* SourceType;
extern OpenFunction OpenFunc;
extern CloseFunction CloseFunc;
extern ReadFunction ReadFunc;
extern SeekFunction SeekFunc;
extern TellFunction TellFunc;

void SetFileCallbacks(OpenFunction open, CloseFunction close, ReadFunction read, SeekFunction seek,
                      TellFunction tell);
Source* SourceOpen(const char* name);
void SourceClose(Source* source);
int32_t SourceRead(void* buffer, int32_t count, Source* source);
void SourceSeek(Source* source, int32_t offset, uint8_t mode);
int32_t SourceTell(Source* source);

void* ResOpen(const char* name);
void MemClose(void* handle);
int32_t MemRead(void* buffer, int32_t count, void* handle);
void MemSeek(void* handle, int32_t offset, uint8_t mode);
int32_t MemTell(void* handle);

// ---- music.cpp: the song slot and the song lifecycle ----

extern Song* SongSlot;  // main thread only

// Records that start and stay empty; only effect E5 writes DummySample's Finetune.
extern Sample DummySample;
extern Instrument DummyInstrument;

Song* SongLoad(const char* name);
bool SongFree(Song* song);

// ---- loader.cpp ----

bool LoadModule(Song& song, Source* source);
// Records why a load is refused and returns false, so a refusal reads `return Refuse(...)`.
[[gnu::format(printf, 1, 2)]] bool Refuse(const char* format, ...);
// Why the last SongLoad returned null, as one line for the user ("34 channels; this player
// takes at most 32"); empty after a load that succeeded.
const char* SongLoadError();

// ---- output.cpp: the device ring, the mixing thread and the position queries ----

// Ring geometry, computed by SongPlay.
extern int32_t BlockLength;  // 884 at 44100 Hz
extern int32_t RingLength;   // 88400
extern int32_t BlockCount;   // 100
extern int32_t RampLength;   // 128
extern float MixRateReciprocal;
extern float RampReciprocal;

// Owned by the mixing thread between SongPlay and SongStop.
extern Song* CurrentSong;
extern struct WaveDevice* WaveDevice;
extern struct WaveHeader WaveHeader;
extern int16_t* WaveBuffer;   // RingLength stereo frames, left first
extern float* MixBuffer;      // RingLength stereo frames, 16-byte aligned
extern PositionRecord* PositionRing;
extern int32_t WriteBlock;
extern std::atomic<int32_t> ReadIndex;  // read by the position queries on the main thread
extern Channel Channels[MaxChannels];
extern int32_t AppliedVolume;  // the output volume in percent the last block was scaled to
extern uint16_t* LevelRing;    // BlockCount x MaxChannels: each block's channel levels
// Each block's starting state, kept while a song plays on a device, so mutes and volume can be
// mixed again from a block just ahead of the one playing.
extern PlaybackState* StateRing;

// The stop handshake: the only data both threads touch while a song plays.
extern std::atomic<bool> StopRequested;  // main thread asks the mixing thread to end
extern std::atomic<bool> MixBusy;        // mixing thread is inside FillBlock
extern std::atomic<bool> ThreadDone;     // mixing thread has ended, or never ran
extern std::thread MixingThread;

bool SongPlay(Song* song);
bool SongStop(Song* song);
// Voices at step 1.0, the song at order 0 with its defaults, channel i on voice i: where every
// playback starts, with no device or buffers (the tick tests step songs from here).
void ResetPlayback(Song& song);
// Pause and resume the song that plays: the device stops reading and the position holds.
// False when the song is not the one playing on a device.
bool SongPause(Song* song);
bool SongResume(Song* song);
void SetBPM(Song& song, int32_t bpm);
void FillBlock();
int MixThread();
void ConvertBlock(int16_t* destination, const float* source, int32_t frames);
int32_t GetOrder(const Song* song);
int32_t GetRow(const Song* song);
int32_t GetTime(const Song* song);
// Times the heard position has gone back to the same or an earlier order (low 16 bits).
int32_t GetOrderWraps(const Song* song);

// ---- meters.cpp ----

// Around each block's mixing: where the voices of the first channels stand before, and each
// channel's loudest value sent to the mix (levels[MaxChannels], 0 past those channels) after.
void MarkVoices(int32_t channels);
void MeasureVoices(uint16_t* levels, int32_t channels);

// ---- mixer.cpp ----

extern Voice Voices[NumVoices];  // owned by the mixing thread while a song plays
// True: the mixer and the converter take every frame one at a time in plain scalar code, the
// reference the vector paths must match sample for sample (set between songs, never while one plays).
extern bool ReferenceMix;
// True: the mixer leaves the 512-bit units aside even where the CPU has them, so the 256-bit and
// four-lane paths those CPUs would otherwise never take can be checked against the reference.
extern bool NarrowMix;
// Whether the 512-bit paths run: the CPU has them and neither switch above sets them aside.
inline bool WidestMix() { return !ReferenceMix && !NarrowMix && WidestLanes(); }

void MixVoices(int32_t firstFrame, int32_t count);
// Moves every voice on by count frames exactly as MixVoices would, mixing nothing: the sample
// positions, loop turns and ends a silent run through the song needs.
void SkipVoices(int32_t count);

// ---- position.cpp: the song's length and position by time, found without mixing ----

// What the mixing thread changes as a song plays: the song's playback fields, the channels,
// the voices, and the mutes and volume in force. Copied at a row or block start to go back to.
struct PlaybackState {
  ::Song Song;
  Channel Channels[MaxChannels];
  Voice Voices[NumVoices];
  uint32_t Mutes;
  int32_t Volume;
};
void SavePlayback(PlaybackState& state, const Song& song);
void RestorePlayback(const PlaybackState& state, Song& song);
int32_t FramesToMs(int64_t frames);
int64_t MsToFrames(int64_t ms);
// From the start, silently: the song at the start of the row that plays at the given frame,
// or of the first row of the given order (or, if the first pass never reaches it, the row where
// the order list wraps). Returns the frame the row starts at; TimeMs holds it in milliseconds.
int64_t SeekSilently(Song& song, int64_t frame);
int64_t SeekOrderSilently(Song& song, int32_t order);
void FadeInVoices();

// ---- rows.cpp, effects.cpp, commit.cpp: the tick engine ----

void SongTick(Song& song);                                        // rows.cpp
void ProcessRow(Song& song);                                      // rows.cpp
void StartInstrument(Channel& channel, const Sample& sample);     // rows.cpp
void RowVolumeColumn(Channel& channel, uint8_t command);          // rows.cpp
void ProcessTick(Song& song);                                     // effects.cpp
void CommitChannel(Channel& channel, Sample* sample, Song& song);  // commit.cpp
// Channels (bit i for channel i) whose voices send nothing to the mix: the mixing thread's copy
// of what the listener asked for, taken at the start of each block (commit.cpp).
extern uint32_t AppliedMutes;
void ApplyMutes(uint32_t mutes);                                  // commit.cpp
int32_t AmigaPeriod(int32_t note, int32_t finetune);              // commit.cpp

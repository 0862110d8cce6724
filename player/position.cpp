// The song's length and its state at a given time or order, found without mixing: the rows and
// ticks run from the start while the voices move on exactly as the mixer would move them.
#include <cmath>
#include <cstring>

#include "player/render.h"
#include "player/state.h"

namespace {

// A song that has not wrapped within an hour has no end a listener would wait for; a seek
// goes no further either, so the mixing thread never runs silently for long.
constexpr int64_t MaxSilentFrames = int64_t(MixRate) * 3600;

// The last row start at or before the time being sought, to go back to once the run passes it.
PlaybackState RowStart;

// Effect E5 rewrites a sample's finetune as the song plays; a run from the start begins with
// the module's own, as the first playing did.
void RestoreLoadedFinetunes(Song& song) {
  for (int32_t i = 0; i < song.NumInstruments; ++i) {
    Instrument& instrument = song.Instruments[i];
    for (int32_t k = 0; k < instrument.NumSamples; ++k) instrument.Samples[k]->Finetune = instrument.Samples[k]->LoadedFinetune;
  }
}

void StartFromTheTop(Song& song) {
  RestoreLoadedFinetunes(song);
  ResetPlayback(song);
}

// Before a row's first tick: the order that row belongs to, and whether entering it takes the
// song back to the same or an earlier order (the order list wrapping).
int32_t UpcomingOrder(const Song& song) { return song.NextOrder >= 0 ? song.NextOrder : song.Order; }
bool UpcomingWraps(const Song& song) { return song.NextOrder >= 0 && song.NextOrder <= song.Order; }

void RunTick(Song& song, int64_t& frames) {
  SongTick(song);
  SkipVoices(song.SamplesPerTick);
  frames += song.SamplesPerTick;
}

}  // namespace

void SavePlayback(PlaybackState& state, const Song& song) {
  state.Song = song;
  std::memcpy(state.Channels, Channels, sizeof Channels);
  std::memcpy(state.Voices, Voices, sizeof Voices);
  state.Mutes = AppliedMutes;
  state.Volume = AppliedVolume;
}

void RestorePlayback(const PlaybackState& state, Song& song) {
  song = state.Song;
  std::memcpy(Channels, state.Channels, sizeof Channels);
  std::memcpy(Voices, state.Voices, sizeof Voices);
  AppliedMutes = state.Mutes;
  AppliedVolume = state.Volume;
}

int32_t FramesToMs(int64_t frames) { return int32_t(std::llround(double(frames) * 1000.0 / MixRate)); }

int64_t MsToFrames(int64_t ms) { return ms * MixRate / 1000; }

int64_t SongLengthFrames(Song* song) {
  if (!song || CurrentSong) return -1;
  StartFromTheTop(*song);
  int64_t frames = 0;
  while (frames < MaxSilentFrames && !(song->Tick == 0 && UpcomingWraps(*song))) RunTick(*song, frames);
  StartFromTheTop(*song);
  return frames < MaxSilentFrames ? frames : -1;
}

int64_t SeekSilently(Song& song, int64_t frame) {
  const int64_t target = std::min(std::max<int64_t>(frame, 0), MaxSilentFrames);
  StartFromTheTop(song);
  int64_t frames = 0, landed = 0;
  for (;;) {
    if (song.Tick == 0) {
      if (frames > target) break;
      SavePlayback(RowStart, song);
      landed = frames;
    }
    RunTick(song, frames);
  }
  RestorePlayback(RowStart, song);
  song.TimeMs = FramesToMs(landed);
  return landed;
}

int64_t SeekOrderSilently(Song& song, int32_t order) {
  StartFromTheTop(song);
  int64_t frames = 0;
  while (frames < MaxSilentFrames &&
         !(song.Tick == 0 && (UpcomingOrder(song) == order || UpcomingWraps(song))))
    RunTick(song, frames);
  song.TimeMs = FramesToMs(frames);
  return frames;
}

// Every voice fades in from silence over one ramp, as a new note does, so the row sought
// starts without a click whatever was playing before it.
void FadeInVoices() {
  for (Voice& voice : Voices) {
    voice.RampLeft = 0;
    voice.RampRight = 0;
    voice.RampCount = 0;
  }
}

int64_t RenderSeek(int32_t ms) {
  if (!CurrentSong || !WaveBuffer || WaveDevice) return -1;
  const int64_t landed = SeekSilently(*CurrentSong, MsToFrames(ms));
  FadeInVoices();
  return landed;
}

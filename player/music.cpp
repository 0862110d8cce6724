// The programs' operations on the one song slot, and the core's song lifecycle under them:
// load a song through the installed source, and free it with everything it owns.
#include "player/music.h"
#include "player/state.h"

Song* SongSlot;
Sample DummySample;
Instrument DummyInstrument;

// Refuses while a song already holds the slot; the source name, type and file callbacks are set
// before SongLoad runs, so they are in place for it.
bool MusicLoad(const char* name, const char* type) {
  if (SongSlot) return false;
  SourceName = name;
  SourceType = type;
  SetFileCallbacks(ResOpen, MemClose, MemRead, MemSeek, MemTell);
  SongSlot = SongLoad(name);
  return true;
}

// False when the slot is empty, otherwise whatever SongPlay reports.
bool MusicPlay() { return SongSlot && SongPlay(SongSlot); }

bool MusicStop() { return SongSlot && SongStop(SongSlot); }

void MusicFree() {
  if (!SongSlot) return;
  SongFree(SongSlot);
  SongSlot = nullptr;
}

// The source is closed whether or not the module loaded; a failed load frees the partly filled
// song through SongFree and yields null.
Song* SongLoad(const char* name) {
  Source* source = SourceOpen(name);
  if (!source) {
    Refuse("the module source '%s' cannot be opened", name ? name : "");
    return nullptr;
  }
  Song* song = new Song{};
  bool loaded = LoadModule(*song, source);
  SourceClose(source);
  if (loaded) return song;
  SongFree(song);
  return nullptr;
}

static void FreeInstrument(Instrument& instrument) {
  for (int32_t i = 0; i < instrument.NumSamples; ++i) {
    Sample* sample = instrument.Samples[i];
    // Null entries and the shared DummySample are skipped, since neither was allocated here.
    if (!sample || sample == &DummySample) continue;
    delete[] sample->Data;
    delete[] sample->Peaks;
    delete sample;
  }
}

bool SongFree(Song* song) {
  if (!song) return false;
  // Spins until MixBusy reads false, so stopping and freeing start only after that.
  while (MixBusy.load()) {
  }
  SongStop(song);
  if (song->Instruments) {
    for (int32_t i = 0; i < song->NumInstruments; ++i) FreeInstrument(song->Instruments[i]);
    delete[] song->Instruments;
  }
  if (song->Patterns) {
    for (int32_t i = 0; i < song->NumPatterns; ++i) delete[] song->Patterns[i].Cells;
    delete[] song->Patterns;
  }
  delete song;
  return true;
}

// The tracker's clock and the first tick of each row: the song position, notes and
// instruments, the volume column and the tick-0 part of every effect.
#include <algorithm>

#include "player/ticks.h"

namespace {

// Order entries the player can reach: the song's length, at most the 256 the table holds.
int32_t OrderCount(const Song& song) { return std::clamp<int32_t>(song.SongLength, 0, 256); }

// Break, loop and jump targets are chosen in one pattern and entered in another, so a row
// can land at or past the end of the pattern it names. Such a row starts the pattern from
// its first row, as a break to a row above 63 does; a pattern of 0 rows then plays nothing.
// Entering the same or an earlier order is the order list wrapping (its end, or a jump back
// that loops the song), which tells a listener that the song has played through.
void EnterChosenRow(Song& song) {
  if (song.NextOrder >= 0 && song.NextOrder <= song.Order) ++song.OrderWraps;
  if (song.NextOrder >= 0) song.Order = song.NextOrder;
  if (song.NextRow >= 0) song.Row = song.NextRow;
  const Pattern* pattern = CurrentPattern(song);
  if (pattern && (song.Row < 0 || song.Row >= pattern->Rows)) song.Row = 0;
}

// The automatic advance when no effect of the row chose the next one. A restart position
// outside the order list restarts the song from its first order.
void ChooseFollowingRow(Song& song) {
  song.NextRow = song.Row + 1;
  const Pattern* pattern = CurrentPattern(song);
  if (pattern && song.NextRow < pattern->Rows) return;
  song.NextOrder = song.Order + 1;
  if (song.NextOrder >= OrderCount(song)) song.NextOrder = song.RestartPosition;
  if (song.NextOrder < 0 || song.NextOrder >= OrderCount(song)) song.NextOrder = 0;
  song.NextRow = 0;
}

void StartNote(const Song& song, Channel& channel, const Cell& cell, const Sample& sample, bool porta) {
  channel.RealNote = uint8_t(sample.RelativeNote + cell.Note - 1);
  if (song.Flags & LinearFrequencies)
    channel.NotePeriod = 7680 - channel.RealNote * 64 - sample.Finetune / 2;
  else
    channel.NotePeriod = AmigaPeriod(channel.RealNote, sample.Finetune);
  if (!porta) channel.Period = channel.NotePeriod;
  channel.UpdateFlags = TriggerFlag;
}

void ProcessRowCell(Song& song, Channel& channel, const Cell& cell, bool& rowJump) {
  bool porta = cell.Effect == EffectTonePortamento || cell.Effect == EffectTonePortaVolumeSlide;
  bool hasNote = cell.Note != 0 && cell.Note != 255;
  if (cell.InstrumentNo != 0 && !porta) channel.InstrumentNo = uint8_t(cell.InstrumentNo - 1);
  if (hasNote && !porta) channel.Note = uint8_t(cell.Note - 1);
  const Instrument& instrument = ChannelInstrument(song, channel);
  Sample& sample = ChannelSample(instrument, channel);
  // The note delay needs the volume, period and pan from before this cell.
  EffectContext context{song, channel, cell, sample, instrument, cell.Param >> 4, cell.Param & 15,
                        &rowJump, channel.Volume, channel.Period, channel.Pan};

  if (channel.LastEffect == EffectTremolo && cell.Effect != EffectTremolo) channel.Volume += channel.TremoloDelta;
  channel.LastEffect = cell.Effect;
  channel.TremoloDelta = 0;
  channel.UpdateFlags = 0;
  if (hasNote) StartNote(song, channel, cell, sample, porta);
  channel.PeriodDelta = 0;
  channel.UpdateFlags |= FreqFlag | VolumeFlag;
  if (cell.InstrumentNo != 0) StartInstrument(channel, sample);
  if (cell.VolumeColumn != 0) RowVolumeColumn(channel, cell.VolumeColumn);
  if (cell.Note == 255 || cell.Effect == EffectKeyOff) channel.KeyOff = true;
  StepEnvelopesAndFade(channel, instrument);
  RunRowEffect(context);
  AutoVibrato(channel, instrument);
  CommitChannel(channel, &sample, song);
}

// ---- Tick-0 effect handlers, one per effect; x and y are the parameter's nibbles ----

void SetIfNonZero(uint8_t& memory, int32_t value) {
  if (value != 0) memory = uint8_t(value);
}

int32_t Param(const EffectContext& c) { return c.Cell.Param; }

void NoEffect(EffectContext&) {}

void PortaUpRow(EffectContext& c) { SetIfNonZero(c.Channel.PortaUpMemory, Param(c)); }

void PortaDownRow(EffectContext& c) { SetIfNonZero(c.Channel.PortaDownMemory, Param(c)); }

void TonePortaRow(EffectContext& c) {
  SetIfNonZero(c.Channel.PortaSpeed, Param(c));
  c.Channel.PortaTarget = c.Channel.NotePeriod;
  c.Channel.UpdateFlags &= uint8_t(~(TriggerFlag | FreqFlag));
}

void VibratoRow(EffectContext& c) {
  SetIfNonZero(c.Channel.VibratoSpeed, c.X);
  SetIfNonZero(c.Channel.VibratoDepth, c.Y);
  Vibrato(c.Channel);
}

void TonePortaVolSlideRow(EffectContext& c) {
  c.Channel.PortaTarget = c.Channel.NotePeriod;
  SetIfNonZero(c.Channel.VolSlideMemory, Param(c));
  c.Channel.UpdateFlags &= uint8_t(~(TriggerFlag | FreqFlag));
}

void VibratoVolSlideRow(EffectContext& c) {
  SetIfNonZero(c.Channel.VolSlideMemory, Param(c));
  Vibrato(c.Channel);
}

void TremoloRow(EffectContext& c) {
  SetIfNonZero(c.Channel.TremoloSpeed, c.X);
  SetIfNonZero(c.Channel.TremoloDepth, c.Y);
}

void SetPanRow(EffectContext& c) {
  c.Channel.Pan = Param(c);
  c.Channel.UpdateFlags |= PanFlag;
}

// An offset at or past the loop end cannot start the note; the playing voice starts over.
void SampleOffsetRow(EffectContext& c) {
  if (Param(c) != 0) c.Channel.OffsetMemory = Param(c);
  uint64_t offset = uint64_t(c.Channel.OffsetMemory) * 256;
  if (offset >= uint64_t(c.Sample.LoopStart) + c.Sample.LoopLength) {
    c.Channel.UpdateFlags &= uint8_t(~TriggerFlag);
    c.Channel.UpdateFlags |= RewindFlag;
  } else if (c.Channel.CurrentVoice) {
    c.Channel.CurrentVoice->StartOffset = uint32_t(offset);
  }
}

void VolSlideRow(EffectContext& c) { SetIfNonZero(c.Channel.VolSlideMemory, Param(c)); }

void PositionJumpRow(EffectContext& c) {
  c.Song.NextOrder = Param(c) < OrderCount(c.Song) ? Param(c) : 0;
  c.Song.NextRow = 0;
  *c.RowJump = true;
}

void SetVolumeRow(EffectContext& c) {
  c.Channel.Volume = Param(c);
  c.Channel.UpdateFlags |= VolumeFlag;
}

void PatternBreakRow(EffectContext& c) {
  int32_t row = c.X * 10 + c.Y;
  c.Song.NextRow = row > 63 ? 0 : row;
  if (!*c.RowJump) c.Song.NextOrder = c.Song.Order + 1;
  if (c.Song.NextOrder >= OrderCount(c.Song)) c.Song.NextOrder = 0;
}

void ExtendedRow(EffectContext& c);

void SpeedTempoRow(EffectContext& c) {
  if (Param(c) < 32)
    c.Song.Speed = Param(c);
  else
    SetBPM(c.Song, Param(c));
}

void GlobalVolumeRow(EffectContext& c) {
  c.Song.GlobalVolume = std::min(Param(c), 64);
  c.Channel.UpdateFlags |= VolumeFlag;
}

void GlobalVolSlideRow(EffectContext& c) { SetIfNonZero(c.Song.GlobalSlideMemory, Param(c)); }

// L: jump the volume envelope to tick p, between the two points around it.
void EnvelopePositionRow(EffectContext& c) {
  const Instrument& instrument = c.Instrument;
  if (!(instrument.VolumeType & EnvelopeOn)) return;
  EnvelopeShape shape = VolumeEnvelopeShape(instrument);
  if (shape.Count == 0) return;
  Channel& channel = c.Channel;
  int32_t p = Param(c);
  int32_t i = 0;
  // Stops at the last point: there is no point after it to compare with.
  while (i + 1 < shape.Count && shape.Points[i + 1].X < p) ++i;
  channel.VolEnvPoint = i;
  if (i >= shape.Count - 1) {
    channel.VolEnvValue = EnvelopeY(shape, shape.Count - 1);
    channel.VolEnvDone = true;
    return;
  }
  int32_t x0 = shape.Points[i].X, x1 = shape.Points[i + 1].X;
  int32_t y0 = EnvelopeY(shape, i), y1 = EnvelopeY(shape, i + 1);
  channel.VolEnvDone = false;
  channel.VolEnvTick = p;
  channel.VolEnvDelta = x1 == x0 ? 0 : (y1 - y0) * 65536 / (x1 - x0);
  channel.VolEnvFrac = (p - x0) * channel.VolEnvDelta + y0 * 65536;
  channel.VolEnvValue = channel.VolEnvFrac >> 16;
  channel.VolEnvPoint += 1;
}

void PanSlideRow(EffectContext& c) {
  SetIfNonZero(c.Channel.PanSlideMemory, Param(c));
  c.Channel.UpdateFlags |= PanFlag;
}

void MultiRetrigRow(EffectContext& c) {
  if (Param(c) == 0) return;
  c.Channel.RetrigMode = uint8_t(c.X);
  c.Channel.RetrigInterval = uint8_t(c.Y);
}

void TremorRow(EffectContext& c) {
  if (Param(c) != 0) {
    c.Channel.TremorOn = uint8_t(c.X + 1);
    c.Channel.TremorOff = uint8_t(c.Y + 1);
  }
  Tremor(c.Channel);
}

void ExtraFinePortaRow(EffectContext& c) {
  Channel& channel = c.Channel;
  if (c.X == 1) {
    SetIfNonZero(channel.XFineUpMemory, c.Y);
    SlidePeriod(channel, -channel.XFineUpMemory);
  } else if (c.X == 2) {
    SetIfNonZero(channel.XFineDownMemory, c.Y);
    SlidePeriod(channel, channel.XFineDownMemory);
  }
}

constexpr EffectHandler RowEffects[EffectCount] = {
    NoEffect,              // 0 arpeggio
    PortaUpRow,            // 1
    PortaDownRow,          // 2
    TonePortaRow,          // 3
    VibratoRow,            // 4
    TonePortaVolSlideRow,  // 5
    VibratoVolSlideRow,    // 6
    TremoloRow,            // 7
    SetPanRow,             // 8
    SampleOffsetRow,       // 9
    VolSlideRow,           // A
    PositionJumpRow,       // B
    SetVolumeRow,          // C
    PatternBreakRow,       // D
    ExtendedRow,           // E
    SpeedTempoRow,         // F
    GlobalVolumeRow,       // G
    GlobalVolSlideRow,     // H
    NoEffect,              // I
    NoEffect,              // J
    NoEffect,              // K key off, taken with the note
    EnvelopePositionRow,   // L
    NoEffect,              // M
    NoEffect,              // N
    NoEffect,              // O
    PanSlideRow,           // P
    NoEffect,              // Q
    MultiRetrigRow,        // R
    NoEffect,              // S
    TremorRow,             // T
    NoEffect,              // U
    NoEffect,              // V
    NoEffect,              // W
    ExtraFinePortaRow,     // X
    NoEffect,              // Y
    NoEffect,              // Z
};

// ---- Extended effects (E x y) on tick 0 ----

void FinePortaUpRow(EffectContext& c) {
  SetIfNonZero(c.Channel.FinePortaUpMemory, c.Y);
  SlidePeriod(c.Channel, -c.Channel.FinePortaUpMemory * 4);
}

void FinePortaDownRow(EffectContext& c) {
  SetIfNonZero(c.Channel.FinePortaDownMemory, c.Y);
  SlidePeriod(c.Channel, c.Channel.FinePortaDownMemory * 4);
}

void VibratoWaveformRow(EffectContext& c) {
  c.Channel.WaveControl = uint8_t((c.Channel.WaveControl & 0xF0) | c.Y);
}

// Writes the sample record itself, so later notes with this sample keep the finetune.
void SetFinetuneRow(EffectContext& c) { c.Sample.Finetune = int8_t(c.Y); }

void PatternLoopRow(EffectContext& c) {
  Channel& channel = c.Channel;
  if (c.Y == 0) {
    channel.LoopRow = c.Song.Row;
    return;
  }
  if (channel.LoopCount == 0)
    channel.LoopCount = c.Y;
  else
    channel.LoopCount -= 1;
  if (channel.LoopCount != 0) c.Song.NextRow = channel.LoopRow;
}

void TremoloWaveformRow(EffectContext& c) {
  c.Channel.WaveControl = uint8_t((c.Channel.WaveControl & 0x0F) | c.Y << 4);
}

void CoarsePanRow(EffectContext& c) {
  c.Channel.Pan = c.Y * 16;
  c.Channel.UpdateFlags |= PanFlag;
}

void FineVolUpRow(EffectContext& c) {
  SetIfNonZero(c.Channel.FineVolMemory, c.Y);
  c.Channel.Volume = std::min(c.Channel.Volume + c.Channel.FineVolMemory, 64);
  c.Channel.UpdateFlags |= VolumeFlag;
}

void FineVolDownRow(EffectContext& c) {
  SetIfNonZero(c.Channel.FineVolMemory, c.Y);
  c.Channel.Volume = std::max(c.Channel.Volume - c.Channel.FineVolMemory, 0);
  c.Channel.UpdateFlags |= VolumeFlag;
}

// The note waits for tick y: the voice keeps what it had before this cell.
void NoteDelayRow(EffectContext& c) {
  c.Channel.Volume = c.HeldVolume;
  c.Channel.Period = c.HeldPeriod;
  c.Channel.Pan = c.HeldPan;
  c.Channel.UpdateFlags &= uint8_t(~(FreqFlag | VolumeFlag | PanFlag | TriggerFlag));
}

void PatternDelayRow(EffectContext& c) { c.Song.PatternDelay = c.Y * c.Song.Speed; }

constexpr EffectHandler ExtendedRowEffects[16] = {
    NoEffect,            // E0 filter
    FinePortaUpRow,      // E1
    FinePortaDownRow,    // E2
    NoEffect,            // E3 glissando control
    VibratoWaveformRow,  // E4
    SetFinetuneRow,      // E5
    PatternLoopRow,      // E6
    TremoloWaveformRow,  // E7
    CoarsePanRow,        // E8
    NoEffect,            // E9 retrigger, later ticks only
    FineVolUpRow,        // EA
    FineVolDownRow,      // EB
    NoEffect,            // EC note cut, later ticks only
    NoteDelayRow,        // ED
    PatternDelayRow,     // EE
    NoEffect,            // EF invert loop
};

void ExtendedRow(EffectContext& c) { ExtendedRowEffects[c.X](c); }

}  // namespace

// ---- Song position and row lookup ----

const Pattern* CurrentPattern(const Song& song) {
  if (!song.Patterns || song.Order < 0 || song.Order >= OrderCount(song)) return nullptr;
  int32_t number = song.Orders[song.Order];
  return number < song.NumPatterns ? &song.Patterns[number] : nullptr;
}

const Cell* CurrentRowCells(const Song& song) {
  const Pattern* pattern = CurrentPattern(song);
  if (!pattern || !pattern->Cells || song.NumChannels <= 0) return nullptr;
  if (song.Row < 0 || song.Row >= pattern->Rows) return nullptr;
  return pattern->Cells + size_t(song.Row) * size_t(song.NumChannels);
}

int32_t ActiveChannels(const Song& song) { return std::clamp<int32_t>(song.NumChannels, 0, MaxChannels); }

const Instrument& ChannelInstrument(const Song& song, const Channel& channel) {
  if (!song.Instruments || channel.InstrumentNo >= song.NumInstruments) return DummyInstrument;
  return song.Instruments[channel.InstrumentNo];
}

// Cells may hold note numbers above 96 (taken as notes); the sample map covers 96 notes,
// so those notes play DummySample.
Sample& ChannelSample(const Instrument& instrument, const Channel& channel) {
  if (channel.Note >= 96) return DummySample;
  uint8_t number = instrument.SampleMap[channel.Note];
  if (number >= MaxSamplesPerInstrument || !instrument.Samples[number]) return DummySample;
  return *instrument.Samples[number];
}

void RunRowEffect(EffectContext& context) {
  if (context.Cell.Effect < EffectCount) RowEffects[context.Cell.Effect](context);
}

// ---- The row ----

void SongTick(Song& song) {
  if (song.Tick == 0) {
    EnterChosenRow(song);
    ProcessRow(song);
    if (song.NextRow == -1) ChooseFollowingRow(song);
  } else {
    ProcessTick(song);
  }
  song.Tick += 1;
  if (song.Tick >= song.Speed + song.PatternDelay) {
    song.PatternDelay = 0;
    song.Tick = 0;
  }
}

void ProcessRow(Song& song) {
  song.NextOrder = -1;
  song.NextRow = -1;
  bool rowJump = false;
  const Cell* cells = CurrentRowCells(song);
  if (!cells) return;
  for (int32_t i = 0; i < ActiveChannels(song); ++i) ProcessRowCell(song, Channels[i], cells[i], rowJump);
}

void StartInstrument(Channel& channel, const Sample& sample) {
  channel.Volume = sample.DefaultVolume;
  channel.Pan = sample.DefaultPan;
  channel.VolEnvValue = 64;
  channel.VolEnvPoint = 0;
  channel.VolEnvTick = 0;
  channel.VolEnvDelta = 0;
  channel.PanEnvValue = 32;
  channel.PanEnvPoint = 0;
  channel.PanEnvTick = 0;
  channel.PanEnvDelta = 0;
  channel.KeyOff = false;
  channel.FadeVolume = 65536;
  channel.VolEnvDone = false;
  channel.PanEnvDone = false;
  channel.AutoVibSweepPos = 0;
  channel.AutoVibPos = 0;
  if ((channel.WaveControl & 0x0F) < 4) channel.VibratoPos = 0;
  if ((channel.WaveControl >> 4) < 4) channel.TremoloPos = 0;
  channel.TremorCount = 0;
  channel.UpdateFlags |= VolumeFlag | PanFlag;
}

void RowVolumeColumn(Channel& channel, uint8_t command) {
  int32_t y = command & 15;
  switch (command >> 4) {
    case 0x1: case 0x2: case 0x3: case 0x4: case 0x5:
      if (command > 0x50) return;
      channel.Volume = command - 16;
      channel.UpdateFlags |= VolumeFlag;
      return;
    case 0x6: case 0x8:
      channel.Volume = std::max(channel.Volume - y, 0);
      channel.UpdateFlags |= VolumeFlag;
      return;
    case 0x7: case 0x9:
      channel.Volume = std::min(channel.Volume + y, 64);
      channel.UpdateFlags |= VolumeFlag;
      return;
    case 0xA: channel.VibratoSpeed = uint8_t(y); return;
    case 0xB: channel.VibratoDepth = uint8_t(y); return;
    case 0xC:
      channel.Pan = y * 16;
      channel.UpdateFlags |= PanFlag;
      return;
    case 0xD:
      channel.Pan -= y;
      channel.UpdateFlags |= PanFlag;
      return;
    case 0xE:
      channel.Pan += y;
      channel.UpdateFlags |= PanFlag;
      return;
    case 0xF:
      // The note of this cell has already set the period: only the restart is suppressed.
      if (y != 0) channel.PortaSpeed = uint8_t(y * 16);
      channel.PortaTarget = channel.NotePeriod;
      channel.UpdateFlags &= uint8_t(~TriggerFlag);
      return;
    default: return;
  }
}

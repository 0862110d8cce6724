// The later ticks: arpeggio, portamentos, vibrato, tremolo, tremor, retrigger, note delay,
// multi retrig, envelopes and the instrument vibrato, with the values they must reach.
#include "tick_fixture.h"

namespace {

XmCell NoteFx(const char* note, char effect, uint8_t param, uint8_t volume = 0) {
  return {XmNote(note), 1, volume, XmEffect(effect), param};
}

// A channel's value after each of the first ticks of the song.
template <typename Read>
std::vector<int> EachTick(Song& song, int ticks, Read read) {
  std::vector<int> values;
  for (int i = 0; i < ticks; ++i) {
    SongTick(song);
    values.push_back(read());
  }
  return values;
}

// Routine-level cases run on a bare channel, song and sample.
struct Bench {
  Song song{};
  Channel channel{};
  Cell cell{};
  Sample sample{};
  Instrument instrument{};
  EffectContext Context() {
    return {song, channel, cell, sample, instrument, cell.Param >> 4, cell.Param & 15, nullptr, 0, 0, 0};
  }
};

TEST_F(TickTest, ArpeggioAddsItsSemitonesOnTicksOneAndTwoOfThree) {
  struct Case { bool linear; uint8_t param; std::vector<int> deltas; } cases[] = {
      {true, 0x37, {0, 3 * 64, 7 * 64, 0, 3 * 64, 7 * 64}},
      {true, 0x00, {0, 0, 0, 0, 0, 0}},  // parameter 0 adds nothing
      // Amiga: the offsets are period differences, negative for higher notes.
      {false, 0x37, {0, AmigaPeriod(51, 0) - 1712, AmigaPeriod(55, 0) - 1712, 0,
                     AmigaPeriod(51, 0) - 1712, AmigaPeriod(55, 0) - 1712}},
  };
  for (const Case& c : cases) {
    XmModule module = ModuleOf(4, 1, 6, c.linear);
    XmAt(module.Patterns[0], 0, 0) = NoteFx("C-4", '0', c.param);
    Load(module);
    EXPECT_EQ(EachTick(*song, 6, [] { return Channels[0].PeriodDelta; }), c.deltas);
  }
}

TEST(EffectRoutines, PortamentosStopWhereTheyShould) {
  struct Case { char effect; uint8_t param; int32_t period; uint8_t memory; int32_t after; } cases[] = {
      {'1', 0x00, 60, 2, 56},     // portamento up stops at 56
      {'1', 0x00, 100, 2, 92},
      {'2', 0x00, 60000, 4, 60016},  // portamento down has no musical limit...
      {'2', 0x00, (1 << 24) - 2, 255, 1 << 24},  // ...but stops short of overflowing
  };
  for (const Case& c : cases) {
    Bench bench;
    bench.cell = {0, 0, 0, XmEffect(c.effect), c.param};
    bench.channel.Period = c.period;
    bench.channel.PortaUpMemory = bench.channel.PortaDownMemory = c.memory;
    EffectContext context = bench.Context();
    RunTickEffect(context);
    EXPECT_EQ(bench.channel.Period, c.after) << c.effect << " " << c.period;
  }
}

TEST(EffectRoutines, FineSlidesMayGoBelowTheLimitOfPortamentoUp) {
  struct Case { char effect; uint8_t param; int32_t after; } cases[] = {
      {'E', 0x14, 56 - 16},  // E1 4: 4 x 4
      {'X', 0x14, 56 - 4},   // X1 4
      {'E', 0x23, 56 + 12},
      {'X', 0x23, 56 + 3},
  };
  for (const Case& c : cases) {
    Bench bench;
    bench.cell = {0, 0, 0, XmEffect(c.effect), c.param};
    bench.channel.Period = 56;
    EffectContext context = bench.Context();
    RunRowEffect(context);
    EXPECT_EQ(bench.channel.Period, c.after) << c.effect << std::hex << int(c.param);
  }
}

TEST(EffectRoutines, TonePortamentoLandsExactlyOnItsTarget) {
  struct Case { int32_t from, target; uint8_t speed; int32_t after; } cases[] = {
      {1000, 980, 8, 980},  // 32 per tick, stops at the target
      {960, 980, 8, 980},
      {1000, 900, 8, 968},
      {980, 980, 8, 980},
  };
  for (const Case& c : cases) {
    Channel channel{};
    channel.Period = c.from;
    channel.PortaTarget = c.target;
    channel.PortaSpeed = c.speed;
    TonePortamento(channel);
    EXPECT_EQ(channel.Period, c.after) << c.from << " to " << c.target;
    EXPECT_TRUE(channel.UpdateFlags & FreqFlag);
  }
}

TEST(EffectRoutines, WaveformValues) {
  struct Case { int32_t position, waveform; bool tremolo; int32_t w; } cases[] = {
      {16, 0, false, 256}, {-16, 0, false, 256}, {8, 0, false, 181}, {20, 0, false, 237},
      {0, 0, false, 0},    {-32, 0, false, 0},   {31, 0, false, 25},
      {-1, 1, false, 7},   // ramp: 31 x 8 = 248, then 255 - 248
      {5, 1, false, 40},   {0, 2, false, 255},   {5, 3, false, 255},  // 3: vibrato square
      {8, 3, true, 181},   // 3: tremolo sine
  };
  for (const Case& c : cases)
    EXPECT_EQ(WaveformValue(c.position, c.waveform, c.tremolo), c.w) << c.position << " " << c.waveform;
}

// The position runs -32..31: past 31 it wraps by 64, and the ramp counts on from there.
TEST(EffectRoutines, VibratoPositionWrapsIntoTheRamp) {
  struct Case { int8_t position; uint8_t speed; int8_t advanced; int32_t w; } cases[] = {
      {30, 4, -30, 239},  // 34 - 64; ramp: (-30 mod 32 = 2) x 8 = 16, 255 - 16
      {31, 1, -32, 255},  // (-32 mod 32 = 0), 255 - 0
      {28, 3, 31, 248},   // no wrap at 31 itself
      {-2, 2, 0, 0},
  };
  for (const Case& c : cases) {
    Channel channel{};
    channel.VibratoPos = c.position;
    channel.VibratoSpeed = c.speed;
    AdvanceVibrato(channel);
    EXPECT_EQ(channel.VibratoPos, c.advanced) << int(c.position) << " + " << int(c.speed);
    EXPECT_EQ(WaveformValue(channel.VibratoPos, 1, false), c.w) << int(c.advanced);
  }
}

TEST(EffectRoutines, VibratoOffsetFromPositionAndDepth) {
  struct Case { int8_t position; uint8_t depth; uint8_t waveform; int32_t delta; } cases[] = {
      {16, 15, 0, -120},  // w 256, d (256 x 15 / 128) x 4
      {-16, 15, 0, 120},
      {8, 4, 0, -20},     // w 181: (724 / 128 = 5) x 4
      {0, 15, 0, 0},
      {-1, 8, 1, 0},      // ramp w 7: 56 / 128 = 0
      {3, 8, 2, -60},     // square w 255: (2040 / 128 = 15) x 4
  };
  for (const Case& c : cases) {
    Channel channel{};
    channel.VibratoPos = c.position;
    channel.VibratoDepth = c.depth;
    channel.WaveControl = c.waveform;
    Vibrato(channel);
    EXPECT_EQ(channel.PeriodDelta, c.delta) << int(c.position);
    EXPECT_EQ(channel.VibratoPos, c.position);  // Vibrato does not move the position
  }
}

TEST(EffectRoutines, TremoloStaysWithinTheVolumeRange) {
  struct Case { int32_t volume; int8_t position; uint8_t depth; int32_t delta; } cases[] = {
      {60, 16, 15, 4},    // at most 64 - 60
      {3, -16, 15, -3},   // removes at most the volume
      {32, 16, 8, 32},    // 256 x 8 / 64
      {32, -8, 8, -22},   // 181 x 8 / 64
  };
  for (const Case& c : cases) {
    Channel channel{};
    channel.Volume = c.volume;
    channel.TremoloPos = c.position;
    channel.TremoloDepth = c.depth;
    channel.TremoloSpeed = 4;
    Tremolo(channel);
    EXPECT_EQ(channel.TremoloDelta, c.delta) << c.volume << " " << int(c.position);
  }
}

TEST_F(TickTest, TremorSoundsThreeTicksAndRestsTwoAcrossRows) {
  XmModule module = ModuleOf(4, 1);
  XmAt(module.Patterns[0], 0, 0) = NoteFx("C-4", 'T', 0x21);
  XmAt(module.Patterns[0], 1, 0) = {0, 0, 0, XmEffect('T'), 0x21};
  Load(module);
  std::vector<int> volumes = EachTick(*song, 12, [] { return Channels[0].CurrentVoice->Volume; });
  EXPECT_EQ(volumes, (std::vector<int>{128, 128, 128, 0, 0, 128, 128, 128, 0, 0, 128, 128}));
}

TEST_F(TickTest, RetriggerRestartsOnEveryYthTick) {
  XmModule module = ModuleOf(4, 1);
  XmAt(module.Patterns[0], 0, 0) = NoteFx("C-4", 'E', 0x93);
  Load(module);
  std::vector<int> triggers = EachTick(*song, 6, [] { return (Channels[0].UpdateFlags & TriggerFlag) != 0; });
  EXPECT_EQ(triggers, (std::vector<int>{1, 0, 0, 1, 0, 0}));  // the note, then tick 3
}

// Row 0 plays at volume 32; row 1 delays a new note by 2 ticks with volume 64 from the
// volume column. The voice keeps its level until tick 2.
TEST_F(TickTest, NoteDelayStartsTheNoteOnItsTick) {
  XmModule module = ModuleOf(4, 1);
  XmAt(module.Patterns[0], 0, 0) = {XmNote("C-4"), 1, XmVolume(32), 0, 0};
  XmAt(module.Patterns[0], 1, 0) = NoteFx("E-4", 'E', 0xD2, XmVolume(64));
  Load(module);
  Ticks(6);
  std::vector<int> triggers, volumes;
  for (int tick = 0; tick < 6; ++tick) {
    SongTick(*song);
    triggers.push_back((Ch(0).UpdateFlags & TriggerFlag) != 0);
    volumes.push_back(Ch(0).CurrentVoice->Volume);
  }
  EXPECT_EQ(triggers, (std::vector<int>{0, 0, 1, 0, 0, 0}));
  EXPECT_EQ(volumes, (std::vector<int>{64, 64, 128, 128, 128, 128}));
  EXPECT_EQ(Ch(0).Period, 7680 - 52 * 64);
}

// The delay row keeps the pan the channel had before it (the instrument's default pan waits
// for the note), and the volume column's panning lands on the delay's tick.
TEST_F(TickTest, NoteDelayRestoresPanUntilItsTick) {
  XmModule module = ModuleOf(4, 1);
  module.Instruments[0].Samples[0].Panning = 200;
  XmAt(module.Patterns[0], 0, 0) = {XmNote("C-4"), 1, XmVolumePanning(2), 0, 0};  // pan 0x20
  XmAt(module.Patterns[0], 1, 0) = NoteFx("E-4", 'E', 0xD2, XmVolumePanning(12));  // pan 0xC0
  Load(module);
  Ticks(6);
  EXPECT_EQ(Ch(0).Pan, 0x20);
  std::vector<int> pans;
  for (int tick = 0; tick < 4; ++tick) {
    SongTick(*song);
    pans.push_back(Ch(0).Pan);
  }
  EXPECT_EQ(pans, (std::vector<int>{0x20, 0x20, 0xC0, 0xC0}));
}

// The delay restarts the instrument whether or not its cell names one: a delay without a
// note plays the last note again from the sample's default volume.
TEST_F(TickTest, NoteDelayWithoutANoteRestartsTheLastNote) {
  XmModule module = ModuleOf(4, 1);
  XmAt(module.Patterns[0], 0, 0) = {XmNote("C-4"), 1, XmVolume(32), 0, 0};
  XmAt(module.Patterns[0], 1, 0) = {0, 0, 0, XmEffect('E'), 0xD2};
  Load(module);
  Ticks(6 + 3);
  EXPECT_TRUE(Ch(0).UpdateFlags & TriggerFlag);
  EXPECT_EQ(Ch(0).Volume, 64);
  EXPECT_EQ(Ch(0).Period, 4608);
  EXPECT_EQ(Ch(0).CurrentVoice, &Voices[32]);
}

TEST_F(TickTest, NoteCutSilencesOnItsTick) {
  XmModule module = ModuleOf(4, 1);
  XmAt(module.Patterns[0], 0, 0) = NoteFx("C-4", 'E', 0xC2);
  Load(module);
  std::vector<int> volumes = EachTick(*song, 6, [] { return Channels[0].CurrentVoice->Volume; });
  EXPECT_EQ(volumes, (std::vector<int>{128, 128, 0, 0, 0, 0}));
}

TEST_F(TickTest, MultiRetrigChangesTheVolumeEveryIntervalTicks) {
  struct Case { uint8_t param; std::vector<int> volumes; } cases[] = {
      {0x63, {42, 28, 18}},  // x 2 / 3
      {0x73, {32, 16, 8}},   // / 2
      {0x53, {48, 32, 16}},  // -16
      {0x03, {64, 64, 64}},  // mode 0: no change
      {0xF3, {64, 64, 64}},  // x 2, clamped to 64
  };
  for (const Case& c : cases) {
    XmModule module = ModuleOf(4, 1, 10);
    XmAt(module.Patterns[0], 0, 0) = NoteFx("C-4", 'R', c.param);
    Load(module);
    Ticks(1);
    std::vector<int> volumes;
    for (int i = 0; i < 3; ++i) {
      Ticks(3);  // up to ticks 3, 6 and 9
      EXPECT_TRUE(Ch(0).UpdateFlags & TriggerFlag);
      volumes.push_back(Ch(0).Volume);
    }
    EXPECT_EQ(volumes, c.volumes) << std::hex << int(c.param);
  }
}

struct EnvelopeCase {
  const char* name;
  std::vector<XmEnvelopePoint> points;
  uint8_t flags, sustain, loopStart, loopEnd;
  std::vector<int> values;  // VolEnvValue after each tick from the note on
};

TEST_F(TickTest, VolumeEnvelopeValuesTickByTick) {
  EnvelopeCase cases[] = {
      {"line down", {{0, 64}, {10, 0}}, XmEnvelopeOn, 0, 0, 0,
       {64, 57, 51, 44, 38, 32, 25, 19, 12, 6, 0, 0}},
      {"loop", {{0, 0}, {4, 64}, {8, 0}}, XmEnvelopeOn | XmEnvelopeLoop, 0, 0, 2,
       {0, 16, 32, 48, 64, 48, 32, 16, 0, 16, 32, 48}},
      {"sustain", {{0, 64}, {4, 32}, {8, 0}}, XmEnvelopeOn | XmEnvelopeSustain, 1, 0, 0,
       {64, 56, 48, 40, 32, 32, 32, 32, 32, 32, 32, 32}},
      {"values above 64", {{0, 200}, {4, 64}}, XmEnvelopeOn, 0, 0, 0, {64, 64, 64, 64, 64, 64}},
      {"points back in time", {{0, 64}, {10, 0}, {5, 64}}, XmEnvelopeOn, 0, 0, 0,
       {64, 57, 51, 44, 38, 32, 25, 19, 12, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const EnvelopeCase& c : cases) {
    XmModule module = ModuleOf(64, 1);
    module.Instruments[0].VolumeEnvelope.Points = c.points;
    module.Instruments[0].VolumeEnvelope.Flags = c.flags;
    module.Instruments[0].VolumeEnvelope.Sustain = c.sustain;
    module.Instruments[0].VolumeEnvelope.LoopStart = c.loopStart;
    module.Instruments[0].VolumeEnvelope.LoopEnd = c.loopEnd;
    XmAt(module.Patterns[0], 0, 0) = {XmNote("C-4"), 1, 0, 0, 0};
    Load(module);
    EXPECT_EQ(EachTick(*song, int(c.values.size()), [] { return Channels[0].VolEnvValue; }), c.values)
        << c.name;
  }
}

TEST_F(TickTest, InstrumentVibratoSweepGrowsTheDepth) {
  XmModule module = ModuleOf(4, 1);
  module.Instruments[0].VibratoType = 1;  // square: +64 while the position is below 128
  module.Instruments[0].VibratoDepth = 8;
  module.Instruments[0].VibratoSweep = 8;
  XmAt(module.Patterns[0], 0, 0) = {XmNote("C-4"), 1, 0, 0, 0};
  Load(module);
  std::vector<int> deltas = EachTick(*song, 10, [] { return Channels[0].PeriodDelta; });
  EXPECT_EQ(deltas, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 8}));  // 64 x 8 x sweep / 8 / 64
}

TEST(EffectRoutines, InstrumentVibratoWaveforms) {
  struct Case { uint8_t type; int32_t position; int32_t delta; } cases[] = {
      {0, 64, 64}, {0, 192, -64}, {0, 32, 45},  // sine
      {1, 0, 64},  {1, 128, -64},               // square
      {2, 0, 0},   {2, 64, -32},  {2, 192, 32},  // ramp down
      {3, 64, 32}, {3, 192, -32},               // ramp up
      {4, 64, 0},  {255, 64, 0},                // no shape: no offset
  };
  for (const Case& c : cases) {
    Instrument instrument{};
    instrument.AutoVibratoType = c.type;
    instrument.AutoVibratoDepth = 64;
    instrument.AutoVibratoRate = 200;
    Channel channel{};
    channel.AutoVibPos = c.position;
    AutoVibrato(channel, instrument);
    EXPECT_EQ(channel.PeriodDelta, c.delta) << int(c.type) << " at " << c.position;
    EXPECT_EQ(channel.AutoVibPos, (c.position + 200) % 256);
    EXPECT_TRUE(channel.UpdateFlags & FreqFlag);
  }
}

}  // namespace

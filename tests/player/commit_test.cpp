// Committing a channel to its voice: the hand-over to the second voice, sample offsets,
// the volume product, the pan law, both frequency tables and the guards on period and step.
#include "tick_fixture.h"

namespace {

uint32_t StepFracOf(uint64_t hz) { return uint32_t(((hz % 44100) << 32) / 44100); }

// Channel 5 of six plays a note on each row; speed 1.
TEST_F(TickTest, NoteOnASoundingVoiceMovesToTheSecondVoiceAndBack) {
  XmModule module = ModuleOf(4, 6, 1);
  for (int row = 0; row < 3; ++row) XmAt(module.Patterns[0], row, 5) = {XmNote("C-4"), 1, 0, 0, 0};
  Load(module);
  Ticks(1);
  EXPECT_EQ(Ch(5).CurrentVoice, &Voices[5]);
  Voices[5].Position = 7;
  Voices[5].RampLeft = 100 * 256;
  Ticks(1);
  ASSERT_EQ(Ch(5).CurrentVoice, &Voices[37]);
  EXPECT_EQ(Voices[37].Index, 37);
  EXPECT_EQ(Voices[37].Position, 0u);
  EXPECT_EQ(Voices[37].RampLeft, 0);  // the new note rises from silence
  EXPECT_EQ(Voices[37].RampCount, 0);
  EXPECT_EQ(Voices[37].Volume, 128);
  EXPECT_EQ(Voices[5].Index, 5);
  EXPECT_NE(Voices[5].Sample, nullptr);  // the old note plays on...
  EXPECT_EQ(Voices[5].Position, 7u);
  EXPECT_EQ(Voices[5].Volume, 0);  // ...ramping down to silence
  EXPECT_EQ(Voices[5].LeftVolume, 0);
  EXPECT_EQ(Voices[5].RightVolume, 0);
  Ticks(1);
  EXPECT_EQ(Ch(5).CurrentVoice, &Voices[5]);
}

TEST_F(TickTest, NoteOnAnEndedVoiceStaysOnIt) {
  XmModule module = ModuleOf(4, 6, 1);
  for (int row = 0; row < 2; ++row) XmAt(module.Patterns[0], row, 5) = {XmNote("C-4"), 1, 0, 0, 0};
  Load(module);
  Ticks(1);
  Voices[5].Sample = nullptr;  // the mixer reached the end of a one-shot sample
  Ticks(1);
  EXPECT_EQ(Ch(5).CurrentVoice, &Voices[5]);
  EXPECT_NE(Voices[5].Sample, nullptr);
}

XmModule OffsetModule() {
  XmSample sample;
  sample.Data.assign(2000, 10);
  sample.Loop = XmLoop::Forward;
  sample.LoopStart = 0;
  sample.LoopLength = 2000;  // loop end 2000
  XmModule module = ModuleOf(4, 1, 1);
  module.Instruments = {XmSingleSampleInstrument(sample)};
  return module;
}

TEST_F(TickTest, SampleOffsetStartsTheNoteInsideTheLoop) {
  XmModule module = OffsetModule();
  XmAt(module.Patterns[0], 0, 0) = {XmNote("C-4"), 1, 0, 9, 0x04};
  Load(module);
  Ticks(1);
  EXPECT_EQ(Ch(0).CurrentVoice->Position, 1024u);
  EXPECT_EQ(Ch(0).CurrentVoice->StartOffset, 0u);
}

TEST_F(TickTest, SampleOffsetPastTheLoopEndRewindsThePlayingVoice) {
  XmModule module = OffsetModule();
  XmAt(module.Patterns[0], 0, 0) = {XmNote("C-4"), 1, 0, 0, 0};
  XmAt(module.Patterns[0], 1, 0) = {XmNote("D-4"), 1, 0, 9, 0x08};  // 2048, past 2000
  Load(module);
  Ticks(1);
  Voices[0].Position = 1500;
  Voices[0].Direction = 2;
  Ticks(1);
  EXPECT_EQ(Ch(0).CurrentVoice, &Voices[0]);  // no new note
  EXPECT_EQ(Voices[0].Position, 0u);
  EXPECT_EQ(Voices[0].Direction, 1);  // a rewound voice always moves forward
}

TEST_F(TickTest, SampleOffsetWithoutANoteIsUsedByTheNextNote) {
  XmModule module = OffsetModule();
  XmAt(module.Patterns[0], 0, 0) = {0, 0, 0, 9, 0x04};
  XmAt(module.Patterns[0], 1, 0) = {XmNote("C-4"), 1, 0, 0, 0};
  Load(module);
  Ticks(1);
  EXPECT_EQ(Voices[0].StartOffset, 1024u);
  Ticks(1);
  EXPECT_EQ(Ch(0).CurrentVoice->Position, 1024u);
}

Channel ChannelOnVoice(Voice& voice) {
  Channel channel{};
  channel.CurrentVoice = &voice;
  return channel;
}

TEST(Commit, VoiceVolumeIsTheProductOfFourLevels) {
  struct Case { int32_t envelope, volume, tremolo, fade, global, expected; } cases[] = {
      {64, 64, 0, 65536, 64, 128},
      {64, 64, 0, 65536, 32, 64},
      {64, 64, 0, 32768, 64, 64},
      {32, 64, 0, 65536, 64, 64},
      {64, 80, 0, 65536, 64, 159},   // C 50 is used unchanged
      {64, 40, -40, 65536, 64, 0},   // tremor silences
      {64, 1, 0, 65536, 64, 2},      // 1.99
      {64, 64, 0, 0, 64, 0},
  };
  for (const Case& c : cases) {
    Voice voice{};
    voice.Pan = 128;
    Channel channel = ChannelOnVoice(voice);
    channel.VolEnvValue = c.envelope;
    channel.Volume = c.volume;
    channel.TremoloDelta = c.tremolo;
    channel.FadeVolume = c.fade;
    channel.UpdateFlags = VolumeFlag;
    Song song{};
    song.GlobalVolume = c.global;
    CommitChannel(channel, &DummySample, song);
    EXPECT_EQ(voice.Volume, c.expected) << c.envelope << " " << c.volume << " " << c.fade << " " << c.global;
  }
}

TEST(Commit, PanLawAndGains) {
  struct Case { int32_t pan, envelope, voicePan, left, right; } cases[] = {
      {128, 64, 255, 128, 0},  // 128 + 4 x 32 = 256, clamped
      {0, 64, 0, 0, 128},      // a pan at the side is not moved
      {128, 32, 128, 64, 63},  // centre envelope: pan unchanged; 128 x 128 / 255, 128 x 127 / 255
      {64, 0, 0, 0, 128},      // 64 + 2 x -32
      {200, 48, 216, 108, 19}, // 200 + ((128 - 72) / 32 = 1) x 16; 128 x 216 / 255, 128 x 39 / 255
  };
  for (const Case& c : cases) {
    Voice voice{};
    voice.Volume = 128;
    Channel channel = ChannelOnVoice(voice);
    channel.Pan = c.pan;
    channel.PanEnvValue = c.envelope;
    channel.UpdateFlags = PanFlag;
    Song song{};
    CommitChannel(channel, &DummySample, song);
    EXPECT_EQ(voice.Pan, c.voicePan) << c.pan << " " << c.envelope;
    EXPECT_EQ(voice.LeftVolume, c.left) << c.pan << " " << c.envelope;
    EXPECT_EQ(voice.RightVolume, c.right) << c.pan << " " << c.envelope;
  }
}

TEST(Commit, AmigaPeriods) {
  struct Case { int32_t note, finetune, period; } cases[] = {
      {48, 0, 1712}, {49, 0, 1616}, {47, 0, 1814}, {0, 0, 27392},
      {48, -64, 1763}, {48, 64, 1664},
      {108, 0, 54},       // 53.5 exactly: ties to even
      {0, -128, 28929},   // note 0 has no lower neighbour: 27392 + (25855 - 27392) x -1
  };
  for (const Case& c : cases) EXPECT_EQ(AmigaPeriod(c.note, c.finetune), c.period) << c.note << " " << c.finetune;
}

// The note's period, frequency and step in both tables: C-4 with three finetunes.
TEST_F(TickTest, PeriodsAndStepsInBothTables) {
  struct Case { bool linear; int8_t finetune; int32_t period; uint32_t stepFrac; } cases[] = {
      {true, 0, 4608, 814485521},  // 8363 Hz
      {true, -64, 4640, StepFracOf(8125)},  // 8363 x 2^(-32 / 768) = 8124.9
      {true, 64, 4576, StepFracOf(8608)},   // 8608.05
      {false, 0, 1712, StepFracOf(8362)},  // 14317056 / 1712
      {false, -64, 1763, StepFracOf(8120)},
      {false, 64, 1664, StepFracOf(8604)},
  };
  for (const Case& c : cases) {
    XmModule module = ModuleOf(4, 1, 6, c.linear);
    module.Instruments[0].Samples[0].Finetune = c.finetune;
    XmAt(module.Patterns[0], 0, 0) = {XmNote("C-4"), 1, 0, 0, 0};
    Load(module);
    Ticks(1);
    EXPECT_EQ(Ch(0).Period, c.period) << c.linear << " " << int(c.finetune);
    EXPECT_EQ(Ch(0).CurrentVoice->StepInt, 0u);
    EXPECT_EQ(Ch(0).CurrentVoice->StepFrac, c.stepFrac) << c.linear << " " << int(c.finetune);
  }
}

// Periods no note gives: zero leaves the step alone, negative ones and ones far below any
// note keep the step between 100 Hz and just under 256 samples per output sample.
TEST(Commit, StepLimitsForOddPeriods) {
  struct Case { bool linear; int32_t period, delta; uint32_t stepInt, stepFrac; } cases[] = {
      {false, 0, 0, 3, 12345},          // unchanged
      {true, 0, 0, 3, 12345},
      {false, -500, 0, 0, StepFracOf(100)},
      {false, 10, -20, 0, StepFracOf(100)},
      {false, 1, 0, 255, StepFracOf(256 * 44100 - 1)},  // 14317056 Hz, held below 256
      {true, -100000, 0, 255, StepFracOf(256 * 44100 - 1)},
      {true, -2147483000, -600, 255, StepFracOf(256 * 44100 - 1)},
      {true, 2000000, 0, 0, StepFracOf(100)},
  };
  for (const Case& c : cases) {
    Voice voice{};
    voice.StepInt = 3;
    voice.StepFrac = 12345;
    Channel channel = ChannelOnVoice(voice);
    channel.Period = c.period;
    channel.PeriodDelta = c.delta;
    channel.UpdateFlags = FreqFlag;
    Song song{};
    song.Flags = c.linear ? 1 : 0;
    CommitChannel(channel, &DummySample, song);
    EXPECT_EQ(voice.StepInt, c.stepInt) << c.linear << " " << c.period;
    EXPECT_EQ(voice.StepFrac, c.stepFrac) << c.linear << " " << c.period;
  }
}

}  // namespace

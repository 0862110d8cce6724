// The load-time limits that keep malformed modules inside the player's buffers: channel count,
// loops past the end, envelope points and indices, tempo 0, odd 16-bit lengths, huge samples
// and counts, order-table bounds; and mutated modules that must load or be refused, never crash.
#include <gtest/gtest.h>

#include <optional>
#include <random>

#include "player_fixtures.h"

namespace {

// Dereferences the first instrument's sample pointer without a check, so callers assert that the
// song loaded first. Tests passing index 1 rely on ModuleWithSamples putting both samples in that
// instrument.
const Sample& FirstSample(const SongPtr& song, int index = 0) {
  return *song->Instruments[0].Samples[index];
}

// A stated channel count, and whether a module stating it must load.
struct ChannelCase {
  uint16_t channels;
  bool loads;
};

class ChannelCounts : public testing::TestWithParam<ChannelCase> {};

// Only the stated count differs from the empty module, so the outcome depends on the channel limit
// alone.
TEST_P(ChannelCounts, AboveThirtyTwoAreRefused) {
  XmModule m = EmptyModule();
  m.StatedChannels = GetParam().channels;
  SongPtr song = LoadXm(m);
  EXPECT_EQ(bool(song), GetParam().loads);
}

// Counts up to 32 load, including 0. Counts of 33 and above are refused.
INSTANTIATE_TEST_SUITE_P(Limits, ChannelCounts,
                         testing::Values(ChannelCase{0, true}, ChannelCase{1, true}, ChannelCase{32, true},
                                         ChannelCase{33, false}, ChannelCase{0xFFFF, false}));

// Positions and lengths here are counted in sample values, not bytes. The test scales them to
// bytes for 16-bit samples.
struct LoopLimitCase {
  const char* what;
  uint32_t loopStart, loopLength;  // stated, in values of a 200-value sample
  uint32_t expectedStart, expectedLength;
  // 2 where a forward loop is kept, 1 where the cases drop the loop.
  uint8_t expectedMode;
};

class LoopsPastTheEnd : public testing::TestWithParam<LoopLimitCase> {};

// Each case runs on both 8-bit and 16-bit data. Every case must also meet the bound LoopStart +
// LoopLength <= Length.
TEST_P(LoopsPastTheEnd, AreCutAtTheEnd) {
  const LoopLimitCase& c = GetParam();
  for (bool sixteenBit : {false, true}) {
    XmSample s;
    s.SixteenBit = sixteenBit;
    s.Data.assign(200, 0);
    // Values 0..99 twice, so no part of the data is all zeros.
    for (int i = 0; i < 200; ++i) s.Data[i] = int16_t(i % 100);
    s.Loop = XmLoop::Forward;
    int bytes = sixteenBit ? 2 : 1;
    // The stated loop fields are in bytes, so a 16-bit sample doubles them.
    s.StatedLoopStart = c.loopStart * bytes;
    s.StatedLoopLength = c.loopLength * bytes;
    SongPtr song = LoadXm(ModuleWithSamples({s}));
    ASSERT_TRUE(song);
    const Sample& got = FirstSample(song);
    EXPECT_EQ(got.LoopStart, c.expectedStart) << sixteenBit;
    EXPECT_EQ(got.LoopLength, c.expectedLength) << sixteenBit;
    EXPECT_EQ(got.LoopMode, c.expectedMode) << sixteenBit;
    EXPECT_LE(got.LoopStart + got.LoopLength, got.Length);
  }
}

// A loop from 100 with length 1000 is cut to 200 - 100 = 100. In the wrap case the 16-bit byte
// length 0xFFFFFFF0 plus the start would overflow 32 bits, yet it is still cut to 100. A start at
// or past 200 leaves no loop: start 0, the whole length 200, mode 1.
INSTANTIATE_TEST_SUITE_P(
    Limits, LoopsPastTheEnd,
    testing::Values(LoopLimitCase{"inside", 50, 100, 50, 100, 2},
                    LoopLimitCase{"to the end exactly", 50, 150, 50, 150, 2},
                    LoopLimitCase{"past the end is cut", 100, 1000, 100, 100, 2},
                    LoopLimitCase{"length that wraps 32 bits is cut", 100, 0xFFFFFFF0u / 2, 100, 100, 2},
                    LoopLimitCase{"start at the end: no loop", 200, 10, 0, 200, 1},
                    LoopLimitCase{"start past the end: no loop", 300, 10, 0, 200, 1}));

// With a stated loop of 100..600 cut to 100..200, the value just past the sample's end, Data[200],
// must equal the loop's first value, 7. It is read back as 7 x 256 because 8-bit values are stored
// scaled by 256.
TEST(Limits, LoopCutAtTheEndGetsItsGuardValue) {
  XmSample s = Sample8(std::vector<int16_t>(200, 0));
  s.Data[100] = 7;
  s.Loop = XmLoop::Forward;
  s.StatedLoopStart = 100;
  s.StatedLoopLength = 500;
  SongPtr song = LoadXm(ModuleWithSamples({s}));
  ASSERT_TRUE(song);
  EXPECT_EQ(FirstSample(song).Data[200], 7 * 256);
}

// expectedType follows the stated flags, with bit 2 cleared when sustain is dropped and bit 4
// cleared when the loop is dropped. From flags 7 that leaves 5 or 3.
struct EnvelopeCase {
  const char* what;
  int points;            // written
  uint8_t statedCount;
  uint8_t sustain, loopStart, loopEnd, flags;
  uint8_t expectedCount, expectedType;
};

class Envelopes : public testing::TestWithParam<EnvelopeCase> {};

// The pan envelope is a copy of the volume envelope, so both are held to the same count and type.
// Points sit at x = 0, 4, 8... with value 32.
TEST_P(Envelopes, StayWithinTheirPoints) {
  const EnvelopeCase& c = GetParam();
  XmInstrument instrument = XmSingleSampleInstrument(Sample8({1, 2, 3}));
  for (int i = 0; i < c.points; ++i) instrument.VolumeEnvelope.Points.push_back({uint16_t(i * 4), 32});
  instrument.VolumeEnvelope.StatedCount = c.statedCount;
  instrument.VolumeEnvelope.Sustain = c.sustain;
  instrument.VolumeEnvelope.LoopStart = c.loopStart;
  instrument.VolumeEnvelope.LoopEnd = c.loopEnd;
  instrument.VolumeEnvelope.Flags = c.flags;
  instrument.PanEnvelope = instrument.VolumeEnvelope;
  SongPtr song = LoadXm(XmSimpleModule(XmMakePattern(4, 1), {instrument}));
  ASSERT_TRUE(song);
  const Instrument& in = song->Instruments[0];
  EXPECT_EQ(in.NumVolumePoints, c.expectedCount);
  EXPECT_EQ(in.VolumeType, c.expectedType);
  EXPECT_EQ(in.NumPanPoints, c.expectedCount);
  EXPECT_EQ(in.PanType, c.expectedType);
  // Whatever survives must index inside the kept points.
  if (in.VolumeType & 2) {
    EXPECT_LT(in.VolumeSustain, in.NumVolumePoints);
  }
  if (in.VolumeType & 4) {
    EXPECT_LT(in.VolumeLoopEnd, in.NumVolumePoints);
  }
}

// A stated count of 13 or 255 with 12 points written keeps 12. A sustain at point 4 of 4 turns
// sustain off (7 to 5). A loop end at 12 of 12 turns the loop off (5 to 1).
INSTANTIATE_TEST_SUITE_P(
    Limits, Envelopes,
    testing::Values(EnvelopeCase{"valid", 4, 4, 1, 0, 3, 7, 4, 7},
                    EnvelopeCase{"13 points become 12", 12, 13, 1, 0, 11, 7, 12, 7},
                    EnvelopeCase{"255 points become 12", 12, 255, 1, 0, 11, 7, 12, 7},
                    EnvelopeCase{"sustain past the points: sustain off", 4, 4, 4, 0, 3, 7, 4, 5},
                    EnvelopeCase{"loop end past the points: loop off", 4, 4, 1, 0, 4, 7, 4, 3},
                    EnvelopeCase{"loop start past the points: loop off", 4, 4, 1, 9, 3, 7, 4, 3},
                    EnvelopeCase{"loop end 12 of 12 points: loop off", 12, 12, 0, 0, 12, 5, 12, 1}));

// 125 BPM gives 44100 x 2.5 / 125 = 882 frames a tick. SamplesPerTick is only checked after
// RenderStart.
TEST(Limits, TempoZeroPlaysAt125BPM) {
  XmModule m = EmptyModule();
  m.Tempo = 0;
  SongPtr song = LoadXm(m);
  ASSERT_TRUE(song);
  EXPECT_EQ(song->DefaultBPM, 125);
  ASSERT_TRUE(RenderStart(song.get()));
  EXPECT_EQ(song->SamplesPerTick, 882);
  SongStop(song.get());
}

// 1001 bytes of 16-bit data make 500 values, but the odd byte is still read past. Otherwise the
// next sample would begin one byte late, and its 5 and 6 would not come back as 5 x 256 and 6 x
// 256.
TEST(Limits, OddByteLengthOfSixteenBitSampleIsConsumedWhole) {
  XmSample odd;
  odd.SixteenBit = true;
  odd.RawData = std::vector<uint8_t>(1001, 0);
  odd.StatedLength = 1001;
  XmSample next = Sample8({5, 6});
  SongPtr song = LoadXm(ModuleWithSamples({odd, next}));
  ASSERT_TRUE(song);
  EXPECT_EQ(FirstSample(song, 0).Length, 500u);
  EXPECT_EQ(FirstSample(song, 1).Data[0], 5 * 256);  // not shifted by the odd byte
  EXPECT_EQ(FirstSample(song, 1).Data[1], 6 * 256);
}

// Of 2^24 + 5 bytes of 8-bit data, 2^24 - 1 values are kept. The byte at 2^24 - 2 is the last kept
// and the one after it the first dropped. The remaining bytes are skipped, so the next sample
// still reads 9.
TEST(Limits, SamplesOf2To24ValuesAreCutAndTheRestIsSkipped) {
  XmSample huge;
  huge.RawData = std::vector<uint8_t>((1u << 24) + 5, 0);
  (*huge.RawData)[(1u << 24) - 2] = 3;  // the last value kept
  (*huge.RawData)[(1u << 24) - 1] = 100;  // the first value dropped
  huge.StatedLength = (1u << 24) + 5;
  XmSample next = Sample8({9});
  SongPtr song = LoadXm(ModuleWithSamples({huge, next}));
  ASSERT_TRUE(song);
  EXPECT_EQ(FirstSample(song, 0).Length, (1u << 24) - 1);
  EXPECT_EQ(FirstSample(song, 0).Data[(1u << 24) - 2], 3 * 256);
  EXPECT_EQ(FirstSample(song, 1).Data[0], 9 * 256);
}

// A module that loads has an empty reason; a refused one names what is wrong in words.
struct CountCase {
  // The label printed when a case fails.
  const char* what;
  XmModule module;
  const char* refusal;  // null: it loads
};

// Every sample carries three bytes of data but states the given length, so the stated length can
// run past the written file.
XmModule WithSampleLengths(std::vector<uint32_t> lengths) {
  std::vector<XmSample> samples;
  for (uint32_t length : lengths) {
    XmSample s = Sample8({1, 2, 3});
    s.StatedLength = length;
    samples.push_back(s);
  }
  return ModuleWithSamples(samples);
}

XmModule WithPatternCount(uint16_t count) {
  XmModule m = EmptyModule();
  m.StatedPatternCount = count;
  return m;
}

// States a row count with no packed pattern data behind it.
XmModule WithRows(uint16_t rows) {
  XmModule m = EmptyModule();
  m.Patterns[0].StatedRows = rows;
  m.Patterns[0].StatedPackedSize = 0;
  m.Patterns[0].RawData = std::vector<uint8_t>{};
  return m;
}

XmModule WithChannels(uint16_t channels) {
  XmModule m = EmptyModule();
  m.StatedChannels = channels;
  return m;
}

XmModule WithSignature(const char* signature) {
  XmModule m = EmptyModule();
  m.Signature = signature;
  return m;
}

// Five instruments; the given one (counted from 1) states a sample count or a sample length.
XmModule WithInstrument(int number, std::optional<uint16_t> sampleCount, std::optional<uint32_t> length) {
  // Copies the first instrument into five slots. number counts from 1, and an empty optional
  // leaves that field unset.
  XmModule m = ModuleWithSamples({Sample8({1, 2})});
  m.Instruments.resize(5, m.Instruments[0]);
  XmInstrument& instrument = m.Instruments[size_t(number - 1)];
  instrument.StatedSampleCount = sampleCount;
  instrument.Samples[0].StatedLength = length;
  return m;
}

class Counts : public testing::TestWithParam<CountCase> {};

// Checks both the outcome and the text: a module that loads must leave SongLoadError empty.
TEST_P(Counts, BeyondWhatTheFileCanDescribeAreRefusedWithTheirReason) {
  const CountCase& c = GetParam();
  SongPtr song = LoadXm(c.module);
  EXPECT_EQ(bool(song), c.refusal == nullptr) << c.what;
  EXPECT_STREQ(SongLoadError(), c.refusal ? c.refusal : "") << c.what;
}

// The bounds sit at the edges. 256 patterns and 256 rows load while 257 are refused, 0 rows loads,
// and a signature differing in its last characters is refused. One 0xFFFFFF sample loads, but two
// of them in the same small file are refused.
INSTANTIATE_TEST_SUITE_P(
    Limits, Counts,
    testing::Values(
        CountCase{"sample of 4 GB", WithSampleLengths({0xFFFFFFF0u}),
                  "sample data of instrument 1 runs past the end of the file"},
        CountCase{"two samples of 16 MB in a small file", WithSampleLengths({0xFFFFFF, 0xFFFFFF}),
                  "sample data of instrument 1 runs past the end of the file"},
        CountCase{"one sample cut off by 16 MB", WithSampleLengths({0xFFFFFF}), nullptr},
        CountCase{"a huge sample in instrument 5", WithInstrument(5, std::nullopt, 0xFFFFFFF0u),
                  "sample data of instrument 5 runs past the end of the file"},
        CountCase{"23 samples in instrument 3", WithInstrument(3, 23, std::nullopt),
                  "instrument 3 has 23 samples; this player takes at most 16"},
        CountCase{"256 patterns", WithPatternCount(256), nullptr},
        CountCase{"257 patterns", WithPatternCount(257), "257 patterns; this player takes at most 256"},
        CountCase{"65535 patterns", WithPatternCount(65535), "65535 patterns; this player takes at most 256"},
        CountCase{"256 rows", WithRows(256), nullptr},
        CountCase{"257 rows", WithRows(257), "pattern 0 has 257 rows; this player takes at most 256"},
        CountCase{"0 rows", WithRows(0), nullptr},
        CountCase{"34 channels", WithChannels(34), "34 channels; this player takes at most 32"},
        CountCase{"65535 channels", WithChannels(0xFFFF), "65535 channels; this player takes at most 32"},
        CountCase{"another signature", WithSignature("Extended Module! "),
                  "not an XM module (no \"Extended Module: \" signature)"}));

// An empty input and a three-byte prefix of the signature give the same refusal as a wrong
// signature.
TEST(Limits, AnEmptyOrShortFileIsNotAModule) {
  for (std::vector<uint8_t> bytes : {std::vector<uint8_t>{}, std::vector<uint8_t>{'E', 'x', 't'}}) {
    EXPECT_FALSE(LoadBytes(bytes));
    EXPECT_STREQ(SongLoadError(), "not an XM module (no \"Extended Module: \" signature)");
  }
}

// A stated count of 0xFFFF gives no instruments, while 300 is capped at 128. The one written
// instrument still keeps its sample.
TEST(Limits, InstrumentsPast128AreNotRead) {
  XmModule m = ModuleWithSamples({Sample8({1, 2})});
  m.StatedInstrumentCount = 0xFFFF;
  SongPtr song = LoadXm(m);
  ASSERT_TRUE(song);
  EXPECT_EQ(song->NumInstruments, 0);  // 65535 reads as a negative count: none
  m.StatedInstrumentCount = 300;
  song = LoadXm(m);
  ASSERT_TRUE(song);
  EXPECT_EQ(song->NumInstruments, 128);
  EXPECT_EQ(song->Instruments[0].NumSamples, 1);
}

struct OrderCase {
  uint16_t songLength, restart;
  int16_t expectedLength, expectedRestart;
};

class OrderBounds : public testing::TestWithParam<OrderCase> {};

// Besides the order bounds, a loaded song always has at least one pattern.
TEST_P(OrderBounds, StayInsideTheOrderTable) {
  XmModule m = EmptyModule();
  m.StatedSongLength = GetParam().songLength;
  m.Restart = GetParam().restart;
  SongPtr song = LoadXm(m);
  ASSERT_TRUE(song);
  EXPECT_EQ(song->SongLength, GetParam().expectedLength);
  EXPECT_EQ(song->RestartPosition, GetParam().expectedRestart);
  EXPECT_GE(song->NumPatterns, 1);
}

// A song length of 0 or 0xFFFF becomes 1, and 300 is capped at 256. A restart at or past the song
// length becomes 0, as in (4, 4) and (2, 0xFFFF).
INSTANTIATE_TEST_SUITE_P(Limits, OrderBounds,
                         testing::Values(OrderCase{1, 0, 1, 0}, OrderCase{0, 0, 1, 0}, OrderCase{300, 0, 256, 0},
                                         OrderCase{0xFFFF, 0, 1, 0}, OrderCase{4, 3, 4, 3}, OrderCase{4, 4, 4, 0},
                                         OrderCase{2, 0xFFFF, 2, 0}));

// A rich module with bytes overwritten at random: each one must load or be refused, and play
// for a while, without reading or writing outside a buffer (the sanitizer build checks) or hanging.
TEST(Limits, MutatedModulesLoadOrAreRefusedAndPlay) {
  // The module combines an envelope with both sustain and loop, instrument vibrato and a ping-pong
  // loop, so mutations reach many loader paths.
  XmInstrument a = XmSingleSampleInstrument(XmSineWave(64, true));
  a.VolumeEnvelope.Points = {{0, 64}, {4, 10}, {9, 50}, {20, 0}};
  a.VolumeEnvelope.Flags = XmEnvelopeOn | XmEnvelopeSustain | XmEnvelopeLoop;
  a.VolumeEnvelope.Sustain = 1;
  a.VolumeEnvelope.LoopEnd = 2;
  a.VibratoDepth = 4;
  a.VibratoRate = 8;
  XmSample pingPong = XmSquareWave(16, false);
  pingPong.Loop = XmLoop::PingPong;
  XmInstrument b = XmSingleSampleInstrument(pingPong);
  XmPattern p = XmMakePattern(8, 3);
  for (int row = 0; row < 8; ++row)
    XmAt(p, row, row % 3) = {uint8_t(40 + row * 3), uint8_t(1 + row % 2), uint8_t(0x20 + row), uint8_t(row * 4), uint8_t(row * 17)};
  XmModule m = XmSimpleModule(p, {a, b});
  m.Speed = 2;
  std::vector<uint8_t> original = XmWrite(m);
  // A fixed seed makes the same 300 mutations run every time.
  std::mt19937 random(12345);
  int loaded = 0;
  for (int round = 0; round < 300; ++round) {
    std::vector<uint8_t> bytes = original;
    int flips = 1 + int(random() % 8);
    for (int i = 0; i < flips; ++i) {
      // Offsets below 17 are never overwritten, which is the length of the "Extended Module: "
      // signature. Mutated files therefore still pass the signature check and reach the rest of
      // the loader.
      size_t at = 17 + random() % (bytes.size() - 17);
      bytes[at] = uint8_t(random());
    }
    SongPtr song = LoadBytes(bytes);
    if (!song) continue;
    ++loaded;
    ASSERT_TRUE(RenderStart(song.get()));
    // Forty blocks per loaded module drive playback through the mutated data.
    for (int block = 0; block < 40; ++block) RenderBlock();
    SongStop(song.get());
  }
  // Over half of the 300 rounds must load, so playback is actually exercised rather than every
  // mutation being refused.
  EXPECT_GT(loaded, 150);
}

}  // namespace

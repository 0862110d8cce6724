// The loader's cases: orders and pattern counts, packed and unpacked cells, instruments and
// envelopes, sample loops, bit depths, delta decoding and loop guards, bad and cut-off files.
#include <gtest/gtest.h>

#include "player_fixtures.h"

namespace {

// Cells are stored row by row, one per channel, so with two channels row 1, channel 1 sits at
// index 1 * 2 + 1 = 3.
const Cell& CellAt(const Song& song, int pattern, int row, int channel) {
  return song.Patterns[pattern].Cells[row * song.NumChannels + channel];
}

// Checks only the first Rows * channels cells, so the caller must pass the song's channel count;
// any nonzero field in any of the five makes the pattern count as not empty.
bool AllEmpty(const Pattern& pattern, int channels) {
  for (int i = 0; i < pattern.Rows * channels; ++i) {
    const Cell& c = pattern.Cells[i];
    if (c.Note || c.InstrumentNo || c.VolumeColumn || c.Effect || c.Param) return false;
  }
  return true;
}

// Only patterns 0 to 9 exist, but order 20 names pattern 20; both counts become the highest order
// plus one (21), and every pattern from 10 to 20, even those no order names, is filled with 64
// empty rows.
TEST(Loader, OrdersNamingMissingPatternsGetEmptyPatternsOf64Rows) {
  XmModule m = EmptyModule();
  m.Patterns.assign(10, XmMakePattern(32, 2));
  m.Orders = {0, 20, 3};
  SongPtr song = LoadXm(m);
  ASSERT_TRUE(song);
  EXPECT_EQ(song->PatternsUsed, 21);
  EXPECT_EQ(song->NumPatterns, 21);
  for (int p = 10; p <= 20; ++p) {
    EXPECT_EQ(song->Patterns[p].Rows, 64) << p;
    EXPECT_TRUE(AllEmpty(song->Patterns[p], 2)) << p;
  }
}

// With a stated length of 2, order 200 is never looked at, so PatternsUsed comes from orders 0 and
// 1 alone (2), while NumPatterns keeps the file's 3.
TEST(Loader, OrdersPastSongLengthAreIgnored) {
  XmModule m = EmptyModule();
  m.Patterns.assign(3, XmMakePattern(16, 2));
  m.Orders = {0, 1, 200};
  m.StatedSongLength = 2;
  SongPtr song = LoadXm(m);
  ASSERT_TRUE(song);
  EXPECT_EQ(song->SongLength, 2);
  EXPECT_EQ(song->PatternsUsed, 2);
  EXPECT_EQ(song->NumPatterns, 3);
}

// A packed size of 0 with no data gives pattern 0 its 32 rows, all empty; pattern 1 still reads
// its note at row 1, channel 1, so the loader took no bytes for pattern 0.
TEST(Loader, PackedSizeZeroGivesEmptyRowsAndConsumesNothing) {
  XmModule m = EmptyModule();
  XmPattern silent = XmMakePattern(32, 2);
  XmAt(silent, 0, 0).Note = 49;  // would show if the cells were read
  silent.StatedPackedSize = 0;
  silent.RawData = std::vector<uint8_t>{};
  XmPattern next = XmMakePattern(4, 2);
  XmAt(next, 1, 1) = {25, 1, 0, 0, 0};
  m.Patterns = {silent, next};
  m.Orders = {0, 1};
  SongPtr song = LoadXm(m);
  ASSERT_TRUE(song);
  EXPECT_EQ(song->Patterns[0].Rows, 32);
  EXPECT_TRUE(AllEmpty(song->Patterns[0], 2));
  EXPECT_EQ(CellAt(*song, 1, 1, 1).Note, 25);
}

// One decoding case: the stored bytes of a single one-channel row and the cell they must give.
struct CellCase {
  const char* what;
  std::vector<uint8_t> bytes;  // one row of the pattern, as stored
  Cell expected;
};

class PackedCells : public testing::TestWithParam<CellCase> {};

// After the case's row, a packed row holding only note 60 is appended; if the case's bytes were
// taken as too many or too few, that note would not land in row 1 and row 0 would be misread.
TEST_P(PackedCells, DecodeToTheFiveFields) {
  const CellCase& c = GetParam();
  XmModule m = EmptyModule(1);
  XmPattern p = XmMakePattern(2, 1);
  p.RawData = c.bytes;
  p.RawData->push_back(0x81);  // row 1: a note that must land in row 1, not earlier
  p.RawData->push_back(60);
  m.Patterns = {p};
  SongPtr song = LoadXm(m);
  ASSERT_TRUE(song);
  const Cell& got = CellAt(*song, 0, 0, 0);
  EXPECT_EQ(got.Note, c.expected.Note);
  EXPECT_EQ(got.InstrumentNo, c.expected.InstrumentNo);
  EXPECT_EQ(got.VolumeColumn, c.expected.VolumeColumn);
  EXPECT_EQ(got.Effect, c.expected.Effect);
  EXPECT_EQ(got.Param, c.expected.Param);
  EXPECT_EQ(CellAt(*song, 0, 1, 0).Note, 60);
}

// A first byte with the high bit set is packed, and its low bits pick which of note, instrument,
// volume, effect and param follow, in that order: 0x83 gives note and instrument, 0x9C gives the
// last three; a first byte below 0x80 is the note itself, and four bytes follow it.
INSTANTIATE_TEST_SUITE_P(
    Loader, PackedCells,
    testing::Values(
        CellCase{"0x80 alone is empty", {0x80}, {0, 0, 0, 0, 0}},
        CellCase{"0x83 note and instrument", {0x83, 49, 2}, {49, 2, 0, 0, 0}},
        CellCase{"0x9C volume, effect, param", {0x9C, 0x40, 15, 3}, {0, 0, 0x40, 15, 3}},
        CellCase{"unpacked 0x00 still takes four bytes", {0x00, 1, 2, 3, 4}, {0, 1, 2, 3, 4}},
        CellCase{"note 97 is key off 255", {97, 0, 0, 0, 0}, {255, 0, 0, 0, 0}},
        CellCase{"instrument 200 becomes 0", {0x82, 200}, {0, 0, 0, 0, 0}},
        CellCase{"instrument 128 stays", {0x82, 128}, {0, 128, 0, 0, 0}}));

// Sixteen samples in one instrument load; adding a seventeenth makes the whole load fail, not just
// that instrument.
TEST(Loader, SixteenSamplesLoadSeventeenFail) {
  std::vector<XmSample> samples(16, Sample8({1, 2, 3}));
  SongPtr song = LoadXm(ModuleWithSamples(samples));
  ASSERT_TRUE(song);
  EXPECT_EQ(song->Instruments[0].NumSamples, 16);
  samples.push_back(Sample8({1}));
  EXPECT_FALSE(LoadXm(ModuleWithSamples(samples)));
}

// With no samples, every slot of the instrument's Samples array points at the shared DummySample
// and none is null.
TEST(Loader, InstrumentWithoutSamplesRefersToDummySample) {
  XmModule m = EmptyModule();
  m.Instruments = {XmInstrument{}};
  SongPtr song = LoadXm(m);
  ASSERT_TRUE(song);
  EXPECT_EQ(song->Instruments[0].NumSamples, 0);
  for (Sample* s : song->Instruments[0].Samples) EXPECT_EQ(s, &DummySample);
}

// A volume envelope with a single point is switched off (type 0) despite its On and Sustain flags,
// while the two-point pan envelope stays on; the fadeout of 300 becomes 600, and map entry 5 is
// kept though only sample 0 exists.
TEST(Loader, EnvelopeWithOnePointIsSwitchedOffAndFadeoutIsDoubled) {
  XmInstrument instrument = XmSingleSampleInstrument(Sample8({1, 2}));
  instrument.VolumeEnvelope.Points = {{0, 64}};
  instrument.VolumeEnvelope.Flags = XmEnvelopeOn | XmEnvelopeSustain;
  instrument.PanEnvelope.Points = {{0, 32}, {10, 0}};
  instrument.PanEnvelope.Flags = XmEnvelopeOn;
  instrument.Fadeout = 300;
  instrument.SampleMap.fill(0);
  instrument.SampleMap[40] = 5;
  SongPtr song = LoadXm(XmSimpleModule(XmMakePattern(8, 1), {instrument}));
  ASSERT_TRUE(song);
  const Instrument& in = song->Instruments[0];
  EXPECT_EQ(in.VolumeType, 0);
  EXPECT_EQ(in.PanType, 1);
  EXPECT_EQ(in.NumPanPoints, 2);
  EXPECT_EQ(in.PanPoints[1].X, 10);
  EXPECT_EQ(in.Fadeout, 600);
  EXPECT_EQ(in.SampleMap[40], 5);
  EXPECT_EQ(in.Samples[1], &DummySample);
}

// Loop bounds are given as the file states them, in bytes; the expected fields are in values,
// after the loader's fix-ups.
struct LoopCase {
  const char* what;
  bool sixteenBit;
  uint32_t values;           // sample length in values
  uint8_t type;              // the file's type byte, bit 4 added for 16-bit
  uint32_t loopStartBytes, loopLengthBytes;
  uint32_t length, loopStart, loopLength;  // expected, in values
  uint8_t loopMode;
};

class SampleLoops : public testing::TestWithParam<LoopCase> {};

// Bits is 16 after loading whatever the stored depth, since 8-bit data is widened.
TEST_P(SampleLoops, AreReadAsValues) {
  const LoopCase& c = GetParam();
  XmSample s;
  s.SixteenBit = c.sixteenBit;
  s.Data.assign(c.values, 0);
  s.StatedType = uint8_t(c.type | (c.sixteenBit ? 0x10 : 0));
  s.StatedLoopStart = c.loopStartBytes;
  s.StatedLoopLength = c.loopLengthBytes;
  SongPtr song = LoadXm(ModuleWithSamples({s}));
  ASSERT_TRUE(song);
  const Sample& got = *song->Instruments[0].Samples[0];
  EXPECT_EQ(got.Length, c.length);
  EXPECT_EQ(got.LoopStart, c.loopStart);
  EXPECT_EQ(got.LoopLength, c.loopLength);
  EXPECT_EQ(got.LoopMode, c.loopMode);
  EXPECT_EQ(got.Bits, 16);
}

// Type 0 ignores the stated loop and loops the whole sample in mode 1; a forward loop of length 0
// falls back to that; for 16-bit data the byte offsets 200 and 100 halve to 100 and 50 values.
INSTANTIATE_TEST_SUITE_P(
    Loader, SampleLoops,
    testing::Values(
        LoopCase{"no loop spans the sample", false, 300, 0, 10, 20, 300, 0, 300, 1},
        LoopCase{"forward loop", false, 300, 1, 100, 50, 300, 100, 50, 2},
        LoopCase{"forward loop of length 0 is no loop", false, 300, 1, 100, 0, 300, 0, 300, 1},
        LoopCase{"type 3 is ping-pong", false, 300, 3, 10, 20, 300, 10, 20, 4},
        LoopCase{"16-bit 1000 bytes: 500 values, loop halved", true, 500, 1, 200, 100, 500, 100, 50, 2}));

// Deltas are summed with 8-bit wrap (10, 0, -128), then scaled by 256: 2560, 0, -32768.
TEST(Loader, EightBitDeltasDecodeAndScale) {
  XmSample s;
  s.RawData = std::vector<uint8_t>{10, 246, 0x80};  // deltas: 10, -10, -128
  s.StatedLength = 3;
  SongPtr song = LoadXm(ModuleWithSamples({s}));
  ASSERT_TRUE(song);
  const Sample& got = *song->Instruments[0].Samples[0];
  EXPECT_EQ(got.Data[0], 2560);
  EXPECT_EQ(got.Data[1], 0);
  EXPECT_EQ(got.Data[2], -32768);
  EXPECT_EQ(got.Data[3], 0);  // one-shot: the value after the end stays 0
}

// Values are little-endian: 0xFF, 0x7F is 32767, and adding 2 wraps to -32767; the 4 stated bytes
// give a Length of 2.
TEST(Loader, SixteenBitDeltasWrapAtSixteenBits) {
  XmSample s;
  s.SixteenBit = true;
  s.RawData = std::vector<uint8_t>{0xFF, 0x7F, 0x02, 0x00};  // 32767, then +2 wraps
  s.StatedLength = 4;
  SongPtr song = LoadXm(ModuleWithSamples({s}));
  ASSERT_TRUE(song);
  const Sample& got = *song->Instruments[0].Samples[0];
  EXPECT_EQ(got.Length, 2u);
  EXPECT_EQ(got.Data[0], 32767);
  EXPECT_EQ(got.Data[1], -32767);
}

// The values run from -100 to 99, so the one at the loop start (100) is 0 and the one at 149 is
// 49, scaled to 49 * 256.
TEST(Loader, LoopGuardValues) {
  std::vector<int16_t> values(200);
  for (int i = 0; i < 200; ++i) values[i] = int16_t(i - 100);
  XmSample forward = Sample8(values);
  forward.Loop = XmLoop::Forward;
  forward.LoopStart = 100;
  forward.LoopLength = 50;
  XmSample pingPong = forward;
  pingPong.Loop = XmLoop::PingPong;
  SongPtr song = LoadXm(ModuleWithSamples({forward, pingPong}));
  ASSERT_TRUE(song);
  const Sample& f = *song->Instruments[0].Samples[0];
  const Sample& p = *song->Instruments[0].Samples[1];
  EXPECT_EQ(f.Data[150], f.Data[100]);  // forward: the loop start follows the loop end
  EXPECT_EQ(f.Data[100], 0);
  EXPECT_EQ(p.Data[150], p.Data[149]);  // ping-pong: the last value repeats
  EXPECT_EQ(p.Data[149], 49 * 256);
}

// A short forward loop is written out again past its end (the guard values included); longer
// loops and ping-pong loops are left as they are.
TEST(Loader, ShortForwardLoopsRepeatPastTheirEnd) {
  // A period of 97 that differs from the loop length of 50 lets the check tell copied loop values
  // from the values read at the same places.
  std::vector<int16_t> values(1200);
  for (int i = 0; i < 1200; ++i) values[i] = int16_t(i % 97 - 48);
  XmSample shortLoop = Sample8(values);
  shortLoop.Loop = XmLoop::Forward;
  shortLoop.LoopStart = 100;
  shortLoop.LoopLength = 50;
  XmSample longLoop = shortLoop;
  longLoop.LoopLength = 1025;
  XmSample pingPong = shortLoop;
  pingPong.Loop = XmLoop::PingPong;
  SongPtr song = LoadXm(ModuleWithSamples({shortLoop, longLoop, pingPong}));
  ASSERT_TRUE(song);
  const Sample& repeated = *song->Instruments[0].Samples[0];
  EXPECT_EQ(repeated.RepeatEnd, 150u + 1000u);  // whole turns within 1024 values
  // Every value from the loop end through RepeatEnd and its guard values must equal the loop value
  // at the same phase, k - 150 taken modulo 50.
  for (uint32_t k = 150; k < repeated.RepeatEnd + GuardValues; ++k)
    ASSERT_EQ(repeated.Data[k], repeated.Data[100 + (k - 150) % 50]) << k;
  EXPECT_EQ(repeated.Data[99], int16_t((99 % 97 - 48) * 256));  // before the loop, as read
  EXPECT_EQ(song->Instruments[0].Samples[1]->RepeatEnd, 0u);
  EXPECT_EQ(song->Instruments[0].Samples[2]->RepeatEnd, 0u);
}

// A header whose signature differs is refused, and so are a file shorter than the signature and an
// empty one.
TEST(Loader, RefusesAWrongSignature) {
  XmModule m = EmptyModule();
  m.Signature = "Extended Module! ";
  EXPECT_FALSE(LoadXm(m));
  std::vector<uint8_t> shortFile = {'E', 'x', 't'};
  EXPECT_FALSE(LoadBytes(shortFile));
  EXPECT_FALSE(LoadBytes({}));
}

// The file stops 10 bytes into the sample data: values 0 to 9 decode, Length keeps the stated 100,
// and each later value repeats value 9 as its delta is taken to be 0.
TEST(Loader, CutOffSampleDataReadsAsZeroDeltas) {
  std::vector<int16_t> values(100);
  for (int i = 0; i < 100; ++i) values[i] = int16_t(i);
  XmLayout layout;
  std::vector<uint8_t> bytes = XmWrite(ModuleWithSamples({Sample8(values)}), &layout);
  bytes.resize(layout.SampleDataOffsets[0][0] + 10);
  SongPtr song = LoadBytes(bytes);
  ASSERT_TRUE(song);
  const Sample& got = *song->Instruments[0].Samples[0];
  EXPECT_EQ(got.Length, 100u);
  EXPECT_EQ(got.Data[9], 9 * 256);
  EXPECT_EQ(got.Data[10], 9 * 256);  // the missing deltas are 0: the last value holds
  EXPECT_EQ(got.Data[99], 9 * 256);
}

// Found by fuzzing: a file of a few hundred bytes that states 16 MiB of sample data. All that
// lies past the end holds the last value the file gave, to the sample's last value.
TEST(Loader, SixteenMegabytesStatedPastTheEndHoldTheLastValue) {
  // 0xFFFFFF stated bytes give that many values for 8-bit data and half, rounded down, for 16-bit;
  // the expected last value differs by depth because only 8-bit values are scaled by 256.
  for (bool sixteenBit : {false, true}) {
    XmSample s = Sample8({5, -3, 9});
    s.SixteenBit = sixteenBit;
    s.StatedLength = 0xFFFFFF;
    SongPtr song = LoadXm(ModuleWithSamples({s}));
    ASSERT_TRUE(song);
    const Sample& got = *song->Instruments[0].Samples[0];
    ASSERT_EQ(got.Length, sixteenBit ? 0xFFFFFFu / 2 : 0xFFFFFFu);
    int16_t last = sixteenBit ? 9 : 9 * 256;
    EXPECT_EQ(got.Data[2], last) << sixteenBit;
    EXPECT_EQ(got.Data[3], last) << sixteenBit;
    EXPECT_EQ(got.Data[got.Length - 1], last) << sixteenBit;
  }
}

// Every length from 0 up to the full file is tried: the test expects each prefix of 17 bytes or
// more to give a song and each shorter one to be refused, with no crash for any cut inside
// patterns, instruments or sample data.
TEST(Loader, EveryPrefixOfAModuleLoadsOrIsRefusedCleanly) {
  XmInstrument instrument = XmSingleSampleInstrument(XmSineWave(64, true));
  instrument.VolumeEnvelope.Points = {{0, 64}, {8, 32}, {16, 0}};
  instrument.VolumeEnvelope.Flags = XmEnvelopeOn;
  XmPattern p = XmMakePattern(8, 4);
  XmAt(p, 0, 0) = {49, 1, 0x40, 0, 0};
  XmAt(p, 3, 2) = {97, 0, 0, 0xF, 3};
  std::vector<uint8_t> bytes = XmWrite(XmSimpleModule(p, {instrument, instrument}));
  for (size_t n = 0; n <= bytes.size(); ++n) {
    std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + long(n));
    SongPtr song = LoadBytes(prefix);
    EXPECT_EQ(bool(song), n >= 17) << n;
  }
}

}  // namespace

// Checks the XM writer's bytes against the module layout: header fields, cell packing,
// instrument and sample headers, delta-encoded data, and the overrides that make a module lie.
#include <gtest/gtest.h>

#include "assets/xmwriter.h"

namespace {

// Builds small modules with the XM writer helpers, serializes them with XmWrite and reads the
// bytes back, either at fixed header offsets or at the offsets the writer reports in an XmLayout.
// U16 and U32 read little-endian values, Slice copies a byte range, and OneCellModule wraps one
// cell in a one-row, one-channel module with no instruments. Each test covers one part of the
// layout: header fields, packed and unpacked cells, sample headers with delta-encoded data,
// instrument headers, the Stated overrides that write values the contents do not match, and note
// names.
uint32_t U16(const std::vector<uint8_t>& b, size_t at) { return b.at(at) | b.at(at + 1) << 8; }
// Low half first: bytes 01 02 03 04 read as 0x04030201.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }
std::vector<uint8_t> Slice(const std::vector<uint8_t>& b, size_t at, size_t n) {
  return std::vector<uint8_t>(b.begin() + long(at), b.begin() + long(at + n));
}

XmModule OneCellModule(XmCell cell) {
  XmPattern p = XmMakePattern(1, 1);
  XmAt(p, 0, 0) = cell;
  return XmSimpleModule(p, {});
}

TEST(XmWriter, HeaderFieldsAtTheirOffsets) {
  XmModule m = OneCellModule({});
  m.Channels = 4;
  m.Orders = {0, 0, 0};
  m.Restart = 2;
  m.Speed = 5;
  m.Tempo = 150;
  m.LinearFrequencies = false;
  std::vector<uint8_t> b = XmWrite(m);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 17), "Extended Module: ");
  // The 0x1A sits right after the 17-byte ID text and the 20-byte name, at 17 + 20 = 37.
  EXPECT_EQ(b[37], 0x1A);
  struct Field { size_t Offset; uint32_t Value; } fields[] = {
      {58, 0x0104}, {64, 3}, {66, 2}, {68, 4}, {70, 1}, {72, 0}, {74, 0}, {76, 5}, {78, 150}};
  for (const Field& f : fields) EXPECT_EQ(U16(b, f.Offset), f.Value) << "offset " << f.Offset;
  // The header size is counted from offset 60, so the header ends at 60 + 276 = 336; the 9-byte
  // pattern header follows.
  EXPECT_EQ(U32(b, 60), 276u);
  EXPECT_EQ(b.size(), 336u + 9u);  // header, then one empty pattern with no data
}

TEST(XmWriter, CellPacking) {
  // The packed lead byte is 0x80 plus one bit for each field present (note 1, instrument 2, volume
  // 4, effect 8, parameter 16): 0x80 | 4 | 8 | 16 = 0x9C, and key-off is note 97.
  struct Case { XmCell Cell; std::vector<uint8_t> Bytes; } cases[] = {
      {{}, {}},                                       // an all-empty pattern stores no data
      {{49, 1, 0, 0, 0}, {0x83, 49, 1}},               // note and instrument
      {{0, 0, 0x40, 0xF, 6}, {0x9C, 0x40, 0xF, 6}},    // volume, effect, parameter
      {{49, 1, 0x50, 0xA, 0x0F}, {49, 1, 0x50, 0xA, 0x0F}},  // all five: written raw
      {{XmKeyOff, 0, 0, 0, 0}, {0x81, 97}},
  };
  for (const Case& c : cases) {
    XmLayout layout;
    std::vector<uint8_t> b = XmWrite(OneCellModule(c.Cell), &layout);
    size_t at = layout.PatternOffsets[0];
    // Offset 7 of the 9-byte pattern header holds the packed data size; the data starts at offset
    // 9.
    EXPECT_EQ(U16(b, at + 7), c.Bytes.size());
    EXPECT_EQ(Slice(b, at + 9, c.Bytes.size()), c.Bytes);
  }
}

TEST(XmWriter, UnpackedCellsAreFiveBytesEach) {
  XmPattern p = XmMakePattern(2, 1);
  p.Packed = false;
  XmAt(p, 1, 0) = {49, 1, 0, 0, 0};
  XmLayout layout;
  std::vector<uint8_t> b = XmWrite(XmSimpleModule(p, {}), &layout);
  // 10 is the data size, 2 rows times 5 bytes, followed by row 0's empty cell and row 1's raw
  // cell.
  EXPECT_EQ(Slice(b, layout.PatternOffsets[0] + 7, 12),
            (std::vector<uint8_t>{10, 0, 0, 0, 0, 0, 0, 49, 1, 0, 0, 0}));
}

TEST(XmWriter, EightBitSampleIsDeltaEncoded) {
  XmSample s;
  s.Data = {10, 0, -128, 127};
  XmLayout layout;
  std::vector<uint8_t> b =
      XmWrite(XmSimpleModule(XmMakePattern(1, 1), {XmSingleSampleInstrument(s)}), &layout);
  // Each stored byte is the change from the previous sample: 10 - 0 = 10, 0 - 10 = -10 (246), -128
  // - 0 = -128 (128), 127 + 128 = 255.
  EXPECT_EQ(Slice(b, layout.SampleDataOffsets[0][0], 4), (std::vector<uint8_t>{10, 246, 128, 255}));
  size_t header = layout.SampleHeaderOffsets[0][0];
  EXPECT_EQ(U32(b, header), 4u);
  // After length, loop start and loop length (4 bytes each) come volume at 12, finetune at 13 and
  // type at 14.
  EXPECT_EQ(b[header + 14], 0);  // type: 8-bit, no loop
  EXPECT_EQ(layout.End, b.size());
}

TEST(XmWriter, SixteenBitPingPongSampleCountsBytes) {
  XmSample s;
  s.SixteenBit = true;
  s.Data.assign(500, 0);
  s.Data[0] = 1000;
  s.Data[1] = -1000;
  s.Loop = XmLoop::PingPong;
  s.LoopStart = 100;
  s.LoopLength = 50;
  s.Volume = 48;
  s.Finetune = -16;
  s.Panning = 200;
  s.RelativeNote = -12;
  XmLayout layout;
  std::vector<uint8_t> b =
      XmWrite(XmSimpleModule(XmMakePattern(1, 1), {XmSingleSampleInstrument(s)}), &layout);
  size_t h = layout.SampleHeaderOffsets[0][0];
  // A 16-bit sample's length and loop fields count bytes: 500 samples give 1000, loop start 100
  // gives 200, loop length 50 gives 100.
  EXPECT_EQ(U32(b, h), 1000u);
  EXPECT_EQ(U32(b, h + 4), 200u);
  EXPECT_EQ(U32(b, h + 8), 100u);
  // Finetune -16 is 0xF0, relative note -12 is 0xF4, and type 0x12 combines the 16-bit and
  // ping-pong bits.
  EXPECT_EQ(Slice(b, h + 12, 5), (std::vector<uint8_t>{48, 0xF0, 0x12, 200, 0xF4}));
  size_t d = layout.SampleDataOffsets[0][0];
  EXPECT_EQ(U16(b, d), 1000u);
  EXPECT_EQ(U16(b, d + 2), uint16_t(-2000));
  EXPECT_EQ(U16(b, d + 4), 1000u);
}

TEST(XmWriter, InstrumentHeaderFields) {
  XmInstrument in = XmSingleSampleInstrument(XmSquareWave());
  in.Samples.push_back(XmSquareWave(16));
  in.SampleMap[60] = 1;
  in.VolumeEnvelope.Points = {{0, 64}, {10, 32}, {20, 0}};
  in.VolumeEnvelope.Sustain = 1;
  in.VolumeEnvelope.Flags = XmEnvelopeOn | XmEnvelopeSustain;
  in.PanEnvelope.Points = {{0, 0}, {8, 64}};
  in.PanEnvelope.LoopStart = 0;
  in.PanEnvelope.LoopEnd = 1;
  in.PanEnvelope.Flags = XmEnvelopeOn | XmEnvelopeLoop;
  in.VibratoType = 1;
  in.VibratoSweep = 2;
  in.VibratoDepth = 3;
  in.VibratoRate = 4;
  in.Fadeout = 0x1234;
  XmLayout layout;
  std::vector<uint8_t> b = XmWrite(XmSimpleModule(XmMakePattern(1, 1), {in}), &layout);
  size_t at = layout.InstrumentOffsets[0];
  // Size 263; sample count at 27, sample header size at 29, the 96-byte sample map at 33, volume
  // points at 129 and pan points at 177, each point 4 bytes.
  EXPECT_EQ(U32(b, at), 263u);
  EXPECT_EQ(U16(b, at + 27), 2u);
  EXPECT_EQ(U32(b, at + 29), 40u);
  EXPECT_EQ(b[at + 33 + 60], 1);
  EXPECT_EQ(U16(b, at + 129 + 4), 10u);  // second volume point x
  EXPECT_EQ(U16(b, at + 129 + 6), 32u);
  EXPECT_EQ(U16(b, at + 177 + 6), 64u);  // second pan point y
  // Point counts, the sustain and loop points, envelope types 3 (on, sustain) and 5 (on, loop),
  // vibrato type, sweep, depth and rate, then the fadeout in little-endian order.
  EXPECT_EQ(Slice(b, at + 225, 16),
            (std::vector<uint8_t>{3, 2, 1, 0, 0, 0, 0, 1, 3, 5, 1, 2, 3, 4, 0x34, 0x12}));
  // Both 40-byte sample headers follow the instrument header, then the data in sample order; the
  // first sample's data takes 32 bytes.
  EXPECT_EQ(layout.SampleHeaderOffsets[0][0], at + 263);
  EXPECT_EQ(layout.SampleDataOffsets[0][0], at + 263 + 80);
  EXPECT_EQ(layout.SampleDataOffsets[0][1], at + 263 + 80 + 32);
}

TEST(XmWriter, OverridesLie) {
  XmModule m = OneCellModule({49, 1, 0, 0, 0});
  XmSample s = XmSquareWave();
  s.StatedLength = 1000;
  s.StatedType = 3;
  XmInstrument in = XmSingleSampleInstrument(s);
  in.StatedSampleCount = 17;
  in.VolumeEnvelope.Points = {{0, 64}};
  in.VolumeEnvelope.StatedCount = 40;
  m.Instruments = {in};
  m.Orders = {20};
  m.StatedChannels = 33;
  m.Patterns[0].StatedPackedSize = 0;
  m.Patterns[0].StatedRows = 32;
  m.Trailing = {1, 2, 3};
  XmLayout layout;
  std::vector<uint8_t> b = XmWrite(m, &layout);
  // Each Stated value is written in place of the real one, even where it disagrees with the data,
  // and Trailing is appended after everything else.
  EXPECT_EQ(U16(b, 68), 33u);
  // The order table starts at offset 80, right after the tempo.
  EXPECT_EQ(b[80], 20);
  EXPECT_EQ(U16(b, layout.PatternOffsets[0] + 5), 32u);
  EXPECT_EQ(U16(b, layout.PatternOffsets[0] + 7), 0u);
  size_t at = layout.InstrumentOffsets[0];
  EXPECT_EQ(U16(b, at + 27), 17u);
  EXPECT_EQ(b[at + 225], 40);
  EXPECT_EQ(U32(b, layout.SampleHeaderOffsets[0][0]), 1000u);
  EXPECT_EQ(b[layout.SampleHeaderOffsets[0][0] + 14], 3);
  EXPECT_EQ(Slice(b, b.size() - 3, 3), (std::vector<uint8_t>{1, 2, 3}));
}

TEST(XmWriter, NoteNames) {
  // Notes count semitones from C-0 = 1: F#3 is 3 * 12 + 6 + 1 = 43. Lower case and flats are
  // accepted; H and a bare letter give 0.
  struct Case { const char* Name; uint8_t Note; } cases[] = {
      {"C-0", 1}, {"C-4", 49}, {"F#3", 43}, {"a#5", 71}, {"Bb1", 23}, {"B-7", 96}, {"H-4", 0}, {"C", 0}};
  for (const Case& c : cases) EXPECT_EQ(XmNote(c.Name), c.Note) << c.Name;
  EXPECT_EQ(XmEffect('F'), 15);
  EXPECT_EQ(XmEffect('9'), 9);
}

}  // namespace

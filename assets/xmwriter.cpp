// Writes an XmModule as the bytes of an extended module: little-endian fields, packed or raw
// pattern cells, delta-encoded sample data; stated sizes and counts come from overrides if set.
#include "xmwriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

namespace {

// Appends to a borrowed byte vector, low byte first, so U32(0x11223344) writes 44 33 22 11.
struct Out {
  std::vector<uint8_t>& Bytes;
  void U8(uint32_t v) { Bytes.push_back(uint8_t(v)); }
  void U16(uint32_t v) {
    U8(v);
    U8(v >> 8);
  }
  void U32(uint32_t v) {
    U16(v);
    U16(v >> 16);
  }
  // A fixed-width text field, cut or zero-padded.
  void Text(const std::string& s, size_t width) {
    for (size_t i = 0; i < width; ++i) U8(i < s.size() ? uint8_t(s[i]) : 0);
  }
  void Zeros(size_t n) { Bytes.insert(Bytes.end(), n, 0); }
  void Raw(const std::vector<uint8_t>& data) { Bytes.insert(Bytes.end(), data.begin(), data.end()); }
};

// The module header size counts from its own 4-byte field through the 256-byte order table (4 + 8
// × 2 + 256 = 276). The instrument header ends in 22 zero bytes after its 241 written ones. A
// sample header is 40 bytes.
constexpr uint32_t ModuleHeaderSize = 276;
constexpr uint32_t InstrumentHeaderSize = 263;
constexpr uint32_t SampleHeaderSize = 40;

// Channels past the pattern's own width, or cells past the vector's end, read as empty, so a
// pattern narrower than the module is padded with blank cells.
XmCell CellOrEmpty(const XmPattern& pattern, int row, int channel) {
  if (channel >= pattern.Channels) return {};
  size_t index = size_t(row) * size_t(pattern.Channels) + size_t(channel);
  return index < pattern.Cells.size() ? pattern.Cells[index] : XmCell{};
}

// The tracker's packing: a cell with all five fields and a plain note goes raw, any other
// cell as a mask byte and the fields it names.
void PackCell(Out& out, const XmCell& c) {
  // Mask bit i marks field i as nonzero; only those fields follow the mask byte. A note 49 with
  // instrument 1 packs as 0x83, 49, 1: three bytes instead of five.
  uint8_t fields[5] = {c.Note, c.Instrument, c.Volume, c.Effect, c.Param};
  uint8_t mask = 0;
  for (int i = 0; i < 5; ++i)
    if (fields[i]) mask |= uint8_t(1 << i);
  // A full cell is written raw because packing it would take six bytes. A note of 0x80 or above
  // would be read back as a mask byte, so that case is packed.
  if (mask == 0x1F && c.Note < 0x80) {
    for (uint8_t f : fields) out.U8(f);
    return;
  }
  out.U8(0x80 | mask);
  for (int i = 0; i < 5; ++i)
    if (fields[i]) out.U8(fields[i]);
}

std::vector<uint8_t> EncodeCells(const XmPattern& pattern, int channels) {
  std::vector<uint8_t> bytes;
  Out out{bytes};
  // Set by any nonzero field, not only notes.
  bool anyNote = false;
  for (int row = 0; row < pattern.Rows; ++row)
    for (int ch = 0; ch < channels; ++ch) {
      XmCell c = CellOrEmpty(pattern, row, ch);
      anyNote |= (c.Note | c.Instrument | c.Volume | c.Effect | c.Param) != 0;
      if (pattern.Packed) {
        PackCell(out, c);
      } else {
        for (uint8_t f : {c.Note, c.Instrument, c.Volume, c.Effect, c.Param}) out.U8(f);
      }
    }
  // An empty packed pattern is stored with no data at all, as trackers save it.
  if (pattern.Packed && !anyNote) bytes.clear();
  return bytes;
}

void WritePattern(Out& out, const XmPattern& pattern, int channels) {
  // Raw data replaces the encoded cells as is. The header's packed size follows whatever data is
  // written unless it is overridden, and 9 is the header's own length (4 + 1 + 2 + 2).
  std::vector<uint8_t> data = pattern.RawData ? *pattern.RawData : EncodeCells(pattern, channels);
  out.U32(pattern.StatedHeaderLength.value_or(9));
  out.U8(pattern.StatedPackingType.value_or(0));
  out.U16(pattern.StatedRows.value_or(uint16_t(pattern.Rows)));
  out.U16(pattern.StatedPackedSize.value_or(uint16_t(data.size())));
  out.Raw(data);
}

void WriteEnvelopePoints(Out& out, const XmEnvelope& envelope) {
  // Always 12 points (48 bytes) per envelope: points past 12 are dropped and missing ones are
  // written as zero.
  for (size_t i = 0; i < 12; ++i) {
    XmEnvelopePoint p = i < envelope.Points.size() ? envelope.Points[i] : XmEnvelopePoint{};
    out.U16(p.X);
    out.U16(p.Y);
  }
}

uint8_t EnvelopeCount(const XmEnvelope& envelope) {
  // Capped at 12 to match the points actually written.
  return envelope.StatedCount.value_or(uint8_t(std::min<size_t>(envelope.Points.size(), 12)));
}

uint32_t BytesPerValue(const XmSample& s) { return s.SixteenBit ? 2 : 1; }

// Each stored value is the difference from the one before, and it wraps through the byte casts. In
// 8-bit, 100 then −100 gives deltas 100 and −200, stored as 100 and 56. Values are clamped to
// −128..127 first, since only one byte is kept.
std::vector<uint8_t> EncodeSampleData(const XmSample& s) {
  if (s.RawData) return *s.RawData;
  std::vector<uint8_t> bytes;
  bytes.reserve(s.Data.size() * BytesPerValue(s));
  int previous = 0;
  for (int16_t value : s.Data) {
    int v = s.SixteenBit ? value : std::clamp<int>(value, -128, 127);
    int delta = v - previous;
    previous = v;
    if (s.SixteenBit) {
      bytes.push_back(uint8_t(delta));
      bytes.push_back(uint8_t(uint16_t(delta) >> 8));
    } else {
      bytes.push_back(uint8_t(delta));
    }
  }
  return bytes;
}

void WriteSampleHeader(Out& out, const XmSample& s) {
  // Length and loop fields are in bytes, so a 16-bit sample states twice its value count. Without
  // a loop, both loop fields are zero whatever LoopStart and LoopLength hold.
  uint32_t unit = BytesPerValue(s);
  uint32_t length = uint32_t(s.Data.size()) * unit;
  uint32_t loopStart = s.Loop == XmLoop::None ? 0 : s.LoopStart * unit;
  uint32_t loopLength = s.Loop == XmLoop::None ? 0 : s.LoopLength * unit;
  uint8_t type = uint8_t(s.Loop) | (s.SixteenBit ? 0x10 : 0);
  out.U32(s.StatedLength.value_or(length));
  out.U32(s.StatedLoopStart.value_or(loopStart));
  out.U32(s.StatedLoopLength.value_or(loopLength));
  out.U8(s.Volume);
  out.U8(uint8_t(s.Finetune));
  out.U8(s.StatedType.value_or(type));
  out.U8(s.Panning);
  out.U8(uint8_t(s.RelativeNote));
  // The byte between the relative note and the name is always written as zero.
  out.U8(0);
  out.Text(s.Name, 22);
}

void WriteInstrument(Out& out, const XmInstrument& in, XmLayout& layout) {
  // Offsets are taken from the whole output, so they are positions in the finished file.
  size_t start = out.Bytes.size();
  layout.InstrumentOffsets.push_back(start);
  uint32_t headerSize = in.StatedHeaderSize.value_or(InstrumentHeaderSize);
  out.U32(headerSize);
  out.Text(in.Name, 22);
  out.U8(in.Type);
  out.U16(in.StatedSampleCount.value_or(uint16_t(in.Samples.size())));
  out.U32(in.StatedSampleHeaderSize.value_or(SampleHeaderSize));
  out.Raw(std::vector<uint8_t>(in.SampleMap.begin(), in.SampleMap.end()));
  WriteEnvelopePoints(out, in.VolumeEnvelope);
  WriteEnvelopePoints(out, in.PanEnvelope);
  for (uint8_t b : {EnvelopeCount(in.VolumeEnvelope), EnvelopeCount(in.PanEnvelope),
                    in.VolumeEnvelope.Sustain, in.VolumeEnvelope.LoopStart,
                    in.VolumeEnvelope.LoopEnd, in.PanEnvelope.Sustain, in.PanEnvelope.LoopStart,
                    in.PanEnvelope.LoopEnd, in.VolumeEnvelope.Flags, in.PanEnvelope.Flags,
                    in.VibratoType, in.VibratoSweep, in.VibratoDepth, in.VibratoRate})
    out.U8(b);
  out.U16(in.Fadeout);
  // The reserved tail; a stated size that lies moves where the sample headers are looked for,
  // so the bytes written stay the standard layout and only the stated number changes.
  out.Zeros(InstrumentHeaderSize - (out.Bytes.size() - start));
  // All of an instrument's sample headers come first, then all their data in the same order. The
  // recorded offsets line up index for index with Samples.
  std::vector<size_t> headers, data;
  for (const XmSample& s : in.Samples) {
    headers.push_back(out.Bytes.size());
    WriteSampleHeader(out, s);
  }
  for (const XmSample& s : in.Samples) {
    data.push_back(out.Bytes.size());
    out.Raw(EncodeSampleData(s));
  }
  layout.SampleHeaderOffsets.push_back(std::move(headers));
  layout.SampleDataOffsets.push_back(std::move(data));
}

void WriteModuleHeader(Out& out, const XmModule& m) {
  // Fixed-width fields: 17-byte signature, 20-byte name, the 0x1A byte, then a 20-byte tracker
  // name.
  out.Text(m.Signature.value_or("Extended Module: "), 17);
  out.Text(m.Name, 20);
  out.U8(0x1A);
  out.Text(m.Tracker, 20);
  out.U16(m.Version);
  uint32_t headerSize = m.StatedHeaderSize.value_or(ModuleHeaderSize);
  out.U32(headerSize);
  // Capped at 256 because the order table is a fixed 256 bytes; orders past that are not written.
  out.U16(m.StatedSongLength.value_or(uint16_t(std::min<size_t>(m.Orders.size(), 256))));
  out.U16(m.Restart);
  out.U16(m.StatedChannels.value_or(uint16_t(m.Channels)));
  out.U16(m.StatedPatternCount.value_or(uint16_t(m.Patterns.size())));
  out.U16(m.StatedInstrumentCount.value_or(uint16_t(m.Instruments.size())));
  out.U16(m.StatedFlags.value_or(m.LinearFrequencies ? 1 : 0));
  out.U16(m.Speed);
  out.U16(m.Tempo);
  for (size_t i = 0; i < 256; ++i) out.U8(i < m.Orders.size() ? m.Orders[i] : 0);
  // A stated header size beyond the standard one gets zero padding so the patterns start
  // where a reader following it expects them.
  if (headerSize > ModuleHeaderSize) out.Zeros(headerSize - ModuleHeaderSize);
}

}  // namespace

// The letter is upper-cased by clearing bit 0x20; '#' raises and 'b' lowers a semitone. "C-4"
// gives 1 + 4 × 12 + 0 = 49, and "A-3" gives 46. Malformed names, or results outside 1..96 such as
// "Cb0" (0) or "B#7" (97), return 0.
uint8_t XmNote(const char* name) {
  static const int semitones[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (!name || std::strlen(name) < 3) return 0;
  char letter = char(name[0] & ~0x20);
  if (letter < 'A' || letter > 'G') return 0;
  int semitone = semitones[letter - 'A'];
  if (name[1] == '#') ++semitone;
  else if (name[1] == 'b') --semitone;
  else if (name[1] != '-') return 0;
  if (name[2] < '0' || name[2] > '7') return 0;
  int note = 1 + (name[2] - '0') * 12 + semitone;
  return note >= 1 && note <= 96 ? uint8_t(note) : 0;
}

// Negative sizes leave no cells, while Rows and Channels keep the values given.
XmPattern XmMakePattern(int rows, int channels) {
  XmPattern p;
  p.Rows = rows;
  p.Channels = channels;
  p.Cells.assign(size_t(std::max(rows, 0)) * size_t(std::max(channels, 0)), XmCell{});
  return p;
}

// at() checks the flat index against the cell count and throws std::out_of_range past it.
XmCell& XmAt(XmPattern& pattern, int row, int channel) {
  return pattern.Cells.at(size_t(row) * size_t(pattern.Channels) + size_t(channel));
}

// Any layout passed in is cleared, then filled with the offsets of the header, the patterns, each
// instrument's parts and the end. A null layout writes into a local one that is thrown away.
std::vector<uint8_t> XmWrite(const XmModule& module, XmLayout* layout) {
  std::vector<uint8_t> bytes;
  XmLayout local;
  XmLayout& l = layout ? *layout : local;
  l = XmLayout{};
  Out out{bytes};
  WriteModuleHeader(out, module);
  l.PatternsStart = bytes.size();
  for (const XmPattern& p : module.Patterns) {
    l.PatternOffsets.push_back(bytes.size());
    WritePattern(out, p, module.Channels);
  }
  for (const XmInstrument& in : module.Instruments) WriteInstrument(out, in, l);
  out.Raw(module.Trailing);
  l.End = bytes.size();
  return bytes;
}

// Fails if the file cannot be opened, the write is short or the close fails; the file is closed in
// every case where it was opened.
bool XmWriteFile(const XmModule& module, const std::string& path) {
  std::vector<uint8_t> bytes = XmWrite(module);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

// The first period/2 values are high and the rest low, so an odd period of 5 gives 2 high and 3
// low. The loop covers the whole period.
XmSample XmSquareWave(int period, bool sixteenBit) {
  XmSample s;
  s.Name = "square";
  s.SixteenBit = sixteenBit;
  int16_t high = sixteenBit ? 32767 : 127;
  for (int i = 0; i < period; ++i) s.Data.push_back(i < period / 2 ? high : int16_t(-high));
  s.Loop = XmLoop::Forward;
  s.LoopStart = 0;
  s.LoopLength = uint32_t(period);
  return s;
}

// One cycle of a sine starting at zero, looped over its whole length.
XmSample XmSineWave(int period, bool sixteenBit) {
  XmSample s;
  s.Name = "sine";
  s.SixteenBit = sixteenBit;
  double amplitude = sixteenBit ? 32767.0 : 127.0;
  for (int i = 0; i < period; ++i)
    s.Data.push_back(int16_t(std::lround(amplitude * std::sin(2.0 * std::numbers::pi * i / period))));
  s.Loop = XmLoop::Forward;
  s.LoopStart = 0;
  s.LoopLength = uint32_t(period);
  return s;
}

XmInstrument XmSingleSampleInstrument(XmSample sample, std::string name) {
  XmInstrument in;
  in.Name = std::move(name);
  in.Samples.push_back(std::move(sample));
  return in;
}

// The module's channel count is taken from the pattern, and the single order plays pattern 0.
XmModule XmSimpleModule(XmPattern pattern, std::vector<XmInstrument> instruments) {
  XmModule m;
  m.Channels = pattern.Channels;
  m.Orders = {0};
  m.Patterns.push_back(std::move(pattern));
  m.Instruments = std::move(instruments);
  return m;
}

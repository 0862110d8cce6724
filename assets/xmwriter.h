// Builds extended modules (XM) in memory: header, orders, patterns, instruments and samples,
// for test fixtures, tools and the composer; every stated size or count can be made to lie.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Notes as the file stores them: 1 is C-0, 97 is key off.
constexpr uint8_t XmNoNote = 0;
constexpr uint8_t XmKeyOff = 97;

// Note number for a name like "C-4", "F#3" or "a#5"; 0 for anything it cannot read.
uint8_t XmNote(const char* name);
constexpr uint8_t XmNote(int octave, int semitone) { return uint8_t(1 + octave * 12 + semitone); }

// Effect number for its letter: '0'..'9' give 0..9, 'A'..'Z' give 10..35.
constexpr uint8_t XmEffect(char letter) {
  return letter >= '0' && letter <= '9'   ? uint8_t(letter - '0')
         : letter >= 'a' && letter <= 'z' ? uint8_t(letter - 'a' + 10)
                                          : uint8_t(letter - 'A' + 10);
}

// Volume-column commands: set volume 0..64, and the command nibbles with their parameter.
constexpr uint8_t XmVolume(int volume) { return uint8_t(0x10 + volume); }
constexpr uint8_t XmVolumeSlideDown(int x) { return uint8_t(0x60 + x); }
constexpr uint8_t XmVolumeSlideUp(int x) { return uint8_t(0x70 + x); }
constexpr uint8_t XmVolumeFineDown(int x) { return uint8_t(0x80 + x); }
constexpr uint8_t XmVolumeFineUp(int x) { return uint8_t(0x90 + x); }
constexpr uint8_t XmVolumeVibratoSpeed(int x) { return uint8_t(0xA0 + x); }
constexpr uint8_t XmVolumeVibrato(int x) { return uint8_t(0xB0 + x); }
constexpr uint8_t XmVolumePanning(int x) { return uint8_t(0xC0 + x); }
constexpr uint8_t XmVolumePanLeft(int x) { return uint8_t(0xD0 + x); }
constexpr uint8_t XmVolumePanRight(int x) { return uint8_t(0xE0 + x); }
constexpr uint8_t XmVolumePortamento(int x) { return uint8_t(0xF0 + x); }

// One pattern cell, the five bytes in file order.
struct XmCell {
  uint8_t Note = 0;
  uint8_t Instrument = 0;
  uint8_t Volume = 0;  // volume column
  uint8_t Effect = 0;
  uint8_t Param = 0;
};

struct XmPattern {
  int Rows = 64;
  int Channels = 1;           // cells per row in Cells; the module's count is what gets written
  std::vector<XmCell> Cells;  // Rows x Channels, row by row
  bool Packed = true;         // false: every cell as five raw bytes
  // Raw overrides, for modules that lie about themselves.
  std::optional<uint32_t> StatedHeaderLength;  // normally 9
  std::optional<uint8_t> StatedPackingType;    // normally 0
  std::optional<uint16_t> StatedRows;          // normally Rows
  std::optional<uint16_t> StatedPackedSize;    // normally the bytes written
  std::optional<std::vector<uint8_t>> RawData;  // written instead of the encoded cells
};

// A pattern of empty cells.
XmPattern XmMakePattern(int rows, int channels);
// The cell at row, channel; grows nothing, so both must be inside the pattern.
XmCell& XmAt(XmPattern& pattern, int row, int channel);

struct XmEnvelopePoint {
  uint16_t X = 0;  // tick
  uint16_t Y = 0;  // 0..64
};

struct XmEnvelope {
  std::vector<XmEnvelopePoint> Points;  // at most 12 are written
  uint8_t Sustain = 0;    // point index
  uint8_t LoopStart = 0;  // point index
  uint8_t LoopEnd = 0;    // point index
  uint8_t Flags = 0;      // bit 0 on, bit 1 sustain, bit 2 loop
  std::optional<uint8_t> StatedCount;  // normally the points written
};

constexpr uint8_t XmEnvelopeOn = 1;
constexpr uint8_t XmEnvelopeSustain = 2;
constexpr uint8_t XmEnvelopeLoop = 4;

enum class XmLoop : uint8_t { None = 0, Forward = 1, PingPong = 2 };

struct XmSample {
  std::string Name;
  bool SixteenBit = false;
  // Sample values in the sample's own range: -128..127 for 8-bit, -32768..32767 for 16-bit.
  // The writer delta-encodes them; values outside an 8-bit range are clamped.
  std::vector<int16_t> Data;
  XmLoop Loop = XmLoop::None;
  uint32_t LoopStart = 0;   // in sample values
  uint32_t LoopLength = 0;  // in sample values
  uint8_t Volume = 64;
  int8_t Finetune = 0;
  uint8_t Panning = 128;
  int8_t RelativeNote = 0;
  // Raw overrides, all in the file's units (bytes).
  std::optional<uint32_t> StatedLength;
  std::optional<uint32_t> StatedLoopStart;
  std::optional<uint32_t> StatedLoopLength;
  std::optional<uint8_t> StatedType;
  std::optional<std::vector<uint8_t>> RawData;  // written instead of the encoded data
};

struct XmInstrument {
  std::string Name;
  uint8_t Type = 0;
  std::vector<XmSample> Samples;
  std::array<uint8_t, 96> SampleMap{};  // sample index for each note 0..95
  XmEnvelope VolumeEnvelope;
  XmEnvelope PanEnvelope;
  uint8_t VibratoType = 0;  // 0 sine, 1 square, 2 ramp down, 3 ramp up
  uint8_t VibratoSweep = 0;
  uint8_t VibratoDepth = 0;
  uint8_t VibratoRate = 0;
  uint16_t Fadeout = 0;  // the file's value
  // Raw overrides.
  std::optional<uint32_t> StatedHeaderSize;        // normally 263
  std::optional<uint16_t> StatedSampleCount;       // normally Samples.size()
  std::optional<uint32_t> StatedSampleHeaderSize;  // normally 40
};

struct XmModule {
  std::string Name;
  std::string Tracker = "xmwriter";
  uint16_t Version = 0x0104;
  int Channels = 1;
  uint16_t Speed = 6;
  uint16_t Tempo = 125;  // BPM
  uint16_t Restart = 0;
  bool LinearFrequencies = true;
  std::vector<uint8_t> Orders;  // song length is its size; at most 256 are written
  std::vector<XmPattern> Patterns;
  std::vector<XmInstrument> Instruments;
  // Raw overrides.
  std::optional<std::string> Signature;  // normally "Extended Module: "
  std::optional<uint32_t> StatedHeaderSize;  // normally 276; the orders fill what it leaves
  std::optional<uint16_t> StatedSongLength;
  std::optional<uint16_t> StatedChannels;
  std::optional<uint16_t> StatedPatternCount;
  std::optional<uint16_t> StatedInstrumentCount;
  std::optional<uint16_t> StatedFlags;
  std::vector<uint8_t> Trailing;  // bytes appended after everything else
};

// Where each part landed in the written bytes, for tests that patch or cut a module.
struct XmLayout {
  size_t PatternsStart = 0;
  std::vector<size_t> PatternOffsets;     // each pattern's header
  std::vector<size_t> InstrumentOffsets;  // each instrument's header size field
  std::vector<std::vector<size_t>> SampleHeaderOffsets;  // per instrument, per sample
  std::vector<std::vector<size_t>> SampleDataOffsets;    // per instrument, per sample
  size_t End = 0;
};

std::vector<uint8_t> XmWrite(const XmModule& module, XmLayout* layout = nullptr);
bool XmWriteFile(const XmModule& module, const std::string& path);

// Small builders for fixtures.
// One cycle of a square wave of period values, looped forward, at full scale for its depth.
XmSample XmSquareWave(int period = 32, bool sixteenBit = false);
// One cycle of a sine of period values, looped forward.
XmSample XmSineWave(int period = 64, bool sixteenBit = true);
// An instrument that plays one sample on every note.
XmInstrument XmSingleSampleInstrument(XmSample sample, std::string name = "");
// A module with one pattern played once, channels taken from the pattern.
XmModule XmSimpleModule(XmPattern pattern, std::vector<XmInstrument> instruments);

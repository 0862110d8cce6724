// Reads an extended module (XM) from a source into a Song: header, orders, patterns as unpacked
// cells, instruments with envelopes, and samples as delta-decoded 16-bit data with loop guards.
#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "player/state.h"

static_assert(std::endian::native == std::endian::little,
              "fields are read straight from the little-endian file into the records");

// Why the last load was refused, in words a user can act on; empty after a load that succeeded.
static char Refusal[160];

bool Refuse(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(Refusal, sizeof Refusal, format, arguments);
  va_end(arguments);
  return false;
}

const char* SongLoadError() { return Refusal; }

namespace {

constexpr char Signature[] = "Extended Module: ";
// Bits of a sample header's type byte.
constexpr uint8_t FileForwardLoop = 1;
constexpr uint8_t FilePingPongLoop = 2;
constexpr uint8_t FileSixteenBit = 0x10;
constexpr int32_t SignatureLength = 17;

// The largest pattern and pattern count the tracker itself writes. A 9-byte pattern header
// could otherwise ask for 10 MB of cells, 65535 times over; such a module is refused.
constexpr uint32_t MaxPatternRows = 256;
constexpr uint32_t MaxFilePatterns = 256;
// Cells name instruments 1..128 only, so instruments past 128 can never sound: the table is
// clamped to 128 and the rest of the file is not read.
constexpr int32_t MaxInstruments = 128;
// The mixer finds loop boundaries within 2^24 values; longer samples are clamped to this
// length (their remaining bytes are still consumed, so the next sample starts where it should).
constexpr uint32_t MaxSampleLength = (1u << 24) - 1;
// Sample lengths may run past the end of a cut-off file (the missing part plays as silence),
// but a module whose samples state more than twice the file's size plus 16 MiB is refused:
// that is a corrupt length, and believing it would allocate gigabytes from a few bytes.
constexpr uint64_t SampleDataSlack = 16u << 20;

// Reads straight into the destination, so bytes past the end of the source leave it as it was.
void Read(Source* source, void* destination, int32_t count) {
  SourceRead(destination, count, source);
}

// Seeks to an absolute position, kept inside what a 32-bit offset can say.
void SeekTo(Source* source, uint64_t position) {
  SourceSeek(source, int32_t(std::min<uint64_t>(position, INT32_MAX)), SeekFromStart);
}

// A name field of the file: up to its length, control characters shown as spaces, trailing
// spaces dropped (trackers pad with either spaces or zeros).
template <size_t N>
void ReadName(Source* source, char (&name)[N]) {
  char bytes[N - 1] = {};
  Read(source, bytes, sizeof bytes);
  size_t length = 0;
  for (size_t i = 0; i < sizeof bytes && bytes[i]; ++i) {
    name[i] = static_cast<unsigned char>(bytes[i]) < 32 ? ' ' : bytes[i];
    length = i + 1;
  }
  while (length > 0 && name[length - 1] == ' ') --length;
  name[length] = '\0';
}

bool SignatureMatches(Source* source) {
  char bytes[SignatureLength];
  SourceSeek(source, 0, SeekFromStart);
  return SourceRead(bytes, SignatureLength, source) == SignatureLength &&
         std::memcmp(bytes, Signature, SignatureLength) == 0;
}

uint32_t SourceSize(Source* source) {
  SourceSeek(source, 0, SeekFromEnd);
  uint32_t size = uint32_t(SourceTell(source));
  SourceSeek(source, 0, SeekFromStart);
  return size;
}

// One cell, packed or not; bytes past the end of the source read as 0.
void ReadCell(Source* source, Cell& cell) {
  uint8_t b = 0;
  Read(source, &b, 1);
  if (b & 0x80) {
    if (b & 0x01) Read(source, &cell.Note, 1);
    if (b & 0x02) Read(source, &cell.InstrumentNo, 1);
    if (b & 0x04) Read(source, &cell.VolumeColumn, 1);
    if (b & 0x08) Read(source, &cell.Effect, 1);
    if (b & 0x10) Read(source, &cell.Param, 1);
  } else {
    cell.Note = b;
    Read(source, &cell.InstrumentNo, 1);
    Read(source, &cell.VolumeColumn, 1);
    Read(source, &cell.Effect, 1);
    Read(source, &cell.Param, 1);
  }
  if (cell.Note == 97) cell.Note = 255;
  if (cell.InstrumentNo > 128) cell.InstrumentNo = 0;
}

struct PatternHeader {
  uint8_t Bytes[9];  // header length (4), packing type (1), rows (2), packed size (2)
  uint16_t Rows() const { return uint16_t(Bytes[5] | Bytes[6] << 8); }
  uint16_t PackedSize() const { return uint16_t(Bytes[7] | Bytes[8] << 8); }
};

bool LoadPatterns(Song& song, Source* source, uint32_t filePatterns) {
  song.Patterns = new Pattern[song.NumPatterns]();
  // Declared once: a header cut off by the end of the file keeps the previous one's values.
  PatternHeader header{};
  for (uint32_t p = 0; p < filePatterns; ++p) {
    Read(source, header.Bytes, sizeof header.Bytes);
    if (header.Rows() > MaxPatternRows)
      return Refuse("pattern %u has %u rows; this player takes at most %u", p, header.Rows(),
                    MaxPatternRows);
    Pattern& pattern = song.Patterns[p];
    pattern.Rows = header.Rows();
    int32_t cells = pattern.Rows * song.NumChannels;
    if (cells == 0 || header.PackedSize() == 0) {
      pattern.Cells = cells ? new Cell[cells]() : nullptr;
      continue;
    }
    pattern.Cells = new Cell[cells]();
    for (int32_t i = 0; i < cells; ++i) ReadCell(source, pattern.Cells[i]);
  }
  for (int32_t p = int32_t(filePatterns); p < song.PatternsUsed; ++p) {
    song.Patterns[p].Rows = 64;
    song.Patterns[p].Cells = song.NumChannels ? new Cell[64 * song.NumChannels]() : nullptr;
  }
  return true;
}

// An envelope outside the limits the tick engine relies on is clamped: at most 12 points,
// and a sustain or loop whose point index is not below the count is switched off.
void ClampEnvelope(uint8_t& count, uint8_t& sustain, uint8_t& loopStart, uint8_t& loopEnd,
                   uint8_t& type) {
  count = std::min<uint8_t>(count, MaxEnvelopePoints);
  if (sustain >= count) {
    sustain = 0;
    type &= ~EnvelopeSustain;
  }
  if (loopStart >= count || loopEnd >= count) {
    loopStart = loopEnd = 0;
    type &= ~EnvelopeLoop;
  }
  if (count < 2) type = 0;
}

void ReadInstrumentHeader(Instrument& instrument, Source* source) {
  uint32_t sampleHeaderSize = 0;
  Read(source, &sampleHeaderSize, 4);
  Read(source, instrument.SampleMap, sizeof instrument.SampleMap);
  Read(source, instrument.VolumePoints, sizeof instrument.VolumePoints);
  Read(source, instrument.PanPoints, sizeof instrument.PanPoints);
  uint8_t b[14] = {};
  Read(source, b, sizeof b);
  instrument.NumVolumePoints = b[0];
  instrument.NumPanPoints = b[1];
  instrument.VolumeSustain = b[2];
  instrument.VolumeLoopStart = b[3];
  instrument.VolumeLoopEnd = b[4];
  instrument.PanSustain = b[5];
  instrument.PanLoopStart = b[6];
  instrument.PanLoopEnd = b[7];
  instrument.VolumeType = b[8];
  instrument.PanType = b[9];
  instrument.AutoVibratoType = b[10];
  instrument.AutoVibratoSweep = b[11];
  instrument.AutoVibratoDepth = b[12];
  instrument.AutoVibratoRate = b[13];
  Read(source, &instrument.Fadeout, 2);
  instrument.Fadeout = uint16_t(instrument.Fadeout * 2);
  ClampEnvelope(instrument.NumVolumePoints, instrument.VolumeSustain, instrument.VolumeLoopStart,
                instrument.VolumeLoopEnd, instrument.VolumeType);
  ClampEnvelope(instrument.NumPanPoints, instrument.PanSustain, instrument.PanLoopStart,
                instrument.PanLoopEnd, instrument.PanType);
}

// Reads one 40-byte sample header; returns the sample's data length in the file, in bytes.
uint32_t ReadSampleHeader(Sample& sample, Source* source) {
  uint8_t bytes[40] = {};
  Read(source, bytes, 18);
  ReadName(source, sample.Name);
  uint32_t byteLength, loopStart, loopLength;
  std::memcpy(&byteLength, bytes, 4);
  std::memcpy(&loopStart, bytes + 4, 4);
  std::memcpy(&loopLength, bytes + 8, 4);
  uint8_t type = bytes[14];
  sample.Length = byteLength;
  sample.LoopStart = loopStart;
  sample.LoopLength = loopLength;
  sample.DefaultVolume = bytes[12];
  sample.Finetune = int8_t(bytes[13]);
  sample.LoadedFinetune = sample.Finetune;
  sample.LoopMode = (type & FilePingPongLoop) ? LoopPingPong : (type & FileForwardLoop) ? LoopForward : LoopNone;
  sample.Bits = (type & FileSixteenBit) ? 16 : 8;
  sample.DefaultPan = bytes[15];
  sample.RelativeNote = int8_t(bytes[16]);
  if (sample.LoopMode == LoopNone) {
    sample.LoopStart = 0;
    sample.LoopLength = sample.Length;
  }
  if (sample.Bits == 16) {
    sample.Length /= 2;
    sample.LoopStart /= 2;
    sample.LoopLength /= 2;
  }
  sample.Length = std::min(sample.Length, MaxSampleLength);
  // A loop that runs past the end is cut at the end; one that starts past it is dropped.
  if (sample.LoopStart >= sample.Length) sample.LoopLength = 0;
  sample.LoopLength = std::min(sample.LoopLength, sample.Length - std::min(sample.LoopStart, sample.Length));
  if (sample.LoopLength == 0) {
    sample.LoopStart = 0;
    sample.LoopLength = sample.Length;
    sample.LoopMode = LoopNone;
  }
  return byteLength;
}

// Values a short forward loop is repeated over past its end: a block's worth at usual pitches.
constexpr uint32_t RepeatValues = 1024;

// The loudest magnitude in each stretch of PeakStride values.
uint16_t* FindPeaks(const int16_t* data, uint32_t length) {
  uint32_t count = (length + PeakStride - 1) / PeakStride;
  uint16_t* peaks = new uint16_t[count]();
  for (uint32_t k = 0; k < length; ++k) {
    uint16_t magnitude = uint16_t(std::abs(int32_t(data[k])));
    uint16_t& peak = peaks[k / PeakStride];
    peak = std::max(peak, magnitude);
  }
  return peaks;
}

// Reads and converts one sample's data: 16-bit values, delta-decoded, with the loop guard.
// The whole stated byte length is consumed, an odd trailing byte or a clamped tail included.
void ReadSampleData(Sample& sample, uint32_t byteLength, Source* source) {
  if (sample.Length == 0) {
    SourceSeek(source, int32_t(std::min<uint32_t>(byteLength, INT32_MAX)), SeekFromCurrent);
    return;
  }
  const uint32_t loopEnd = sample.LoopStart + sample.LoopLength;
  const bool repeat = sample.LoopMode == LoopForward && sample.LoopLength <= RepeatValues;
  const uint32_t repeatEnd = repeat ? loopEnd + RepeatValues / sample.LoopLength * sample.LoopLength : 0;
  int16_t* data = new int16_t[std::max(sample.Length, repeatEnd) + GuardValues]();
  const uint32_t bytesPerValue = sample.Bits / 8;
  uint32_t used = sample.Length * bytesPerValue;
  uint32_t got = uint32_t(std::max(SourceRead(data, int32_t(used), source), 0));
  // Values the file holds, a half-read last one included. Past them every delta is zero, so
  // the last value simply holds: filled at once, not decoded value by value (a file of a few
  // bytes may state 16 MiB of data; see the cut-off fixtures).
  uint32_t present = std::min(sample.Length, (got + bytesPerValue - 1) / bytesPerValue);
  if (sample.Bits == 8) {
    // Widened in place from the back, so no byte is overwritten before it is read.
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data);
    for (uint32_t k = present; k-- > 0;) data[k] = int16_t(int8_t(bytes[k]) * 256);
    sample.Bits = 16;
  }
  if (byteLength > used) SourceSeek(source, int32_t(std::min<uint32_t>(byteLength - used, INT32_MAX)), SeekFromCurrent);
  uint16_t sum = 0;
  for (uint32_t k = 0; k < present; ++k) {
    sum = uint16_t(sum + uint16_t(data[k]));
    data[k] = int16_t(sum);
  }
  std::fill(data + present, data + sample.Length, int16_t(sum));
  if (sample.LoopMode == LoopPingPong) data[loopEnd] = data[loopEnd - 1];
  if (sample.LoopMode == LoopForward) data[loopEnd] = data[sample.LoopStart];
  // Past a short forward loop's end the loop is written out again (nothing there is ever played
  // otherwise), so a voice runs through several turns in one go before it wraps.
  if (repeat) {
    for (uint32_t k = loopEnd; k < repeatEnd + GuardValues; ++k) data[k] = data[k - sample.LoopLength];
    sample.RepeatEnd = repeatEnd;
  }
  sample.Data = data;
  sample.Peaks = FindPeaks(data, std::max(sample.Length, repeatEnd));
}

// The instrument's number is the one trackers show, counted from 1.
bool LoadInstrument(Instrument& instrument, int32_t number, Source* source, uint64_t& sampleBudget) {
  uint32_t start = uint32_t(SourceTell(source));
  uint32_t headerSize = 0;
  uint16_t numSamples = 0;
  Read(source, &headerSize, 4);
  ReadName(source, instrument.Name);
  SourceSeek(source, 1, SeekFromCurrent);
  Read(source, &numSamples, 2);
  if (numSamples > MaxSamplesPerInstrument)
    return Refuse("instrument %d has %u samples; this player takes at most %d", number, numSamples,
                  MaxSamplesPerInstrument);
  instrument.NumSamples = numSamples;
  std::fill(std::begin(instrument.Samples), std::end(instrument.Samples), &DummySample);
  if (numSamples == 0) {
    SeekTo(source, uint64_t(start) + headerSize);
    return true;
  }
  ReadInstrumentHeader(instrument, source);
  SeekTo(source, uint64_t(start) + headerSize);
  uint32_t byteLengths[MaxSamplesPerInstrument];
  for (int32_t i = 0; i < numSamples; ++i) {
    instrument.Samples[i] = new Sample{};
    byteLengths[i] = ReadSampleHeader(*instrument.Samples[i], source);
    if (byteLengths[i] > sampleBudget)
      return Refuse("sample data of instrument %d runs past the end of the file", number);
    sampleBudget -= byteLengths[i];
  }
  for (int32_t i = 0; i < numSamples; ++i) ReadSampleData(*instrument.Samples[i], byteLengths[i], source);
  return true;
}

}  // namespace

bool LoadModule(Song& song, Source* source) {
  Refusal[0] = '\0';
  if (!SignatureMatches(source)) return Refuse("not an XM module (no \"%s\" signature)", Signature);
  uint64_t sampleBudget = 2 * uint64_t(SourceSize(source)) + SampleDataSlack;
  song.DefaultGlobalVolume = 64;
  SourceSeek(source, SignatureLength, SeekFromStart);
  ReadName(source, song.Title);
  SourceSeek(source, 38, SeekFromStart);
  ReadName(source, song.Tracker);
  uint32_t headerSize = 0;
  uint16_t filePatterns = 0;
  SourceSeek(source, 60, SeekFromStart);
  Read(source, &headerSize, 4);
  Read(source, &song.SongLength, 2);
  Read(source, &song.RestartPosition, 2);
  Read(source, &song.NumChannels, 2);
  Read(source, &filePatterns, 2);
  Read(source, &song.NumInstruments, 2);
  Read(source, &song.Flags, 2);
  Read(source, &song.DefaultSpeed, 2);
  Read(source, &song.DefaultBPM, 2);
  Read(source, song.Orders, sizeof song.Orders);
  SeekTo(source, 60 + uint64_t(headerSize));
  // The channel table has 32 entries: a module with more channels (or a count that reads as
  // negative) is refused.
  if (song.NumChannels < 0 || song.NumChannels > MaxChannels)
    return Refuse("%u channels; this player takes at most %d", uint16_t(song.NumChannels), MaxChannels);
  if (filePatterns > MaxFilePatterns)
    return Refuse("%u patterns; this player takes at most %u", filePatterns, MaxFilePatterns);
  // A tempo below 1 cannot be turned into a tick length: such a module plays at the
  // tracker's usual 125 BPM.
  if (song.DefaultBPM < 1) song.DefaultBPM = 125;
  // The order table has 256 entries and the song needs at least one: the length is clamped
  // to 1..256, and a restart position outside it restarts at order 0.
  song.SongLength = int16_t(std::clamp<int32_t>(song.SongLength, 1, 256));
  if (song.RestartPosition < 0 || song.RestartPosition >= song.SongLength) song.RestartPosition = 0;
  song.NumInstruments = int16_t(std::clamp<int32_t>(song.NumInstruments, 0, MaxInstruments));

  song.PatternsUsed = 0;
  for (int32_t i = 0; i < song.SongLength; ++i)
    song.PatternsUsed = std::max<int32_t>(song.PatternsUsed, song.Orders[i] + 1);
  song.NumPatterns = std::max<int32_t>(song.PatternsUsed, filePatterns);
  if (!LoadPatterns(song, source, filePatterns)) return false;

  song.Instruments = new Instrument[song.NumInstruments]();
  for (int32_t i = 0; i < song.NumInstruments; ++i) {
    if (!LoadInstrument(song.Instruments[i], i + 1, source, sampleBudget)) return false;
  }
  return true;
}

// The player's records: the loaded song with its patterns, instruments and samples, the
// mixer's voices, the tracker's channels, the module sources and the position ring's entries.
#pragma once
#include <cstdint>

// ---- Module data (built by the loader) ----

// One pattern cell, as unpacked from the file; all zero is an empty cell.
struct Cell {
  uint8_t Note;          // 0 none, 1..96 notes (1 is C-0), 255 key off
  uint8_t InstrumentNo;  // 0 none, 1..128
  uint8_t VolumeColumn;  // volume-column command
  uint8_t Effect;        // 0..35 (0..9, then A = 10 .. Z = 35)
  uint8_t Param;         // effect parameter
};

struct Pattern {
  int32_t Rows;
  Cell* Cells;  // Rows x NumChannels, row by row
};

// Sample data is 16-bit, delta-decoded, with Length + GuardValues values: the value after the
// loop end is the guard the mixer's interpolation reads, so the inner loop needs no edge case,
// and the wide mixer loads up to 17 values from the last frame's position in one go. A short
// forward loop is written out again past its end up to RepeatEnd (plus the guard values), so
// a voice on it wraps once per many turns instead of every turn.
constexpr uint32_t GuardValues = 17;
struct Sample {
  int16_t* Data;          // null when Length is 0
  uint32_t Length;        // in values, not bytes
  uint32_t LoopStart;     // in values
  uint32_t LoopLength;    // in values; never 0 after loading unless Length is 0
  uint8_t DefaultVolume;  // volume at note start, normally 0..64 (not clamped)
  int8_t Finetune;        // 128 steps per semitone
  int32_t DefaultPan;     // 0..255
  uint8_t Bits;           // 8 or 16 while loading; 16 afterwards
  uint8_t LoopMode;       // LoopNone, LoopForward or LoopPingPong
  int8_t RelativeNote;    // semitones added to the note
  uint32_t RepeatEnd;     // forward loops: Data repeats the loop up to here, 0 when only to its end
  int8_t LoadedFinetune;  // Finetune as the file gave it (effect E5 changes Finetune as it plays)
  // The loudest value of each PeakStride values of Data (up to RepeatEnd when it is further),
  // so the channel meters find what a voice played without looking at every value it mixed.
  uint16_t* Peaks;        // null when Length is 0
  char Name[23];          // as the module names it, zero-terminated
};

constexpr uint32_t PeakStride = 256;

// Sample::LoopMode.
constexpr uint8_t LoopNone = 1;
constexpr uint8_t LoopForward = 2;
constexpr uint8_t LoopPingPong = 4;

struct EnvelopePoint {
  uint16_t X;  // tick
  uint16_t Y;  // value 0..64
};

constexpr int MaxEnvelopePoints = 12;
// Instrument::VolumeType and PanType bits.
constexpr uint8_t EnvelopeOn = 1;
constexpr uint8_t EnvelopeSustain = 2;
constexpr uint8_t EnvelopeLoop = 4;
constexpr int MaxSamplesPerInstrument = 16;

struct Instrument {
  int32_t NumSamples;                         // 0..16
  Sample* Samples[MaxSamplesPerInstrument];   // the first NumSamples are owned; the rest are &DummySample
  uint8_t SampleMap[96];                      // sample per note; 16 or more selects DummySample
  EnvelopePoint VolumePoints[MaxEnvelopePoints];
  EnvelopePoint PanPoints[MaxEnvelopePoints];
  uint8_t NumVolumePoints, NumPanPoints;      // at most 12
  uint8_t VolumeSustain, VolumeLoopStart, VolumeLoopEnd;
  uint8_t PanSustain, PanLoopStart, PanLoopEnd;
  uint8_t VolumeType, PanType;                // EnvelopeOn, EnvelopeSustain, EnvelopeLoop
  uint8_t AutoVibratoType, AutoVibratoSweep, AutoVibratoDepth, AutoVibratoRate;
  uint16_t Fadeout;                           // per tick: twice the file's value
  char Name[23];                              // as the module names it, zero-terminated
};

// A loaded module with its playback state.
// Song::Flags.
constexpr uint16_t LinearFrequencies = 1;

// Effect numbers looked at outside the handler tables (letters count on from 10 = A).
constexpr uint8_t EffectTonePortamento = 3;
constexpr uint8_t EffectTonePortaVolumeSlide = 5;
constexpr uint8_t EffectTremolo = 7;
constexpr uint8_t EffectKeyOff = 20;  // K

struct Song {
  Pattern* Patterns;        // NumPatterns records
  Instrument* Instruments;  // NumInstruments records
  int32_t SamplesLeft;      // output samples left before the next tick
  int32_t SamplesPerTick;
  int16_t SongLength;       // order entries in use
  int16_t RestartPosition;
  int16_t NumChannels;      // at most MaxChannels
  int32_t PatternsUsed;     // one above the highest pattern among the first SongLength orders
  int32_t NumPatterns;      // the larger of PatternsUsed and the file's pattern count
  int16_t NumInstruments;
  uint16_t Flags;           // LinearFrequencies set: linear table; clear: Amiga table
  int16_t DefaultSpeed;
  int16_t DefaultBPM;
  uint8_t Orders[256];
  uint8_t DefaultGlobalVolume;  // always 64
  int32_t GlobalVolume;         // 0..64
  uint8_t GlobalSlideMemory;
  int32_t Tick;                 // tick within the row, 0 first
  int32_t Speed;                // ticks per row
  int32_t BPM;
  int32_t Row;
  int32_t Order;
  int32_t PatternDelay;         // extra ticks of the current row
  int32_t NextRow;              // -1 for none
  int32_t NextOrder;            // -1 for none
  int32_t TimeMs;               // milliseconds of music mixed so far
  int32_t OrderWraps;           // times play went back to the same or an earlier order
  char Title[21];               // the module's name, zero-terminated
  char Tracker[21];             // the program that saved it, zero-terminated
};

// ---- Mixer voices ----

// Voice::Direction.
constexpr int32_t PlayForward = 1;
constexpr int32_t PlayBackward = 2;

struct Voice {
  int32_t Index;           // own index 0..63
  int32_t Volume;          // mixed volume, normally 0..128
  int32_t Pan;             // 0..255
  uint32_t StartOffset;    // sample position at which the next note starts
  const ::Sample* Sample;  // null: silent and skipped
  int32_t LeftVolume;      // target gain of the first (left) output value x 255
  int32_t RightVolume;     // target gain of the second (right) output value x 255
  uint32_t Position;       // 32.32 position: integer part
  uint32_t Fraction;       // 32.32 position: fraction in units of 2^-32
  uint32_t StepFrac;       // 32.32 step: fraction
  uint32_t StepInt;        // 32.32 step: integer part
  int32_t Direction;       // PlayForward or PlayBackward (ping-pong)
  int32_t LastLeft, LastRight;    // targets the running ramp aims at
  int32_t RampLeft, RampRight;    // current ramped gains x 255 x 256
  float RampDeltaLeft, RampDeltaRight;  // change of the ramped gain per output sample (1.0 = full)
  int32_t RampCount;       // output samples left in the running ramp; 0 when none runs
};

constexpr int MaxChannels = 32;
constexpr int NumVoices = 64;  // channel i drives voice i or i + 32

// ---- Tracker channels ----

// What CommitChannel must update this tick (Channel::UpdateFlags).
constexpr uint8_t FreqFlag = 1;
constexpr uint8_t VolumeFlag = 2;
constexpr uint8_t PanFlag = 4;
constexpr uint8_t TriggerFlag = 8;
constexpr uint8_t RewindFlag = 0x20;

struct Channel {
  uint8_t Note;            // 0-based note of the last note given without tone portamento
  uint8_t UpdateFlags;     // FreqFlag, VolumeFlag, PanFlag, TriggerFlag, RewindFlag
  Voice* CurrentVoice;     // voice i or i + 32
  int32_t Period;
  int32_t Volume;          // normally 0..64
  int32_t Pan;             // normally 0..255
  int32_t TremoloDelta;    // volume offset of tremolo or tremor for this tick
  int32_t PeriodDelta;     // period offset of arpeggio, vibrato and auto-vibrato for this tick
  // Volume envelope: ticks since start, next point, 16.16 value, value 0..64, 16.16 change per tick.
  int32_t VolEnvTick, VolEnvPoint, VolEnvFrac, VolEnvValue, VolEnvDelta;
  bool VolEnvDone;
  // Panning envelope: as above, value 0..64 with 32 as centre.
  int32_t PanEnvTick, PanEnvPoint, PanEnvFrac, PanEnvValue, PanEnvDelta;
  bool PanEnvDone;
  int32_t FadeVolume;       // 65536 down to 0 after key off
  int32_t AutoVibPos;       // instrument vibrato position 0..255
  int32_t AutoVibSweepPos;  // instrument vibrato sweep counter
  bool KeyOff;
  uint8_t InstrumentNo;     // 0-based
  uint8_t RealNote;         // note plus the sample's relative note, modulo 256
  int32_t NotePeriod;       // period of the last note in the cell; tone-portamento target
  uint8_t LastEffect;       // effect of the previous row
  int32_t OffsetMemory;     // 9: last non-zero sample offset
  uint8_t PortaDownMemory, PortaUpMemory;      // 2 and 1
  uint8_t XFineDownMemory, XFineUpMemory;      // X2 and X1
  uint8_t VolSlideMemory;                      // A, 5 and 6
  uint8_t PanSlideMemory;                      // P
  uint8_t RetrigMode, RetrigInterval;          // R
  int32_t PortaTarget;                         // 3: target period
  uint8_t PortaSpeed;                          // 3: speed
  int8_t VibratoPos;                           // 4: -32..31
  uint8_t VibratoSpeed, VibratoDepth;
  int8_t TremoloPos;                           // 7: -32..31
  uint8_t TremoloSpeed, TremoloDepth;
  uint8_t TremorCount, TremorOn, TremorOff;    // T
  int32_t LoopRow, LoopCount;                  // E6
  uint8_t WaveControl;  // low nibble vibrato, high nibble tremolo waveform; bit 2: keep on new instrument
  uint8_t FineVolMemory;                       // EA and EB
  uint8_t FinePortaUpMemory, FinePortaDownMemory;  // E1 and E2
};

// ---- Module sources ----

// The handle of both in-memory sources (embedded array and program resource).
struct MemSource {
  uint32_t Size;
  uint32_t Pos;          // 0..Size
  const uint8_t* Data;   // not owned
};

// What the core holds for an open source: the handle OpenFunc returned.
struct Source {
  void* Handle;
};

using OpenFunction = void* (*)(const char* name);
using CloseFunction = void (*)(void* handle);
using ReadFunction = int32_t (*)(void* buffer, int32_t count, void* handle);
using SeekFunction = void (*)(void* handle, int32_t offset, uint8_t mode);
// The seek callback's modes: where the offset counts from.
constexpr uint8_t SeekFromStart = 0;
constexpr uint8_t SeekFromCurrent = 1;
constexpr uint8_t SeekFromEnd = 2;
using TellFunction = int32_t (*)(void* handle);

// ---- Output ----

#pragma pack(push, 1)
// Song position of one block of the ring, so queries report what is heard, not what is mixed.
struct PositionRecord {
  uint8_t Order;   // low byte of the song's Order
  uint8_t Row;     // low byte of Row
  int32_t TimeMs;  // the song's TimeMs after the block
  uint16_t OrderWraps;  // low 16 bits of the song's OrderWraps
};
#pragma pack(pop)

constexpr int32_t MixRate = 44100;
constexpr int32_t BufferMs = 1000;

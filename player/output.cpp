// Output: the looping two-second ring on the sound device, the mixing thread that refills each
// block behind the play position, the tick clock (SetBPM) and the position ring for queries.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <pthread.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/eventloop.h>
#endif
#ifdef __x86_64__
#include <immintrin.h>
#endif

#include "player/lanes.h"
#include "player/render.h"
#include "player/state.h"

int32_t BlockLength;
int32_t RingLength;
int32_t BlockCount;
int32_t RampLength;
float MixRateReciprocal;
float RampReciprocal;

Song* CurrentSong;
struct WaveDevice* WaveDevice;
struct WaveHeader WaveHeader;
int16_t* WaveBuffer;
float* MixBuffer;
PositionRecord* PositionRing;
int32_t WriteBlock;
std::atomic<int32_t> ReadIndex;
Channel Channels[MaxChannels];

int32_t AppliedVolume = 100;
uint16_t* LevelRing;
PlaybackState* StateRing;

std::atomic<uint32_t> MutedChannels{0};
std::atomic<int32_t> OutputVolume{100};
std::atomic<uint64_t> PendingJump{0};
std::atomic<bool> MetersOn{false};
std::atomic<uint16_t> HeardLevels[MaxChannels];

std::atomic<bool> StopRequested{false};
std::atomic<bool> MixBusy{false};
std::atomic<bool> ThreadDone{true};
std::thread MixingThread;

// The position of the block being heard, as one word (order, row, time) that the mixing thread
// publishes after each refill. The record at ReadIndex is also the next one FillBlock
// overwrites, so the queries on the main thread read this copy and never a record half written.
static std::atomic<uint64_t> HeardPosition;

static uint64_t PackPosition(const PositionRecord& record) {
  return uint64_t(record.Order) | uint64_t(record.Row) << 8 | uint64_t(record.OrderWraps) << 16 |
         uint64_t(uint32_t(record.TimeMs)) << 32;
}

// The raw allocation behind MixBuffer, which starts at its first 16-byte boundary.
static float* MixMemory;
// The device's byte count is 32 bits and wraps after about 6 h 46 min; the mixing thread
// widens it to 64 bits, so the play block keeps moving smoothly across the wrap.
static uint32_t LastDeviceBytes;
static uint64_t DeviceBytesHigh;

void SetBPM(Song& song, int32_t bpm) {
  // A tempo below 1 has no tick length; it is taken as 1 so the mixing thread never spins on
  // empty ticks (the loader already replaces a module's tempo of 0).
  bpm = std::max(bpm, 1);
  song.BPM = bpm;
  // MixRate x 2.5 / bpm to the nearest integer, in exact integer arithmetic; an exact half
  // (BPM 4, 12, 20, ... 252) rounds up, to the longer tick.
  int64_t twice = int64_t(MixRate) * 5;
  song.SamplesPerTick = int32_t(std::max<int64_t>((twice + bpm) / (2 * int64_t(bpm)), 1));
}

#ifdef __x86_64__
// Sixteen values at a time in the 256-bit units: clipped as below, then rounded by the
// conversion instruction in the same rounding mode (nearest, ties to even), which gives the
// same integer as the addition trick for every clipped value. Returns the values converted.
[[gnu::target("avx2")]] static int32_t ConvertSixteens(int16_t* destination, const float* source, int32_t values) {
  const __m256 low = _mm256_set1_ps(-32768.0f), high = _mm256_set1_ps(32767.0f);
  int32_t i = 0;
  for (; i + 16 <= values; i += 16) {
    __m256 v0 = _mm256_min_ps(_mm256_max_ps(_mm256_loadu_ps(source + i), low), high);
    __m256 v1 = _mm256_min_ps(_mm256_max_ps(_mm256_loadu_ps(source + i + 8), low), high);
    __m256i packed = _mm256_packs_epi32(_mm256_cvtps_epi32(v0), _mm256_cvtps_epi32(v1));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + i), _mm256_permute4x64_epi64(packed, 0xD8));
  }
  return i;
}

// The same thirty-two values at a time in the 512-bit units. (GCC 12's 512-bit intrinsics start
// from an undefined register it then warns about.)
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
[[gnu::target("avx512f,avx512bw,avx512vl")]] static int32_t ConvertThirtyTwos(int16_t* destination, const float* source,
                                                                             int32_t values) {
  const __m512 low = _mm512_set1_ps(-32768.0f), high = _mm512_set1_ps(32767.0f);
  const __m512i inOrder = _mm512_setr_epi64(0, 2, 4, 6, 1, 3, 5, 7);  // undoes the pack's 128-bit lanes
  int32_t i = 0;
  for (; i + 32 <= values; i += 32) {
    __m512 v0 = _mm512_min_ps(_mm512_max_ps(_mm512_loadu_ps(source + i), low), high);
    __m512 v1 = _mm512_min_ps(_mm512_max_ps(_mm512_loadu_ps(source + i + 16), low), high);
    __m512i packed = _mm512_packs_epi32(_mm512_cvtps_epi32(v0), _mm512_cvtps_epi32(v1));
    _mm512_storeu_si512(destination + i, _mm512_permutexvar_epi64(inOrder, packed));
  }
  return i;
}
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif

// Rounds to the nearest integer, ties to even, and clips to 16 bits. Adding 1.5 x 2^23 to a
// float of at most 2^22 rounds it in the float unit's own rounding and leaves the integer in
// the low bits of the sum, so eight values go at once, with no conversion instruction.
void ConvertBlock(int16_t* destination, const float* source, int32_t frames) {
  constexpr float Round = 12582912.0f;
  const FloatLanes low = {-32768.0f, -32768.0f, -32768.0f, -32768.0f};
  const FloatLanes high = {32767.0f, 32767.0f, 32767.0f, 32767.0f};
  using Halves = int16_t __attribute__((vector_size(16)));
  int32_t values = frames * 2;
  int32_t i = 0;
#ifdef __x86_64__
  if (WidestMix()) i = ConvertThirtyTwos(destination, source, values);
  if (!ReferenceMix && WideLanes()) i += ConvertSixteens(destination + i, source + i, values - i);
#endif
  for (; i + 8 <= values && !ReferenceMix; i += 8) {
    FloatLanes v0 = LoadLanes(source + i), v1 = LoadLanes(source + i + 4);
    v0 = v0 < low ? low : v0;
    v1 = v1 < low ? low : v1;
    v0 = v0 > high ? high : v0;
    v1 = v1 > high ? high : v1;
    Halves h0 = Halves(v0 + Round), h1 = Halves(v1 + Round);
    Halves packed = __builtin_shufflevector(h0, h1, 0, 2, 4, 6, 8, 10, 12, 14);
    std::memcpy(destination + i, &packed, sizeof packed);
  }
  for (; i < values; ++i) {
    float v = std::clamp(source[i], -32768.0f, 32767.0f);
    destination[i] = int16_t(int32_t((v + Round) - Round));
  }
}

// Scales a block's frames to the output volume, gliding from the last block's over one ramp so
// a change never clicks. At 100% nothing is touched: the output stays what the mixer made.
static void ScaleBlock(float* frames, int32_t count) {
  const int32_t wanted = std::clamp(OutputVolume.load(std::memory_order_relaxed), 0, MaxOutputVolume);
  const int32_t from = AppliedVolume;
  AppliedVolume = wanted;
  if (from == 100 && wanted == 100) return;
  const float start = float(from) / 100.0f, end = float(wanted) / 100.0f;
  const int32_t glide = std::min(RampLength, count);
  for (int32_t i = 0; i < count; ++i) {
    const float gain = i < glide ? start + (end - start) * float(i) / float(glide) : end;
    frames[2 * i] *= gain;
    frames[2 * i + 1] *= gain;
  }
}

static void PublishLevels(int32_t block) {
  for (int32_t c = 0; c < MaxChannels; ++c)
    HeardLevels[c].store(LevelRing ? LevelRing[block * MaxChannels + c] : 0, std::memory_order_relaxed);
}

// Publishes the position and the channel levels of a block as the ones being heard.
static void PublishHeard(int32_t block) {
  HeardPosition = PackPosition(PositionRing[block]);
  PublishLevels(block);
}

void FillBlock() {
  Song& song = *CurrentSong;
  int32_t first = WriteBlock * BlockLength;
  if (StateRing) SavePlayback(StateRing[WriteBlock], song);
  ApplyMutes(MutedChannels.load(std::memory_order_relaxed));
  const int32_t channels = MetersOn.load(std::memory_order_relaxed) ? std::clamp<int32_t>(song.NumChannels, 0, MaxChannels) : 0;
  MarkVoices(channels);
  std::fill(MixBuffer + 2 * first, MixBuffer + 2 * (first + BlockLength), 0.0f);
  int32_t left = song.SamplesLeft;
  int32_t mixed = 0;
  while (mixed < BlockLength) {
    if (left <= 0) {
      SongTick(song);
      left = song.SamplesPerTick;
    }
    int32_t n = std::min(left, BlockLength - mixed);
    MixVoices(first + mixed, n);
    mixed += n;
    left -= n;
    song.TimeMs += int32_t(std::lrint(float(n) * MixRateReciprocal * 1000.0f));
  }
  PositionRing[WriteBlock] = {uint8_t(song.Order), uint8_t(song.Row), song.TimeMs, uint16_t(song.OrderWraps)};
  song.SamplesLeft = left;
  MeasureVoices(LevelRing + WriteBlock * MaxChannels, channels);
  ScaleBlock(MixBuffer + 2 * first, BlockLength);
  ConvertBlock(WaveBuffer + 2 * first, MixBuffer + 2 * first, BlockLength);
  WriteBlock = WriteBlock + 1 < BlockCount ? WriteBlock + 1 : 0;
}

uint64_t WidenDevicePosition(uint32_t bytes) {
  if (bytes < LastDeviceBytes) DeviceBytesHigh += uint64_t(1) << 32;
  LastDeviceBytes = bytes;
  return DeviceBytesHigh | bytes;
}

int32_t PlayingBlock(uint64_t bytes) {
  return int32_t((bytes / 4) % uint64_t(RingLength)) / BlockLength;
}

// Requests from the listener, taken by the mixing thread (PendingJump: 0 for none).
constexpr uint64_t JumpAsked = uint64_t(1) << 63;
constexpr uint64_t JumpToOrder = uint64_t(1) << 62;

// Blocks from the play position the device may already have taken: the one playing and the
// next two, which SDL's next read of 1024 frames can reach into. A change is mixed from the
// block after them, some 50 ms on.
constexpr int32_t BlocksTaken = 3;

// The first frames of the block a jump is joined at, as mixed before the jump: one ramp's worth
// at 44100 Hz, over which the old sound fades out.
constexpr int32_t JoinFrames = 128;
static int16_t JoinHead[2 * JoinFrames];

static int32_t DevicePlayingBlock() { return PlayingBlock(WidenDevicePosition(WaveOutGetPosition(WaveDevice))); }

// The old sound fades out over one ramp while the voices of the new position fade in.
static void CrossFadeJoin(int32_t block, int32_t frames) {
  int16_t* out = WaveBuffer + 2 * block * BlockLength;
  for (int32_t i = 0; i < 2 * frames; ++i) {
    const float fade = float(frames - i / 2) / float(frames);
    out[i] = int16_t(std::clamp(float(out[i]) + float(JoinHead[i]) * fade, -32768.0f, 32767.0f));
  }
}

// A jump (seek or order move), new mutes or a new volume are heard within a few blocks, not
// two seconds on: the ring is mixed again from just past what the device may have taken.
// A jump runs the song silently to its target; the rest starts again from the state the block
// began with, which each fill keeps for this.
static void MixAgainIfAsked(int32_t& playing) {
  static uint32_t seenMutes = 0;
  static int32_t seenVolume = 100;
  const uint64_t jump = PendingJump.exchange(0);
  const uint32_t mutes = MutedChannels.load(std::memory_order_relaxed);
  const int32_t volume = OutputVolume.load(std::memory_order_relaxed);
  if (!jump && mutes == seenMutes && volume == seenVolume) return;
  seenMutes = mutes;
  seenVolume = volume;
  if (BlockCount <= BlocksTaken) return;
  MixBusy = true;
  Song& song = *CurrentSong;
  if (jump) {
    const int32_t target = int32_t(uint32_t(jump));
    if (jump & JumpToOrder) {
      SeekOrderSilently(song, target);
    } else {
      SeekSilently(song, MsToFrames(target));
    }
    FadeInVoices();
    playing = DevicePlayingBlock();  // the silent run took its time
  }
  const int32_t from = (playing + BlocksTaken) % BlockCount;
  if (jump) {
    std::memcpy(JoinHead, WaveBuffer + 2 * from * BlockLength, sizeof JoinHead);
  } else {
    RestorePlayback(StateRing[from], song);
  }
  WriteBlock = from;
  FillBlock();
  if (jump) CrossFadeJoin(from, std::min(RampLength, JoinFrames));
  WaveOutWritten(WaveDevice);
  while (WriteBlock != playing) {
    FillBlock();
    WaveOutWritten(WaveDevice);
  }
  ReadIndex = playing;
  PublishHeard(playing);
  MixBusy = false;
}

// One wake-up of the mixing thread: takes the listener's requests, then refills every block from
// the last one filled up to, but not including, the block the device is playing.
static void RefillPlayed() {
  int32_t playing = DevicePlayingBlock();
  MixAgainIfAsked(playing);
  while (playing != WriteBlock) {
    MixBusy = true;
    FillBlock();
    WaveOutWritten(WaveDevice);
    ReadIndex = ReadIndex + 1 < BlockCount ? ReadIndex + 1 : 0;
    PublishHeard(ReadIndex);
    MixBusy = false;
  }
}

int MixThread() {
  ThreadDone = false;
  while (!StopRequested) {
    RefillPlayed();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ThreadDone = true;
  return 0;
}

#ifdef __EMSCRIPTEN__
// A page's WebAssembly has no threads unless it is served with cross-origin isolation, so in the
// browser the wake-ups come from a 5 ms timer on the page's own thread instead; the two-second
// ring covers the page's slow moments as it covers a busy system's.
static long MixTimer;

static void RefillOnTimer(void*) { RefillPlayed(); }
#else
// Best effort: real-time scheduling needs a privilege most desktop users lack; without it
// the thread runs at normal priority, which the two-second ring comfortably covers.
static void RaisePriority(std::thread& thread) {
  sched_param param{};
  param.sched_priority = sched_get_priority_max(SCHED_FIFO);
  pthread_setschedparam(thread.native_handle(), SCHED_FIFO, &param);
}
#endif

static void ResetVoices() {
  std::memset(Voices, 0, sizeof Voices);
  for (int32_t i = 0; i < NumVoices; ++i) {
    Voices[i].Index = i;
    Voices[i].StepInt = 1;
  }
}

static void ResetSong(Song& song) {
  song.GlobalVolume = song.DefaultGlobalVolume;
  song.Speed = song.DefaultSpeed;
  song.Row = 0;
  song.Order = 0;
  song.NextOrder = -1;
  song.NextRow = -1;
  song.SamplesLeft = 0;
  song.Tick = 0;
  song.PatternDelay = 0;
  song.TimeMs = 0;
  song.OrderWraps = 0;
  SetBPM(song, song.DefaultBPM);
  int32_t channels = std::clamp<int32_t>(song.NumChannels, 0, MaxChannels);
  std::memset(Channels, 0, sizeof(Channel) * size_t(channels));
  for (int32_t i = 0; i < channels; ++i) Channels[i].CurrentVoice = &Voices[i];
}

void ResetPlayback(Song& song) {
  ResetVoices();
  ResetSong(song);
}

// Ring geometry, voices, channels and song position: what playback starts from.
static void PrepareSong(Song& song) {
  MixRateReciprocal = 1.0f / float(MixRate);
  BlockLength = (MixRate * 20 / 1000 + 3) / 4 * 4;
  RingLength = (BufferMs / 20) * BlockLength * 2;
  BlockCount = RingLength / BlockLength;
  RampLength = MixRate * 128 / 44100;
  RampReciprocal = 1.0f / float(RampLength);
  ResetPlayback(song);
  CurrentSong = &song;
  PositionRing = new PositionRecord[BlockCount]();
  LevelRing = new uint16_t[size_t(BlockCount) * MaxChannels]();
  AppliedMutes = 0;
  AppliedVolume = 100;
  LastDeviceBytes = 0;
  DeviceBytesHigh = 0;
}

static void AllocateBuffers() {
  WaveBuffer = new int16_t[2 * size_t(RingLength)]();
  MixMemory = new float[2 * size_t(RingLength) + 64]();
  uintptr_t address = reinterpret_cast<uintptr_t>(MixMemory);
  MixBuffer = MixMemory + ((16 - address % 16) % 16) / sizeof(float);
}

bool SongPlay(Song* song) {
  if (!song) return false;
  SongStop(song);
  if (!OpenFunc) return false;
  PrepareSong(*song);
  WaveFormat format{2, uint32_t(MixRate), uint32_t(4 * MixRate), 4, 16};
  WaveDevice = WaveOutOpen(format);
  if (!WaveDevice) return false;
  AllocateBuffers();
  WaveHeader = {WaveBuffer, uint32_t(RingLength) * 4, false};
  WaveOutPrepareHeader(WaveDevice, &WaveHeader);
  StateRing = new PlaybackState[BlockCount];
  do FillBlock();
  while (WriteBlock != 0);
  PublishHeard(0);
  WaveOutWrite(WaveDevice, &WaveHeader);
  StopRequested = false;
#ifdef __EMSCRIPTEN__
  MixTimer = emscripten_set_interval(RefillOnTimer, 5, nullptr);
#else
  ThreadDone = false;
  MixingThread = std::thread(MixThread);
  RaisePriority(MixingThread);
#endif
  return true;
}

bool SongStop(Song* song) {
  if (!song) return false;
  StopRequested = true;
  while (MixBusy) {
  }
  if (MixingThread.joinable()) {
    while (!ThreadDone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    MixingThread.join();
  }
#ifdef __EMSCRIPTEN__
  if (MixTimer) emscripten_clear_interval(MixTimer);
  MixTimer = 0;
#endif
  delete[] MixMemory;
  MixMemory = nullptr;
  MixBuffer = nullptr;
  if (WaveDevice) {
    WaveOutReset(WaveDevice);
    if (WaveBuffer) {
      WaveOutUnprepareHeader(WaveDevice, &WaveHeader);
      WaveHeader.Prepared = false;
      delete[] WaveBuffer;
      WaveBuffer = nullptr;
    }
    WaveOutClose(WaveDevice);
    WaveDevice = nullptr;
  }
  delete[] WaveBuffer;  // left by an offline render, which has no device
  WaveBuffer = nullptr;
  CurrentSong = nullptr;
  delete[] PositionRing;
  PositionRing = nullptr;
  delete[] LevelRing;
  LevelRing = nullptr;
  delete[] StateRing;
  StateRing = nullptr;
  WriteBlock = 0;
  ReadIndex = 0;
  HeardPosition = 0;
  PublishLevels(0);
  PendingJump = 0;
  return true;
}

// The mixing thread refills only what the device has played, so a paused device leaves it
// idle and the heard position holds.
bool SongPause(Song* song) {
  if (!song || CurrentSong != song || !WaveDevice) return false;
  WaveOutPause(WaveDevice);
  return true;
}

bool SongResume(Song* song) {
  if (!song || CurrentSong != song || !WaveDevice) return false;
  WaveOutRestart(WaveDevice);
  return true;
}

bool RenderStart(Song* song) {
  if (!song) return false;
  SongStop(song);
  PrepareSong(*song);
  AllocateBuffers();
  return true;
}

const int16_t* RenderBlock() {
  if (!CurrentSong || !WaveBuffer || WaveDevice) return nullptr;
  const int32_t index = WriteBlock;
  FillBlock();
  PublishLevels(index);
  return WaveBuffer + 2 * index * BlockLength;
}

int32_t GetOrder(const Song* song) {
  return song && PositionRing ? int32_t(HeardPosition & 0xFF) : 0;
}

int32_t GetRow(const Song* song) {
  return song && PositionRing ? int32_t(HeardPosition >> 8 & 0xFF) : 0;
}

int32_t GetTime(const Song* song) {
  return song && PositionRing ? int32_t(uint32_t(HeardPosition >> 32)) : 0;
}

int32_t GetOrderWraps(const Song* song) {
  return song && PositionRing ? int32_t(HeardPosition >> 16 & 0xFFFF) : 0;
}

bool SongSeek(Song* song, int32_t ms) {
  if (!song || CurrentSong != song || !WaveDevice) return false;
  PendingJump = JumpAsked | uint32_t(std::max(ms, 0));
  return true;
}

bool SongSeekOrder(Song* song, int32_t order) {
  if (!song || CurrentSong != song || !WaveDevice) return false;
  PendingJump = JumpAsked | JumpToOrder | uint32_t(std::clamp<int32_t>(order, 0, 255));
  return true;
}

void SetMutedChannels(uint32_t channels) { MutedChannels = channels; }

uint32_t MutedChannelMask() { return MutedChannels; }

void SetOutputVolume(int32_t percent) { OutputVolume = std::clamp(percent, 0, MaxOutputVolume); }

int32_t OutputVolumePercent() { return OutputVolume; }

void SetChannelMeters(bool on) { MetersOn = on; }

void GetChannelLevels(uint16_t levels[MaxChannels]) {
  for (int32_t c = 0; c < MaxChannels; ++c) levels[c] = HeardLevels[c].load(std::memory_order_relaxed);
}

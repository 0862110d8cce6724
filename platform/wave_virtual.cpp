// The virtual sound device: its play position follows the virtual clock, never past what the
// refilling thread has refilled, and it can keep everything it plays for a test or a capture.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/internal.h"
#include "platform/virtual.h"
#include "platform/wave_device.h"

namespace {

// Real time the clock waits for a refill before it takes the buffer for one nobody refills.
constexpr auto RefillStallLimit = std::chrono::seconds(10);

std::vector<WaveDevice*> playing;
std::vector<int16_t> recording;
bool recordingOn = false;
int64_t recordingStartNs = -1;

// Keeps the bytes [from, to) of the loop as 16-bit samples (8-bit ones are widened).
void Record(const WaveDevice& device, uint64_t from, uint64_t to) {
  const WaveHeader& header = *device.header;
  const uint32_t loop = LoopBytes(device, header);
  const uint8_t* data = reinterpret_cast<const uint8_t*>(header.Data);
  const uint32_t sampleBytes = device.format.BitsPerSample / 8;
  for (uint64_t byte = from; byte < to; byte += sampleBytes) {
    const uint32_t at = static_cast<uint32_t>(byte % loop);
    const int value = sampleBytes == 2 ? static_cast<int16_t>(data[at] | data[at + 1] << 8) : (data[at] - 128) * 256;
    recording.push_back(static_cast<int16_t>(value));
  }
}

// How far the device may play without sounding a block nobody has refilled. The whole buffer
// is written before it starts, so the first pass is free up to its last frame (at the very
// end of the loop the position would read as its start, and nothing behind it as played).
// Later the refilling thread is trusted for half a loop past the position it has finished
// acting on: it keeps everything behind that fresh, and its blocks are shorter than that.
uint64_t PlayableEnd(const WaveDevice& device, uint32_t passes) {
  const bool readByOthers = passes > 0;
  // A device read only on the clock's own thread has nobody else to refill it: that thread
  // cannot refill while the clock moves.
  if (device.refillGivenUp || (!readByOthers && device.readByClockThread.load(std::memory_order_relaxed)))
    return UINT64_MAX;
  const uint64_t loop = LoopBytes(device, *device.header);
  const uint64_t firstPass = loop - device.format.BlockAlign;
  if (!readByOthers) return firstPass;
  const uint32_t refilled = device.refilledPosition.load(std::memory_order_acquire);
  // The position is 32 bits; the device never runs a whole wrap ahead of the refills.
  const uint64_t confirmed = device.playedBytes - static_cast<uint32_t>(static_cast<uint32_t>(device.playedBytes) - refilled);
  const uint64_t ahead = confirmed + loop / 2;
  return std::max(firstPass, ahead - ahead % device.format.BlockAlign);
}

// Waits for the next refill pass; false when none came within the stall limit.
bool AwaitRefill(const WaveDevice& device, uint32_t passesSeen) {
  const auto deadline = std::chrono::steady_clock::now() + RefillStallLimit;
  while (device.refillPasses.load(std::memory_order_acquire) == passesSeen) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

void PlayTo(WaveDevice& device, uint64_t bytes) {
  if (recordingOn) Record(device, device.playedBytes, bytes);
  device.playedBytes = bytes;
  device.position.store(static_cast<uint32_t>(bytes), std::memory_order_release);
}

void Advance(WaveDevice& device, int64_t nowNs) {
  // To the nearest frame: the clock keeps whole nanoseconds, and a time a nanosecond short
  // of a frame's end (a sixtieth of a second is no whole number of them) still plays it.
  const int64_t elapsed = std::max<int64_t>(0, nowNs - device.startNs);
  const uint64_t frames = (static_cast<uint64_t>(elapsed) * device.format.SamplesPerSec + 500000000ULL) / 1000000000ULL;
  const uint64_t target = frames * device.format.BlockAlign;
  while (device.playedBytes < target) {
    const uint32_t passes = device.refillPasses.load(std::memory_order_acquire);
    const uint64_t end = std::min(target, PlayableEnd(device, passes));
    if (end > device.playedBytes) {
      PlayTo(device, end);
    } else if (!AwaitRefill(device, passes)) {
      std::fprintf(stderr, "virtual sound device: nothing refilled the buffer for %lld s; it plays on\n",
                   static_cast<long long>(RefillStallLimit.count()));
      device.refillGivenUp = true;
    }
  }
}

}  // namespace

bool VirtualWaveOpen(WaveDevice*) { return !VirtualRefusesSoundDevice(); }

void VirtualWaveStart(WaveDevice* device, WaveHeader* header) {
  device->header = header;
  device->startNs = ClockNowNs();
  device->playedBytes = 0;
  device->clockThread = std::this_thread::get_id();
  device->refillPasses.store(0);
  device->refilledPosition.store(0);
#ifdef __EMSCRIPTEN__
  // A page has one thread: whoever refills the buffer runs between frames on the clock's own
  // thread, so the device plays on by the clock as for a device nobody else reads.
  device->readByClockThread.store(true);
#else
  device->readByClockThread.store(false);
#endif
  device->lastRefillRead = 0;
  device->refillGivenUp = false;
  if (recordingStartNs < 0) recordingStartNs = device->startNs;
  playing.push_back(device);
}

// A read by another thread ends that thread's refill pass over the position it read before:
// the refilling loop reads the position, refills behind it, and only then reads again.
uint32_t VirtualWavePosition(WaveDevice* device) {
  const uint32_t position = device->position.load(std::memory_order_acquire);
  if (std::this_thread::get_id() == device->clockThread) {
    device->readByClockThread.store(true, std::memory_order_relaxed);
    return position;
  }
  device->refilledPosition.store(device->lastRefillRead, std::memory_order_release);
  device->lastRefillRead = position;
  device->refillPasses.fetch_add(1, std::memory_order_release);
  return position;
}

void VirtualWaveStop(WaveDevice* device) {
  std::erase(playing, device);
  device->header = nullptr;
}

void VirtualWavePause(WaveDevice* device) {
  Advance(*device, ClockNowNs());
  std::erase(playing, device);
}

// Plays on from the bytes already played: the start moves later by the time spent paused.
void VirtualWaveRestart(WaveDevice* device) {
  if (std::find(playing.begin(), playing.end(), device) != playing.end()) return;
  const uint64_t frames = device->playedBytes / device->format.BlockAlign;
  device->startNs = ClockNowNs() - static_cast<int64_t>(frames * 1000000000ULL / device->format.SamplesPerSec);
  playing.push_back(device);
}

void VirtualWaveClose(WaveDevice* device) { std::erase(playing, device); }

void VirtualAudioAdvance(int64_t nowNs) {
  for (WaveDevice* device : playing) Advance(*device, nowNs);
}

void VirtualAudioReset(bool record) {
  recording.clear();
  recordingOn = record;
  recordingStartNs = -1;
}

const std::vector<int16_t>& VirtualAudioRecording() { return recording; }

void VirtualAudioClear() { recording.clear(); }

int64_t VirtualAudioStartNs() { return recordingStartNs; }

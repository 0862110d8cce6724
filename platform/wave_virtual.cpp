// The virtual sound device: its play position follows the virtual clock, and it can keep
// everything it plays so that a test or a capture can listen afterwards.
#include <algorithm>
#include <vector>

#include "platform/clock.h"
#include "platform/internal.h"
#include "platform/virtual.h"
#include "platform/wave_device.h"

namespace {

std::vector<WaveDevice*> playing;
std::vector<int16_t> recording;
bool recordingOn = false;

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

void Advance(WaveDevice& device, int64_t nowNs) {
  const int64_t elapsed = std::max<int64_t>(0, nowNs - device.startNs);
  const uint64_t frames = static_cast<uint64_t>(elapsed) * device.format.SamplesPerSec / 1000000000ULL;
  const uint64_t bytes = frames * device.format.BlockAlign;
  if (bytes <= device.playedBytes) return;
  if (recordingOn) Record(device, device.playedBytes, bytes);
  device.playedBytes = bytes;
  device.position.store(static_cast<uint32_t>(bytes), std::memory_order_release);
}

}  // namespace

bool VirtualWaveOpen(WaveDevice*) { return !VirtualRefusesSoundDevice(); }

void VirtualWaveStart(WaveDevice* device, WaveHeader* header) {
  device->header = header;
  device->startNs = ClockNowNs();
  device->playedBytes = 0;
  playing.push_back(device);
}

void VirtualWaveStop(WaveDevice* device) {
  std::erase(playing, device);
  device->header = nullptr;
}

void VirtualWaveClose(WaveDevice* device) { std::erase(playing, device); }

void VirtualAudioAdvance(int64_t nowNs) {
  for (WaveDevice* device : playing) Advance(*device, nowNs);
}

void VirtualAudioReset(bool record) {
  recording.clear();
  recordingOn = record;
}

const std::vector<int16_t>& VirtualAudioRecording() { return recording; }

void VirtualAudioClear() { recording.clear(); }

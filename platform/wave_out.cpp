// The wave-out operations the player calls: argument checks and the choice of backend,
// the system's device normally and the virtual device in virtual mode.
#include <cstdio>

#include "platform/virtual.h"
#include "platform/wave_device.h"

namespace {

bool FormatPlayable(const WaveFormat& format) {
  const bool sizes = format.BitsPerSample == 8 || format.BitsPerSample == 16;
  const bool channels = format.Channels == 1 || format.Channels == 2;
  const bool rate = format.SamplesPerSec >= 8000 && format.SamplesPerSec <= 192000;
  return sizes && channels && rate && format.BlockAlign == format.Channels * format.BitsPerSample / 8;
}

bool HeaderUsable(const WaveHeader* header) {
  return header && header->Data && header->Length > 0;
}

// Said once per process: a show that opens the device again (a tool running several shows)
// has nothing new to tell.
void ReportNoDevice() {
  static bool reported = false;
  if (reported) return;
  reported = true;
  std::fputs("no sound device: the show plays without sound\n", stderr);
}

}  // namespace

WaveDevice* WaveOutOpen(const WaveFormat& format) {
  if (!FormatPlayable(format)) return nullptr;
  WaveDevice* device = new WaveDevice{};
  device->isVirtual = VirtualModeOn();
  device->format = format;
  const bool opened = device->isVirtual ? VirtualWaveOpen(device) : SystemWaveOpen(device);
  if (!opened) {
    ReportNoDevice();
    delete device;
    return nullptr;
  }
  return device;
}

void WaveOutPrepareHeader(WaveDevice* device, WaveHeader* header) {
  if (device && HeaderUsable(header)) header->Prepared = true;
}

void WaveOutWrite(WaveDevice* device, WaveHeader* header) {
  if (!device || !HeaderUsable(header) || !header->Prepared) return;
  if (header->Length < device->format.BlockAlign) return;
  if (device->header) WaveOutReset(device);
  if (device->isVirtual) {
    VirtualWaveStart(device, header);
  } else {
    SystemWaveStart(device, header);
  }
}

uint32_t WaveOutGetPosition(WaveDevice* device) {
  if (!device) return 0;
  return device->isVirtual ? VirtualWavePosition(device) : SystemWavePosition(device);
}

void WaveOutWritten(WaveDevice* device) {
  if (device) device->written.fetch_add(1, std::memory_order_release);
}

void WaveOutReset(WaveDevice* device) {
  if (!device) return;
  if (device->isVirtual) {
    VirtualWaveStop(device);
  } else {
    SystemWaveStop(device);
  }
  device->position.store(0, std::memory_order_release);
}

// Holds or resumes the backend's reading of the looping buffer.
static void HoldReading(WaveDevice* device, bool held) {
  if (!device || !device->header) return;
  if (device->isVirtual) {
    held ? VirtualWavePause(device) : VirtualWaveRestart(device);
  } else {
    SystemWavePause(device, held);
  }
}

void WaveOutPause(WaveDevice* device) { HoldReading(device, true); }

void WaveOutRestart(WaveDevice* device) { HoldReading(device, false); }

void WaveOutUnprepareHeader(WaveDevice* device, WaveHeader* header) {
  // A buffer the device still plays stays prepared, as the system's own device refuses it.
  if (device && header && device->header != header) header->Prepared = false;
}

void WaveOutClose(WaveDevice* device) {
  if (!device) return;
  WaveOutReset(device);
  if (device->isVirtual) {
    VirtualWaveClose(device);
  } else {
    SystemWaveClose(device);
  }
  delete device;
}

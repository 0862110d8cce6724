// The SDL2 sound device: SDL's audio thread copies from the looping buffer and then
// publishes how far it has read, which is the play position the player's mixer follows.
#include <SDL.h>

#include <cstring>

#include "platform/internal.h"
#include "platform/wave_device.h"

namespace {

// SDL's audio thread. The device lock is held here, so Start and Stop, which take it,
// never change the buffer under a copy.
void FillFromLoop(void* user, Uint8* out, int length) {
  WaveDevice* device = static_cast<WaveDevice*>(user);
  const WaveHeader* header = device->header;
  if (!header) {
    std::memset(out, device->format.BitsPerSample == 8 ? 0x80 : 0, length);
    return;
  }
  device->written.load(std::memory_order_acquire);  // the player's latest blocks, before they are copied
  const uint8_t* data = reinterpret_cast<const uint8_t*>(header->Data);
  const uint32_t loop = LoopBytes(*device, *header);
  uint32_t offset = device->readOffset;
  for (int done = 0; done < length;) {
    const uint32_t chunk = std::min<uint32_t>(loop - offset, static_cast<uint32_t>(length - done));
    std::memcpy(out + done, data + offset, chunk);
    done += static_cast<int>(chunk);
    offset = (offset + chunk) % loop;
  }
  device->readOffset = offset;
  device->position.store(device->position.load(std::memory_order_relaxed) + static_cast<uint32_t>(length),
                         std::memory_order_release);
}

}  // namespace

bool SystemWaveOpen(WaveDevice* device) {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // as for video: signals keep their effect
  QuietStandardError quiet;
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{};
  want.freq = static_cast<int>(device->format.SamplesPerSec);
  want.format = device->format.BitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
  want.channels = static_cast<Uint8>(device->format.Channels);
  want.samples = 1024;
  want.callback = FillFromLoop;
  want.userdata = device;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the hardware takes.
  device->systemDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  return device->systemDevice != 0;
}

void SystemWaveStart(WaveDevice* device, WaveHeader* header) {
  SDL_LockAudioDevice(device->systemDevice);
  device->header = header;
  device->readOffset = 0;
  SDL_UnlockAudioDevice(device->systemDevice);
  SDL_PauseAudioDevice(device->systemDevice, 0);
}

void SystemWaveStop(WaveDevice* device) {
  SDL_PauseAudioDevice(device->systemDevice, 1);
  SDL_LockAudioDevice(device->systemDevice);
  device->header = nullptr;
  device->readOffset = 0;
  SDL_UnlockAudioDevice(device->systemDevice);
}

// SDL runs no callback on a paused device, so the published position holds.
void SystemWavePause(WaveDevice* device, bool paused) { SDL_PauseAudioDevice(device->systemDevice, paused ? 1 : 0); }

void SystemWaveClose(WaveDevice* device) {
  SDL_CloseAudioDevice(device->systemDevice);
  device->systemDevice = 0;
}

uint32_t SystemWavePosition(WaveDevice* device) { return device->position.load(std::memory_order_acquire); }

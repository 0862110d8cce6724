// The sound device record shared by the wave-out operations and their two backends (the
// system's device: SDL2 audio, or Web Audio in a page; and the virtual device); the player sees
// it only as an opaque handle.
#pragma once
#include <atomic>
#include <cstdint>
#include <thread>

#include "player/device.h"

struct WaveDevice {
  bool isVirtual;
  WaveFormat format;
  // Bytes played, published with release after the bytes were read, so that the mixing
  // thread, which refills what lies behind it, never writes what the device still reads.
  std::atomic<uint32_t> position{0};
  // Counts the player's writes, published with release after the blocks were written and read
  // with acquire before each copy, so that the reader sees a block even when it was written just
  // ahead of it.
  std::atomic<uint32_t> written{0};
  WaveHeader* header = nullptr;  // the looping buffer, null while stopped
  uint32_t systemDevice = 0;     // system backend: SDL's open device, or the page's
  uint32_t readOffset = 0;       // SDL backend: next byte of the buffer to read (audio thread)
  int64_t startNs = 0;           // virtual backend: virtual time when the buffer was written
  uint64_t playedBytes = 0;      // virtual backend: bytes played since then
  // Virtual backend: the handshake with whoever refills the buffer (wave_virtual.cpp).
  std::thread::id clockThread;                // started the device; moves the virtual clock
  std::atomic<uint32_t> refillPasses{0};      // position reads by any other thread
  std::atomic<uint32_t> refilledPosition{0};  // everything behind it has been refilled
  std::atomic<bool> readByClockThread{false};
  uint32_t lastRefillRead = 0;  // the refilling thread's own: the position it read last
  bool refillGivenUp = false;   // nothing refilled for a long stall: the device plays on
};

// Bytes of the buffer the device loops over: whole frames only, so a ragged length never
// shifts the channels at the wrap.
inline uint32_t LoopBytes(const WaveDevice& device, const WaveHeader& header) {
  return header.Length - header.Length % device.format.BlockAlign;
}

// The system's backend (wave_sdl.cpp natively, wave_web.cpp in a page). Open is false when
// there is no sound device; Start loops over the header's buffer; Stop returns once the device
// no longer reads it and clears device->header; Position is the bytes played, any thread.
// Thread that plays the song.
bool SystemWaveOpen(WaveDevice* device);
void SystemWaveStart(WaveDevice* device, WaveHeader* header);
void SystemWaveStop(WaveDevice* device);
void SystemWaveClose(WaveDevice* device);
uint32_t SystemWavePosition(WaveDevice* device);
// Holds or resumes the reading of the buffer; the position holds meanwhile.
void SystemWavePause(WaveDevice* device, bool paused);

// Virtual backend: plays by the virtual clock. Same contract and thread, except Position,
// which any thread may call (it is WaveOutGetPosition for a virtual device).
bool VirtualWaveOpen(WaveDevice* device);
uint32_t VirtualWavePosition(WaveDevice* device);
void VirtualWaveStart(WaveDevice* device, WaveHeader* header);
void VirtualWaveStop(WaveDevice* device);
void VirtualWaveClose(WaveDevice* device);
void VirtualWavePause(WaveDevice* device);
void VirtualWaveRestart(WaveDevice* device);

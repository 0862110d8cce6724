// What the player needs from the system it runs on: a sound device that plays one buffer
// in an endless loop and reports its play position, and the program's built-in resources.
#pragma once
#include <cstdint>

// PCM format of the wave-out device; the player always asks for 44100 Hz 16-bit stereo.
struct WaveFormat {
  uint16_t Channels;
  uint32_t SamplesPerSec;
  uint32_t AvgBytesPerSec;
  uint16_t BlockAlign;
  uint16_t BitsPerSample;
};

// The one buffer the device loops over. Data stays owned by the player.
struct WaveHeader {
  int16_t* Data;
  uint32_t Length;  // bytes
  bool Prepared;
};

struct WaveDevice;  // opaque; owned by the implementation between open and close

// Implemented by platform/ (the SDL2 device, or the virtual device in virtual mode; in the
// browser build, the Web Audio device). All are called on the thread that plays the song,
// except WaveOutGetPosition, which the mixing thread calls while the device reads the buffer
// (in a browser, the page's one thread calls them all).
WaveDevice* WaveOutOpen(const WaveFormat& format);  // null when no device can be opened
void WaveOutPrepareHeader(WaveDevice* device, WaveHeader* header);
void WaveOutWrite(WaveDevice* device, WaveHeader* header);  // starts looping over the buffer
uint32_t WaveOutGetPosition(WaveDevice* device);            // bytes played; wraps at 2^32
void WaveOutReset(WaveDevice* device);  // on return the device no longer reads the buffer
// The player has written blocks of the buffer, maybe just ahead of the play position (a seek
// mixes the ring again from there): the device's reader is to see those writes when it comes to
// them. Mixing thread, after each block; lock-free.
void WaveOutWritten(WaveDevice* device);
// Pause: on return the device reads nothing more and its position holds; Restart goes on
// reading from where it stopped. Either one is harmless when the device is already so.
void WaveOutPause(WaveDevice* device);
void WaveOutRestart(WaveDevice* device);
void WaveOutUnprepareHeader(WaveDevice* device, WaveHeader* header);
void WaveOutClose(WaveDevice* device);

// A resource built into the executable, matched by name and type without regard to case.
// Returns false when there is none; the bytes live for the whole process.
bool ResourceFind(const char* name, const char* type, const uint8_t** data, uint32_t* size);

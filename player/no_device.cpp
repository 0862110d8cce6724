// The system side of the player for programs that only render offline (the tools): no sound
// device opens and no resource is built in, so nothing of the platform is linked or loaded.
#include "player/device.h"

WaveDevice* WaveOutOpen(const WaveFormat&) { return nullptr; }
void WaveOutPrepareHeader(WaveDevice*, WaveHeader*) {}
void WaveOutWrite(WaveDevice*, WaveHeader*) {}
uint32_t WaveOutGetPosition(WaveDevice*) { return 0; }
void WaveOutReset(WaveDevice*) {}
void WaveOutWritten(WaveDevice*) {}
void WaveOutPause(WaveDevice*) {}
void WaveOutRestart(WaveDevice*) {}
void WaveOutUnprepareHeader(WaveDevice*, WaveHeader*) {}
void WaveOutClose(WaveDevice*) {}

bool ResourceFind(const char*, const char*, const uint8_t**, uint32_t*) { return false; }

// Time as the programs read it: performance counter, tick count, time of day and sleep.
// All come from one clock source, real or virtual (virtual.h).
#pragma once
#include <cstdint>

// High-resolution counter, counting from the platform's start so that its seconds stay
// precise in a 32-bit float for hours. Any thread.
int64_t ClockCounter();

// Counts of ClockCounter per second. Any thread.
int64_t ClockFrequency();

// Milliseconds as a 32-bit count that wraps after about 49.7 days. Any thread.
uint32_t ClockTicks();

struct LocalTime {
  int hour;         // 0..23
  int minute;       // 0..59
  int second;       // 0..59
  int millisecond;  // 0..999
};

// The local time of day. Any thread.
LocalTime ClockLocalTime();

// Waits ms milliseconds; in virtual mode advances the virtual clock instead. Main thread.
void ClockSleep(uint32_t ms);

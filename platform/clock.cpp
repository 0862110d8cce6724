// The clock source: a monotonic real clock counted from the platform's start, or the
// virtual clock of virtual mode; counter, tick count, time of day and sleep read from it.
#include "platform/clock.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

#include "platform/internal.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace {

using SteadyClock = std::chrono::steady_clock;

const SteadyClock::time_point startPoint = SteadyClock::now();

// Set while virtual mode holds the clock, with the step a sleep takes in its place.
std::atomic<bool> virtualOn{false};
void (*virtualAdvance)(int64_t ns) = nullptr;

std::atomic<int64_t> virtualNs{0};
std::atomic<uint32_t> virtualStartTicks{0};
std::atomic<uint32_t> virtualStartTimeOfDayMs{0};

}  // namespace

int64_t ClockRealNowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now() - startPoint).count();
}

void ClockUseVirtual(void (*advance)(int64_t ns)) {
  virtualAdvance = advance;
  virtualOn.store(advance != nullptr);
}

bool ClockIsVirtual() { return virtualOn.load(std::memory_order_relaxed); }

// What the programs read: on a page, the time its tab was hidden is left out, since the show
// drew nothing and its sound was held meanwhile.
int64_t ClockNowNs() {
  if (ClockIsVirtual()) return virtualNs.load(std::memory_order_acquire);
#ifdef __EMSCRIPTEN__
  return PageClockNs();
#else
  return ClockRealNowNs();
#endif
}

void VirtualClockSet(int64_t ns) { virtualNs.store(ns, std::memory_order_release); }

void VirtualClockStart(uint32_t startTicks, uint32_t startTimeOfDayMs) {
  virtualStartTicks.store(startTicks);
  virtualStartTimeOfDayMs.store(startTimeOfDayMs);
  virtualNs.store(0);
}

int64_t ClockCounter() { return ClockNowNs(); }

int64_t ClockFrequency() { return 1000000000; }

uint32_t ClockTicks() {
  if (ClockIsVirtual()) return virtualStartTicks.load() + static_cast<uint32_t>(virtualNs.load() / 1000000);
#ifdef __EMSCRIPTEN__
  // A page's tick count leaves out the hidden time as its counter does; no show reads it as
  // time since boot.
  return static_cast<uint32_t>(ClockNowNs() / 1000000);
#else
  // The real tick count runs from boot, as the monotonic clock does.
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000);
#endif
}

LocalTime ClockLocalTime() {
  int64_t msOfDay = 0;
  if (ClockIsVirtual()) {
    msOfDay = (virtualStartTimeOfDayMs.load() + virtualNs.load() / 1000000) % 86400000;
  } else {
    const auto now = std::chrono::system_clock::now();
    const time_t seconds = std::chrono::system_clock::to_time_t(now);
    tm local{};
    localtime_r(&seconds, &local);
    const int64_t ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    msOfDay = ((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 1000LL + ms;
  }
  return LocalTime{static_cast<int>(msOfDay / 3600000), static_cast<int>(msOfDay / 60000 % 60),
                   static_cast<int>(msOfDay / 1000 % 60), static_cast<int>(msOfDay % 1000)};
}

void ClockSleep(uint32_t ms) {
  if (ClockIsVirtual()) {
    virtualAdvance(static_cast<int64_t>(ms) * 1000000);
    return;
  }
#ifdef __EMSCRIPTEN__
  // A page's one thread cannot block: the wait gives the page its turn meanwhile.
  emscripten_sleep(ms);
#else
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
#endif
}

// Virtual mode: the settings, the frame step at every swap, the jump to the next timer on
// idle polls, the time limit, the captures of presented frames and the run's report.
#include "platform/screen.h"
#include "platform/virtual.h"

#include <cstdio>
#include <vector>

#include "platform/clock.h"
#include "platform/internal.h"

namespace {

constexpr int64_t DefaultFrameStepNs = 1000000000 / 60;

struct VirtualState {
  VirtualSettings settings{};
  std::vector<bool> captureDone;
  VirtualReport report{};
  bool idlePollPending = false;  // the last poll found nothing and nothing ran since
  int64_t stepCarry = 0;         // framesPerSecond: nanosecond fractions owed, in 1/N ns
};

VirtualState state;

int64_t FrameStepNs() {
  if (state.settings.framesPerSecond > 0) return 1000000000 / state.settings.framesPerSecond;
  return state.settings.frameStepNs > 0 ? state.settings.frameStepNs : DefaultFrameStepNs;
}

// One swap's step; at N frames per second the remainders of 10^9 / N add up to whole
// nanoseconds, so the frame times never drift from the frame count.
int64_t NextFrameStepNs() {
  const int rate = state.settings.framesPerSecond;
  if (rate <= 0) return FrameStepNs();
  state.stepCarry += 1000000000 % rate;
  const int64_t extra = state.stepCarry / rate;
  state.stepCarry %= rate;
  return 1000000000 / rate + extra;
}

void SaveCapture(Window* window, const char* path) {
  if (ScreenSavePng(window, path)) {
    ++state.report.capturesSaved;
  } else {
    ++state.report.captureFailures;
    std::fprintf(stderr, "virtual mode: cannot write %s\n", path);
  }
}

void SaveDueCaptures(Window* window, int64_t frame, int64_t nowNs) {
  if (state.settings.everyFramePath) {
    char path[4096];
    std::snprintf(path, sizeof path, state.settings.everyFramePath, static_cast<int>(frame));
    SaveCapture(window, path);
  }
  for (size_t i = 0; i < state.settings.captureCount; ++i) {
    const CaptureRequest& request = state.settings.captures[i];
    if (state.captureDone[i] || nowNs < request.atNs) continue;
    state.captureDone[i] = true;
    SaveCapture(window, request.path);
  }
}

}  // namespace

void VirtualModeEnable(const VirtualSettings& settings) {
  state = VirtualState{};
  state.settings = settings;
  state.captureDone.assign(settings.captureCount, false);
  VirtualClockStart(settings.startTicks, settings.startTimeOfDayMs);
  VirtualAudioReset(settings.recordAudio);
  ClockUseVirtual(VirtualClockAdvance);
}

void VirtualModeDisable() { ClockUseVirtual(nullptr); }

bool VirtualModeOn() { return ClockIsVirtual(); }

VirtualReport VirtualModeReport() {
  VirtualReport report = state.report;
  report.timeNs = ClockNowNs();
  return report;
}

void VirtualClockAdvance(int64_t ns) {
  if (!VirtualModeOn() || ns < 0) return;
  state.idlePollPending = false;
  const int64_t now = ClockNowNs() + ns;
  VirtualClockSet(now);
  VirtualAudioAdvance(now);
}

bool VirtualLimitReached() {
  const int64_t limit = state.settings.timeLimitNs;
  if (limit <= 0 || ClockNowNs() < limit) return false;
  state.report.limitReached = true;
  return true;
}

bool VirtualRefusesDisplayModes() { return VirtualModeOn() && state.settings.refuseDisplayModes; }

bool VirtualRefusesSoundDevice() { return VirtualModeOn() && state.settings.refuseSoundDevice; }

bool VirtualIdlePoll(int64_t nextDueNs) {
  if (!state.idlePollPending) {
    state.idlePollPending = true;
    return false;
  }
  const int64_t now = ClockNowNs();
  VirtualClockAdvance(nextDueNs >= 0 ? (nextDueNs > now ? nextDueNs - now : 0) : FrameStepNs());
  return true;
}

void VirtualAfterSwap(Window* window, int width, int height) {
  const int64_t now = ClockNowNs();
  const int64_t frame = state.report.frames++;
  SaveDueCaptures(window, frame, now);
  if (state.settings.onSwap) state.settings.onSwap(SwapInfo{window, frame, now, width, height}, state.settings.user);
  VirtualClockAdvance(NextFrameStepNs());
}

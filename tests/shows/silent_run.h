// A whole run of a show's entry in virtual mode with its sound recorded: whether it ended by
// itself and whether anything was heard. For the runs whose module the player refuses.
#pragma once
#include <cstdint>

#include "platform/virtual.h"
#include "tests/short_run.h"

struct SilentRun {
  int64_t Frames;
  bool EndedByItself;
  bool Silent;
};

inline SilentRun RunWholeShow(int (*entry)(), int64_t frameStepNs, int64_t limitNs) {
  VirtualSettings settings{};
  settings.frameStepNs = frameStepNs;
  settings.timeLimitNs = limitNs;
  settings.recordAudio = true;
  VirtualModeEnable(settings);
  entry();
  VirtualReport report = VirtualModeReport();
  bool silent = RecordingIsSilent();
  VirtualModeDisable();
  return {report.frames, !report.limitReached, silent};
}

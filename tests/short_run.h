// A short run of a show's entry in virtual mode that one posted message ends, shared by the
// shows' tests: how many frames it presented and whether the time limit had to stop it.
#pragma once
#include <cstdint>

#include "platform/messages.h"
#include "platform/virtual.h"

struct ShortRun {
  int64_t Frames;
  bool LimitReached;
};

// The message posted to the show's window right after the given frame is presented.
struct Poster {
  uint32_t Message;
  uintptr_t WParam;
  int64_t AtFrame;
};

inline ShortRun RunUntilMessage(int (*entry)(), Poster poster, int64_t limitNs = 3LL * 1000000000) {
  VirtualSettings settings{};
  settings.timeLimitNs = limitNs;
  settings.user = &poster;
  settings.onSwap = [](const SwapInfo& info, void* user) {
    const Poster& post = *static_cast<const Poster*>(user);
    if (info.frame == post.AtFrame) MessagePost(info.window, post.Message, post.WParam, 0);
  };
  VirtualModeEnable(settings);
  entry();
  VirtualReport report = VirtualModeReport();
  VirtualModeDisable();
  return {report.frames, report.limitReached};
}

// Runs of a show's entry in virtual mode shared by the shows' tests: a short run that one posted
// message ends (how many frames it presented, whether the time limit had to stop it), and
// whether a run's recorded sound was silence.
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
  bool ReleaseAtOnce = false;  // a key-up right behind the key-down
};

inline ShortRun RunUntilMessage(int (*entry)(), Poster poster, int64_t limitNs = 3LL * 1000000000) {
  VirtualSettings settings{};
  settings.timeLimitNs = limitNs;
  settings.user = &poster;
  settings.onSwap = [](const SwapInfo& info, void* user) {
    const Poster& post = *static_cast<const Poster*>(user);
    if (info.frame != post.AtFrame) return;
    MessagePost(info.window, post.Message, post.WParam, 0);
    if (post.ReleaseAtOnce) MessagePost(info.window, MessageKeyUp, post.WParam, 0);
  };
  VirtualModeEnable(settings);
  entry();
  VirtualReport report = VirtualModeReport();
  VirtualModeDisable();
  return {report.frames, report.limitReached};
}

// Whether everything the virtual sound device recorded is silence.
inline bool RecordingIsSilent() {
  for (int16_t sample : VirtualAudioRecording())
    if (sample != 0) return false;
  return true;
}

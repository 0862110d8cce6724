// The show with a corrupted module built in: the signature is right, the header is not. The
// player refuses it, and the show runs silently to its end on the same timeline; the readout
// walks the 64 bytes there are and wraps.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/virtual.h"
#include "player/music.h"
#include "tests/short_run.h"
#include "zimbrel/entry.h"
#include "zimbrel/scenes.h"
#include "zimbrel/show.h"
#include "zimbrel/window_frame.h"

alignas(16) const uint8_t EmbeddedModule[] = {
    'E', 'x', 't', 'e', 'n', 'd', 'e', 'd', ' ', 'M', 'o', 'd', 'u', 'l', 'e', ':', ' ',
    'b', 'r', 'o', 'k', 'e', 'n', 0x1A, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF};
const uint32_t EmbeddedModule_size = sizeof EmbeddedModule;

using namespace zimbrel;

namespace {

struct CorruptRun {
  int64_t Frames = 0;
  int32_t LastRespectIndex = 0;
  bool IndexInModule = true;
  bool IndexFollowsFrames = true;
  std::string ReadoutAtFrame63;
  std::string ReadoutAtFrame64;
};

TEST(CorruptModule, TheShowRunsSilentlyToItsEnd) {
  static_assert(sizeof EmbeddedModule == 64);
  CorruptRun run;
  VirtualSettings settings{};
  settings.frameStepNs = 200000000;  // 5 frames a second: the timeline does not depend on it
  settings.timeLimitNs = 400LL * 1000000000;
  settings.recordAudio = true;
  settings.user = &run;
  settings.onSwap = [](const SwapInfo& info, void* user) {
    CorruptRun& state = *static_cast<CorruptRun*>(user);
    state.Frames = info.frame + 1;
    state.LastRespectIndex = RespectIndex;
    if (FrameIndex < 0 || FrameIndex >= static_cast<int32_t>(EmbeddedModule_size)) state.IndexInModule = false;
    if (FrameIndex != (info.frame + 1) % 64) state.IndexFollowsFrames = false;
    if (info.frame == 62) state.ReadoutAtFrame63 = ModuleReadoutText();
    if (info.frame == 63) state.ReadoutAtFrame64 = ModuleReadoutText();
  };
  VirtualModeEnable(settings);
  ZimbrelEntry();
  VirtualReport report = VirtualModeReport();
  bool silent = RecordingIsSilent();
  VirtualModeDisable();
  EXPECT_FALSE(report.limitReached);
  EXPECT_EQ(run.LastRespectIndex, 19);
  EXPECT_TRUE(silent);
  EXPECT_TRUE(run.IndexInModule);
  EXPECT_TRUE(run.IndexFollowsFrames);
  EXPECT_EQ(run.ReadoutAtFrame63, "XM 255 KELVREMI");
  EXPECT_EQ(run.ReadoutAtFrame64, "XM 69 KELVREMI");  // wrapped to byte 0, the E
}

}  // namespace

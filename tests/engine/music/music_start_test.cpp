// The show with a module resource: the music starts with the first frame of the show.
// Its own program, so the silent runs next door keep a program without the resource.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/entry.h"
#include "platform/messages.h"
#include "platform/resources.h"
#include "platform/virtual.h"
#include "assets/xmwriter.h"

namespace {

// A looping sine note held on one channel; registered before any run as TITLE/MUSIC.
const std::vector<uint8_t>& FixtureModule() {
  static const std::vector<uint8_t> bytes = [] {
    XmPattern pattern = XmMakePattern(64, 1);
    XmAt(pattern, 0, 0) = XmCell{XmNote("C-4"), 1, 0, 0, 0};
    return XmWrite(XmSimpleModule(pattern, {XmSingleSampleInstrument(XmSineWave(64, true))}));
  }();
  return bytes;
}

struct Loud {
  int64_t FirstFrameSamples = -1;  // samples recorded when the first frame was presented
};

TEST(EngineMusic, StartsWithTheFirstFrame) {
  static const ResourceEntry entry = {"TITLE", "MUSIC", FixtureModule().data(),
                                      static_cast<uint32_t>(FixtureModule().size())};
  ResourceRegister(&entry, 1);

  Loud loud;
  VirtualSettings settings{};
  settings.timeLimitNs = 5LL * 1000000000;
  settings.recordAudio = true;
  settings.user = &loud;
  settings.onSwap = [](const SwapInfo& info, void* user) {
    Loud& state = *static_cast<Loud*>(user);
    if (info.frame == 0) state.FirstFrameSamples = static_cast<int64_t>(VirtualAudioRecording().size());
    if (info.frame == 60) MessagePost(info.window, MessageKeyDown, KeyEscape, 0);
  };
  VirtualModeEnable(settings);
  engine::EngineEntry();
  VirtualReport report = VirtualModeReport();
  std::vector<int16_t> heard = VirtualAudioRecording();
  VirtualModeDisable();

  EXPECT_FALSE(report.limitReached);
  // Nothing plays during the start-up pause (at most one frame's worth by the first
  // frame's end); by Esc, a second later, the note sounds.
  EXPECT_GE(loud.FirstFrameSamples, 0);
  EXPECT_LT(loud.FirstFrameSamples, 44100 * 2 / 10);
  int loudest = 0;
  for (int16_t sample : heard) loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
  EXPECT_GT(loudest, 1000);
}

}  // namespace

// A show on a machine without a sound card: one line says so, nothing else is printed, and
// the show runs silently on its own timeline to its end. Engine stands for all three: the
// line comes from the platform's one sound device, whichever show opens it.
#include <gtest/gtest.h>

#include <string>

#include "engine/entry.h"
#include "platform/virtual.h"

namespace {

constexpr int64_t Second = 1000000000;

struct Show {
  const char* name;
  int (*entry)();
  int64_t frameStepNs;  // a coarse step keeps the run short; the timelines keep their times
};

// Five frames a second: the timeline keeps its times, the run stays short.
const Show Shows[] = {
    {"Engine", engine::EngineEntry, Second / 5},
};

class NoSoundDevice : public testing::TestWithParam<Show> {};

TEST_P(NoSoundDevice, OneLineThenTheShowRunsSilentlyToItsEnd) {
  VirtualSettings settings{};
  settings.frameStepNs = GetParam().frameStepNs;
  settings.timeLimitNs = 200 * Second;
  settings.refuseSoundDevice = true;
  VirtualModeEnable(settings);
  testing::internal::CaptureStderr();
  GetParam().entry();
  const std::string error = testing::internal::GetCapturedStderr();
  const VirtualReport report = VirtualModeReport();
  VirtualModeDisable();
  EXPECT_FALSE(report.limitReached);
  EXPECT_GT(report.timeNs, 60 * Second);
  EXPECT_EQ(error, "no sound device: the show plays without sound\n");
}

INSTANTIATE_TEST_SUITE_P(Shows, NoSoundDevice, testing::ValuesIn(Shows),
                         [](const testing::TestParamInfo<Show>& info) { return std::string(info.param.name); });

}  // namespace

// Engine and quindar with a module resource that is cut short or corrupted: the player makes
// nothing of it, and each show runs silently on its own timeline to its end.
#include <gtest/gtest.h>

#include <vector>

#include "assets/xmwriter.h"
#include "engine/entry.h"
#include "platform/resources.h"
#include "quindar/entry.h"
#include "silent_run.h"

namespace {

constexpr int64_t Second = 1000000000;

// A module of one note, as the shows' own music would be.
std::vector<uint8_t> GoodModule() {
  XmPattern pattern = XmMakePattern(64, 2);
  XmAt(pattern, 0, 0) = XmCell{XmNote("C-4"), 1, 0, 0, 0};
  return XmWrite(XmSimpleModule(pattern, {XmSingleSampleInstrument(XmSineWave(64, true))}));
}

struct BadModule {
  const char* what;
  std::vector<uint8_t> bytes;
};

std::vector<BadModule> MakeBadModules() {
  std::vector<uint8_t> truncated = GoodModule();
  truncated.resize(100);  // the signature and the name, the header cut off in its counts
  std::vector<uint8_t> corrupted = GoodModule();
  corrupted[68] = 0xFF;  // 255 channels: refused
  return {{"truncated", truncated}, {"corrupted", corrupted}};
}

struct Show {
  const char* name;
  int (*entry)();
  const char* resource;
  int64_t frameStepNs;  // a coarse step keeps the run short; the timelines keep their times
  int64_t limitNs;
};

const Show Shows[] = {
    {"Engine", engine::EngineEntry, "TITLE", Second / 10, 200 * Second},
    {"quindar", quindar::QuindarEntry, "MAINMUSIC", Second / 50, 200 * Second},
};

struct Case {
  const Show* show;
  int module;  // index into MakeBadModules()
};

class BadModules : public testing::TestWithParam<Case> {};

TEST_P(BadModules, TheShowRunsSilentlyToItsEnd) {
  // One entry per resource name; the case's bytes go into both before its run.
  static ResourceEntry entries[2] = {{"TITLE", "MUSIC", nullptr, 0}, {"MAINMUSIC", "MUSIC", nullptr, 0}};
  static const bool registered = (ResourceRegister(entries, 2), true);
  (void)registered;
  static const std::vector<BadModule> modules = MakeBadModules();
  const Show& show = *GetParam().show;
  const BadModule& module = modules[size_t(GetParam().module)];
  for (ResourceEntry& entry : entries) {
    entry.data = module.bytes.data();
    entry.size = uint32_t(module.bytes.size());
  }
  SilentRun run = RunWholeShow(show.entry, show.frameStepNs, show.limitNs);
  EXPECT_TRUE(run.EndedByItself) << show.name << " with a " << module.what << " module";
  EXPECT_TRUE(run.Silent) << show.name << " with a " << module.what << " module";
  EXPECT_GT(run.Frames, 100) << show.name << " with a " << module.what << " module";
}

INSTANTIATE_TEST_SUITE_P(Shows, BadModules,
                         testing::Values(Case{&Shows[0], 0}, Case{&Shows[0], 1}, Case{&Shows[1], 0},
                                         Case{&Shows[1], 1}));

}  // namespace

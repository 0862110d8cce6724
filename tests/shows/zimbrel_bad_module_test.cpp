// zimbrel with a built-in module that is empty or cut off in its header (the program this
// file is built into decides which): the show runs silently to its end.
#include <gtest/gtest.h>

#include "silent_run.h"
#include "zimbrel/entry.h"

namespace {

TEST(BadModule, ZimbrelRunsSilentlyToItsEnd) {
  // Five frames a second: the timeline counts clock seconds, not frames.
  SilentRun run = RunWholeShow(zimbrel::ZimbrelEntry, 200000000, 400LL * 1000000000);
  EXPECT_TRUE(run.EndedByItself);
  EXPECT_TRUE(run.Silent);
}

}  // namespace

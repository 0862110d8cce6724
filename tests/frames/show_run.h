// The shows as the frames tests and the approving tool run them: whole, in virtual mode at
// democap's 60 frames a second, with a hook on every presented frame.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frame_record.h"
#include "platform/virtual.h"

struct ShowUnderTest {
  const char* Name;
  int (*Entry)();
  // Where the show's timeline stands in the frame just presented, in words: it changes
  // exactly when a scene, an overlay or a text switches, so each change is worth a sample.
  std::string (*TimelineAt)();
  // Moments (virtual seconds) kept at full size: the main scenes and texts, as many as keep
  // the record small.
  std::vector<double> KeySeconds;
  // Side of the blocks whose means are kept of every sample: small enough that one letter of
  // the show's smallest text moves a block well past the tolerance.
  int BlockSide;
  // How far its frames may stray from the record.
  Tolerance Allowed;
};

extern const ShowUnderTest EngineUnderTest;
extern const ShowUnderTest QuindarUnderTest;
extern const ShowUnderTest ZimbrelUnderTest;

// The show of that name, or null.
const ShowUnderTest* FindShow(const std::string& name);

constexpr int ShowFramesPerSecond = 60;

struct ShowRunResult {
  int64_t FramesPresented = 0;
  bool EndedByItself = false;
};

// Runs the show to its end (or ten minutes of virtual time), calling onFrame after each
// presented frame with the frame's context current.
ShowRunResult RunShow(const ShowUnderTest& show, const std::function<void(const SwapInfo&)>& onFrame);

// The presented frame as RGB. Inside onFrame only.
Picture ReadPresentedFrame(const SwapInfo& info);

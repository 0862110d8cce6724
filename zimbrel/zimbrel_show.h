// The program entry of the show and its frame: the start-up order, the frame loop, and the
// composition of one frame from the timeline tables and the random glitches.
#pragma once
#include <cstdint>

namespace zimbrel {

// The program entry: the whole show from the first window to the last frame; 0 always.
// Starts from the initial state every time, so a tool may run the show more than once in
// one process.
int ZimbrelEntry();

// The scene drawn under everything else in a second.
enum BackgroundScene : uint8_t { NoBackground, ClusterBackground, TunnelBackground };
BackgroundScene BackgroundAt(int32_t s);

// Whether a second draws, over the background: the tunnel again, the phrases, the scan lines,
// the respects list; and whether it multiplies instead of adding.
bool TunnelOverlayAt(int32_t s);
bool PhrasesAt(int32_t s);
bool ScanLinesAt(int32_t s);
bool RespectsAt(int32_t s);
bool MultiplyAt(int32_t s);

// One frame: updates, fade, scenes and overlays in their order, then the swap.
void ComposeFrame();

}  // namespace zimbrel

// The show behind its entry (entry.h) and its frame: the start-up order, the frame loop, and
// the composition of one frame from the timeline tables and the random glitches.
#pragma once
#include <cstdint>

namespace zimbrel {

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

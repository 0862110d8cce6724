// A show's page program: runs the show's entry on the page's canvas with its music, or, when the
// page asks for stills (index.html?show=NAME&at=S or at=S1,S2,...), on the virtual clock,
// holding the frame at each second asked until the page has taken it.
#include <emscripten/emscripten.h>

#include <vector>

#include SHOW_HEADER
#include "platform/platform.h"

namespace {

// clang-format off
// The seconds the page asks to stop at, in order; none to play the show.
EM_JS(int, WebStillCount, (), { return Array.isArray(Module.showAt) ? Module.showAt.length : 0; });
EM_JS(double, WebStillSecond, (int index), { return Module.showAt[index]; });

EM_JS(void, WebFrameReady, (double frame, double seconds, bool last), {
  Module.frameTaken = false;
  if (Module.onFrameReady) Module.onFrameReady(frame, seconds, last);
});

EM_JS(bool, WebFrameTaken, (), { return !!Module.frameTaken; });

EM_JS(void, WebShowEnded, (int code), {
  if (Module.onShowEnd) Module.onShowEnd(code);
});
// clang-format on

// The seconds asked, read once from the page before the show starts.
struct Stills {
  std::vector<double> seconds;
  size_t next = 0;  // the still to stop at next
};

Stills stills;

// The first frame presented at or after a second asked stays on the canvas until the page has
// taken it; after the last one the show goes no further, and the page drops the program.
void HoldFrameAt(const SwapInfo& info, void*) {
  if (stills.next >= stills.seconds.size()) return;
  // Half a microsecond of slack: frame times are whole nanoseconds of sixtieths of a second.
  if (static_cast<double>(info.timeNs) + 500 < stills.seconds[stills.next] * 1e9) return;
  const bool last = ++stills.next == stills.seconds.size();
  WebFrameReady(static_cast<double>(info.frame), static_cast<double>(info.timeNs) / 1e9, last);
  while (last || !WebFrameTaken()) emscripten_sleep(50);
}

}  // namespace

// The show's clock as the platform gives it, in seconds: the page compares it with the music's
// position (window.showSeconds).
extern "C" EMSCRIPTEN_KEEPALIVE double ShowClockSeconds() {
  return static_cast<double>(ClockCounter()) / static_cast<double>(ClockFrequency());
}

int main() {
  for (int i = 0; i < WebStillCount(); ++i) stills.seconds.push_back(WebStillSecond(i));
  if (!stills.seconds.empty()) {
    VirtualSettings settings{};
    settings.framesPerSecond = 60;
    settings.onSwap = HoldFrameAt;
    VirtualModeEnable(settings);
  }
  const int code = SHOW_ENTRY();
  WebShowEnded(code);
  return code;
}

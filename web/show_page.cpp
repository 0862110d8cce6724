// A show's page program: runs the show's entry on the page's canvas with its music, or, when the
// page asks for a still (index.html?show=NAME&at=S), on the virtual clock up to second S.
#include <emscripten/emscripten.h>

#include SHOW_HEADER
#include "platform/platform.h"

namespace {

// clang-format off
// The second the page asks to stop at, or -1 to play the show.
EM_JS(double, WebRequestedSecond, (), { return typeof Module.showAt === "number" ? Module.showAt : -1; });

EM_JS(void, WebFrameReady, (double frame, double seconds), {
  if (Module.onFrameReady) Module.onFrameReady(frame, seconds);
});

EM_JS(void, WebShowEnded, (int code), {
  if (Module.onShowEnd) Module.onShowEnd(code);
});
// clang-format on

// The first frame presented at or after the asked second stays on the canvas, and the show
// goes no further: the page takes the frame, then drops the whole program.
void HoldFrameAt(const SwapInfo& info, void* user) {
  const double seconds = *static_cast<const double*>(user);
  // Half a microsecond of slack: frame times are whole nanoseconds of sixtieths of a second.
  if (static_cast<double>(info.timeNs) + 500 < seconds * 1e9) return;
  WebFrameReady(static_cast<double>(info.frame), static_cast<double>(info.timeNs) / 1e9);
  for (;;) emscripten_sleep(1000);
}

double stillSecond = -1;

}  // namespace

int main() {
  stillSecond = WebRequestedSecond();
  if (stillSecond >= 0) {
    VirtualSettings settings{};
    settings.framesPerSecond = 60;
    settings.onSwap = HoldFrameAt;
    settings.user = &stillSecond;
    VirtualModeEnable(settings);
  }
  const int code = SHOW_ENTRY();
  WebShowEnded(code);
  return code;
}

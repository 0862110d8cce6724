// A hidden page holds its show: the clock leaves out the time the page was hidden and the sound's
// audio contexts are suspended, so that picture and music stop together and go on in step.
#include <emscripten/emscripten.h>

#include "platform/internal.h"

// Why the sound sets the held time: a hidden tab gets no display frames, so the show stops
// drawing on its own, but Web Audio would play on; suspending a context takes effect a few
// milliseconds after it is asked for, and resuming it a few more. The time left out of the clock
// is the hidden time less what the sound went on playing meanwhile, read off the context's own
// clock, so the show's time and the music's position move on by the same amount across the gap.
// With no context (a show still loading, or one without sound) the whole hidden time is held.
// clang-format off
EM_JS(void, WebHoldListen, (bool on), {
  const hold = Module.pageHold = Module.pageHold || {
    heldMs: 0,      // hidden time left out of the clock, the current stretch not counted
    since: null,    // performance.now() when the page was hidden, while it is
    soundAt: null,  // the sound context's time then
    listener: null,
    contexts() {
      const contexts = [Module.audioContext];
      if (Module.waveDevices) Module.waveDevices.devices.forEach((device) => contexts.push(device.context));
      return contexts.filter((context, i) => context && context.state !== "closed" && contexts.indexOf(context) === i);
    },
    // Ends the held stretch, taking out of it what the sound played.
    release(sound) {
      const played = sound && this.soundAt !== null ? Math.max(0, (sound.currentTime - this.soundAt) * 1000) : 0;
      this.heldMs += Math.max(0, performance.now() - this.since - played);
      this.since = null;
      this.soundAt = null;
    },
    changed() {
      const contexts = this.contexts();
      if (document.hidden) {
        if (this.since !== null) return;
        this.since = performance.now();
        this.soundAt = contexts.length ? contexts[0].currentTime : null;
        contexts.forEach((context) => context.suspend());
        return;
      }
      if (this.since === null) return;
      Promise.all(contexts.map((context) => context.resume())).catch(() => {}).then(() => {
        if (this.since !== null && !document.hidden) this.release(contexts[0]);
      });
    },
  };
  if (on && !hold.listener) {
    hold.listener = () => hold.changed();
    document.addEventListener("visibilitychange", hold.listener);
  } else if (!on && hold.listener) {
    document.removeEventListener("visibilitychange", hold.listener);
    hold.listener = null;
    if (hold.since !== null) hold.release(null);
  }
});

// The page's clock less the time held, from one reading of it: constant while the page is held,
// and never going back when the hold ends.
EM_JS(double, WebShownMs, (), {
  const hold = Module.pageHold;
  if (!hold) return performance.now();
  return hold.since === null ? performance.now() - hold.heldMs : hold.since - hold.heldMs;
});
// clang-format on

namespace {

const double originMs = emscripten_get_now();

}  // namespace

void PageHoldListen(bool on) { WebHoldListen(on); }

int64_t PageClockNs() { return static_cast<int64_t>((WebShownMs() - originMs) * 1e6); }

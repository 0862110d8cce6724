// On a real display (Xvfb): --window gives a window of the show's size, Alt+Enter takes it to
// the whole display and back, and the picture after the switches is the one a run without
// them shows at the same moment, zimbrel's never-cleared picture included.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/entry.h"
#include "platform/messages.h"
#include "platform/screen.h"
#include "platform/virtual.h"
#include "platform/window.h"
#include "zimbrel/entry.h"

namespace {

constexpr int64_t Second = 1000000000;
// Each presented frame advances the virtual clock by 50 ms, so the frame numbers below stand for
// fixed moments of the show's timeline.
constexpr int64_t FrameStepNs = Second / 20;
// Frames at which the window is measured and Alt+Enter pressed, and the frame compared.
constexpr int64_t FirstSwitchFrame = 20;
// Ten frames between each Alt+Enter and the next measurement let the pushed key events be handled
// before the window is sized again.
constexpr int64_t SecondSwitchFrame = 30;
constexpr int64_t LastLookFrame = 40;
// Both runs are read at this same frame number, after every switch has been made and undone.
constexpr int64_t ComparedFrame = 60;

struct Show {
  const char* name;
  int (*entry)();
  int width, height;
};

const Show Shows[] = {
    {"Engine", engine::EngineEntry, 1024, 768},
    {"zimbrel", zimbrel::ZimbrelEntry, 800, 600},
};

struct Size {
  int width = 0, height = 0;
  bool operator==(const Size&) const = default;
};

// Filled by OnSwap during one run; pressKeys decides whether Alt+Enter is pressed, so one watcher
// serves both the switched and the plain run.
struct Watch {
  bool pressKeys;
  Size beforeSwitch, afterFirst, afterSecond;  // the window on the desktop
  Size screenAfterFirst;                       // the size the program sees while full screen
  std::vector<uint8_t> picture;
};

// Pushes a key-down then a key-up of Return with left Alt held into SDL's event queue, as if typed
// at the keyboard.
void PressAltEnter() {
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = SDLK_RETURN;
    event.key.keysym.scancode = SDL_SCANCODE_RETURN;
    event.key.keysym.mod = KMOD_LALT;
    SDL_PushEvent(&event);
  }
}

// Called on each presented frame with the Watch as user data; only four frame numbers act, and the
// last posts quit so the show's entry returns.
void OnSwap(const SwapInfo& info, void* user) {
  Watch* run = static_cast<Watch*>(user);
  Size shown;
  WindowShownSize(info.window, &shown.width, &shown.height);
  if (info.frame == FirstSwitchFrame) {
    run->beforeSwitch = shown;
    if (run->pressKeys) PressAltEnter();
  } else if (info.frame == SecondSwitchFrame) {
    run->afterFirst = shown;
    // The size the program sees, which the test expects to stay the show's own while the desktop
    // window fills the display.
    WindowSize(info.window, &run->screenAfterFirst.width, &run->screenAfterFirst.height);
    if (run->pressKeys) PressAltEnter();
  } else if (info.frame == LastLookFrame) {
    run->afterSecond = shown;
  } else if (info.frame == ComparedFrame) {
    int width = 0, height = 0;
    ScreenRead(info.window, &run->picture, &width, &height);
    MessagePostQuit(0);
  }
}

Watch WatchInWindow(const Show& show, bool pressKeys) {
  Watch run{};
  run.pressKeys = pressKeys;
  VirtualSettings settings{};
  settings.frameStepNs = FrameStepNs;
  settings.timeLimitNs = 20 * Second;
  settings.onSwap = OnSwap;
  settings.user = &run;
  VirtualModeEnable(settings);
  // Chooses display 0 with the flag set for this run, then resets the choice to its default so
  // later runs do not inherit it.
  DisplayChoose(DisplayChoice{0, true});
  show.entry();
  DisplayChoose(DisplayChoice{});
  VirtualModeDisable();
  return run;
}

class WindowSwitch : public testing::TestWithParam<Show> {};

TEST_P(WindowSwitch, AltEnterFillsTheDisplayAndReturnsWithThePictureKept) {
  const Show& show = GetParam();
  const Watch switched = WatchInWindow(show, true);
  int desktopWidth = 0, desktopHeight = 0;
  DisplayDesktopSize(&desktopWidth, &desktopHeight);
  // On a display no larger than the window, filling it would leave the size unchanged and the
  // switch could not be told apart.
  ASSERT_GT(desktopWidth, show.width) << "the display must be larger than the show's window";
  const Size windowSize{show.width, show.height};
  EXPECT_EQ(switched.beforeSwitch, windowSize);
  EXPECT_EQ(switched.afterFirst, (Size{desktopWidth, desktopHeight}));
  EXPECT_EQ(switched.screenAfterFirst, windowSize);
  EXPECT_EQ(switched.afterSecond, windowSize);

  // The run without keys gives the reference picture, and its window keeps the show's size at
  // frame 30.
  const Watch plain = WatchInWindow(show, false);
  EXPECT_EQ(plain.afterFirst, windowSize);
  ASSERT_EQ(switched.picture.size(), size_t(show.width) * show.height * 4);
  // Without some byte above 16, a black frame in both runs would pass the comparison below.
  EXPECT_TRUE(std::any_of(switched.picture.begin(), switched.picture.end(), [](uint8_t v) { return v > 16; }))
      << "the compared frame must show something";
  EXPECT_TRUE(switched.picture == plain.picture) << "the picture changed with the switches";
}

INSTANTIATE_TEST_SUITE_P(Shows, WindowSwitch, testing::ValuesIn(Shows),
                         [](const testing::TestParamInfo<Show>& info) { return std::string(info.param.name); });

}  // namespace

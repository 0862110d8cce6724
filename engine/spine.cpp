// The spine of the show: window, start-up order, GL context and fixed state, the window
// procedure with its frame and FPS timers, the smoothed show clock and the polling loop.
#include "spine.h"

#include <GL/gl.h>

#include "cube_lists.h"
#include "entry.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "player/music.h"
#include "render_targets.h"
#include "show.h"
#include "state.h"
#include "text.h"

namespace engine {

Window* MainWindow = nullptr;
GlContext* MainRC = nullptr;
int32_t FrameCount = 0;

namespace {

void SetFixedGlState() {
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  // Set while the modelview matrix is the identity, so the light stays in eye space.
  glLightfv(GL_LIGHT0, GL_POSITION, LightPosition);
  glEnable(GL_COLOR_MATERIAL);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glClearDepth(1.0);
  glShadeModel(GL_FLAT);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  SetProjection(ScreenWidth, ScreenHeight);
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, MaterialDiffuse);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, MaterialSpecular);
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, MaterialShininess);
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, MaterialAmbientDiffuse);
  // Blending stays on with this function for the whole run.
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glClearColor(0, 0, 0, 0);
  glEnable(GL_TEXTURE_2D);
}

void OnFrameTimer() {
  ++FrameCount;
  AdvanceClock(ClockTicks());
  AdvanceTimeline();
  RenderFrame();
}

}  // namespace

void AdvanceClock(uint32_t ticksNow) {
  PrevElapsed = Elapsed;
  Elapsed = SmoothElapsed(PrevElapsed, ticksNow - StartTick);
  uint32_t step = Elapsed - PrevElapsed;
  SpinAngle += step / 10.0;
  ShowTime = static_cast<int32_t>(static_cast<uint32_t>(ShowTime) + step);
}

void SetupContext(Window* window) {
  WindowSetBorderless(window, true);
  DisplaySetMode(ScreenWidth, ScreenHeight, 32);
  // No depth bits are asked for; the screen carries a depth buffer all the same.
  MainRC = ContextCreate(window, PixelFormatDesc{32, 0, 0});
  ContextMakeCurrent(window, MainRC);
  SetFixedGlState();
}

void StartShow() {
  WindowSetSize(MainWindow, ScreenWidth, ScreenHeight);
  WindowShow(MainWindow);
  MusicLoad("TITLE", "MUSIC");
  SeedRandom(static_cast<uint64_t>(ClockCounter()));
  CursorShow(false);
  SetupContext(MainWindow);
  // Fonts, then render targets, then geometry: this order fixes the display-list names.
  CreateFontLists();
  CreateRenderTextures();
  BuildCubeList();
  BuildFrameLists();
  ClockSleep(500);
  TimerSet(MainWindow, FpsTimerId, 1000);
  TimerSet(MainWindow, FrameTimerId, 0);
  StartTick = ClockTicks();
  ShowTime = -100;
}

intptr_t MainWndProc(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case MessageDestroy:
      // Released before it is freed, so no call ever lands on a freed context.
      ContextMakeCurrent(window, nullptr);
      ContextDestroy(MainRC);
      MainRC = nullptr;
      TimerKill(window, FpsTimerId);
      MessagePostQuit(0);
      MainWindow = nullptr;
      return 0;
    case MessageKeyDown:
      if (wParam == KeyEscape) QuitRequested = true;
      return 0;
    case MessageTimer:
      if (wParam == FpsTimerId) {
        Fps = FrameCount;
        FrameCount = 0;
      } else if (wParam == FrameTimerId) {
        OnFrameTimer();
      }
      return 0;
    default:
      return DefaultWindowProc(window, message, wParam, lParam);
  }
}

intptr_t RunMainWindow() {
  WindowDesc desc{};
  desc.caption = "Tv";
  desc.width = ScreenWidth;
  desc.height = ScreenHeight;
  desc.proc = MainWndProc;
  desc.visible = false;
  MainWindow = WindowCreate(desc);
  // Without a window no timer ever fires and no key can end the loop: leave at once.
  if (MainWindow == nullptr) return 0;
  StartShow();
  // Polls without ever waiting: the frame timer paces the show, one core stays busy.
  Message message{};
  uintptr_t lastWParam = 0;
  while (!QuitRequested) {
    if (!MessagePeek(&message)) continue;
    lastWParam = message.wParam;
    if (message.type == MessageQuit)
      QuitRequested = true;
    else
      MessageDispatch(message);
  }
  return static_cast<intptr_t>(lastWParam);
}

namespace {

// What the end of the process does for the show: the window, its context and the display
// mode go, and no message of this run is left for a later one in the same process.
void ReleaseAsAtExit() {
  if (MainWindow != nullptr) {
    // The destroy handler posts a quit; taking it keeps it from ending a later run.
    WindowDestroy(MainWindow);
    Message stale{};
    while (MessagePeek(&stale) && stale.type != MessageQuit) {
    }
  }
  DisplayRestoreMode();
  CursorShow(true);
}

}  // namespace

int EngineEntry() {
  ResetShowState();
  FrameCount = 0;
  MainWindow = nullptr;
  MainRC = nullptr;
  RunMainWindow();
  MusicStop();
  ReleaseAsAtExit();
  return 0;
}

}  // namespace engine

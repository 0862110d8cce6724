// The program's spine: window and GL context with their failure messages, global GL state,
// the polling loop, the window procedure with the tick clock, and the three loading frames.
#include "spine.h"

#include <iterator>

#include "entry.h"
#include "models.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/messages.h"
#include "player/music.h"
#include "show.h"
#include "text.h"
#include "textures.h"

namespace quindar {

Window* WindowHandle = nullptr;
GlContext* RenderContext = nullptr;
bool KeyDown[256] = {};
uint8_t LoadProgress = 0;
int64_t ShowTicks = 0;
GLUquadric* Quadric = nullptr;

namespace {

// The message-box caption and texts, Windows-1251 bytes.
const char ErrorCaption[] = "\xCE\xF8\xE8\xE1\xEA\xE0";  // Ошибка
const char CannotRegisterClass[] =  // Невозможно зарегистрировать класс окна!
    "\xCD\xE5\xE2\xEE\xE7\xEC\xEE\xE6\xED\xEE \xE7\xE0\xF0\xE5\xE3\xE8\xF1\xF2\xF0\xE8\xF0\xEE"
    "\xE2\xE0\xF2\xFC \xEA\xEB\xE0\xF1\xF1 \xEE\xEA\xED\xE0!";
const char CannotSwitchToFullscreen[] =  // Невозможно переключиться в полноэкранный режим!
    "\xCD\xE5\xE2\xEE\xE7\xEC\xEE\xE6\xED\xEE \xEF\xE5\xF0\xE5\xEA\xEB\xFE\xF7\xE8\xF2\xFC\xF1"
    "\xFF \xE2 \xEF\xEE\xEB\xED\xEE\xFD\xEA\xF0\xE0\xED\xED\xFB\xE9 \xF0\xE5\xE6\xE8\xEC!";
const char CannotCreateWindow[] =  // Невозможно создать окно!
    "\xCD\xE5\xE2\xEE\xE7\xEC\xEE\xE6\xED\xEE \xF1\xEE\xE7\xE4\xE0\xF2\xFC \xEE\xEA\xED\xEE!";
const char CannotCreateRenderContext[] =  // Невозможно создать OpenGL RC!
    "\xCD\xE5\xE2\xEE\xE7\xEC\xEE\xE6\xED\xEE \xF1\xEE\xE7\xE4\xE0\xF2\xFC OpenGL RC!";
const char CannotActivateRenderContext[] =  // Невозможно запустить OpenGL RC!
    "\xCD\xE5\xE2\xEE\xE7\xEC\xEE\xE6\xED\xEE \xE7\xE0\xEF\xF3\xF1\xF2\xE8\xF2\xFC OpenGL RC!";
const char CannotReleaseDcAndRc[] =  // Невозможно высвободить DC и RC!
    "\xCD\xE5\xE2\xEE\xE7\xEC\xEE\xE6\xED\xEE \xE2\xFB\xF1\xE2\xEE\xE1\xEE\xE4\xE8\xF2\xFC DC "
    "\xE8 RC!";
const char CannotReleaseRc[] =  // Не удалось высвободить RC!
    "\xCD\xE5 \xF3\xE4\xE0\xEB\xEE\xF1\xFC \xE2\xFB\xF1\xE2\xEE\xE1\xEE\xE4\xE8\xF2\xFC RC!";
const char CannotUnregisterClass[] =  // Невозможно разрегистрировать класс окна!
    "\xCD\xE5\xE2\xEE\xE7\xEC\xEE\xE6\xED\xEE \xF0\xE0\xE7\xF0\xE5\xE3\xE8\xF1\xF2\xF0\xE8\xF0"
    "\xEE\xE2\xE0\xF2\xFC \xEA\xEB\xE0\xF1\xF1 \xEE\xEA\xED\xE0!";

const char WindowCaption[] = "quindar";

// Whether the window class "OpenGL" is registered. The platform makes windows from a
// description, so the class is only this mark, but it keeps what registering does: one demo
// window at a time, a second opening failing with the registration's message.
bool ClassRegistered = false;

// A linear congruential generator: one multiply per draw, and reproducible from its seed.
uint32_t RandomState = 0;

void ShowError(const char* text) { MessageBoxShow(ErrorCaption, text, MessageBoxError); }

bool RegisterDemoClass() {
  if (ClassRegistered) return false;
  ClassRegistered = true;
  return true;
}

bool UnregisterDemoClass() {
  if (!ClassRegistered) return false;
  ClassRegistered = false;
  return true;
}

// A failed step after registration: what exists is undone first, then the step's message.
bool FailStart(bool fullscreen, const char* text) {
  CloseDemoWindow(fullscreen);
  ShowError(text);
  return false;
}

// Everything the previous run of this process left behind, back to the fresh-process state.
void ResetDemoState() {
  WindowHandle = nullptr;
  RenderContext = nullptr;
  for (bool& key : KeyDown) key = false;
  LoadProgress = 0;
  ShowTicks = 0;
  ClassRegistered = false;
  ResetTextureNames();
  FontBase = 0;
  ResetShowState();
}

// The last stage: the corridor's list, then the music and the tick clock, started together.
void BuildCorridorAndStartMusic() {
  BuildCorridorList();
  MusicLoad("mainmusic", "music");
  MusicPlay();
  // Tick 0 is the start of the music.
  TimerSet(WindowHandle, ShowTimerId, ShowTimerPeriodMs);
}

// The loading frames, one stage each in this order: the stage's build step, then the bar at
// its percentage. The frame after the full bar is the show's first.
struct LoadingStage {
  void (*Build)();
  uint8_t PercentShown;
};
constexpr LoadingStage LoadingStages[] = {
    {BuildCorridorTexture, 40},
    {BuildTextures, 90},
    {BuildCorridorAndStartMusic, 100},
};
static_assert(LoadingStages[std::size(LoadingStages) - 1].PercentShown == 100, "the last stage fills the bar");

// The first stage whose percentage the bar does not show yet.
void RunLoadingStage() {
  for (const LoadingStage& stage : LoadingStages) {
    if (LoadProgress >= stage.PercentShown) continue;
    stage.Build();
    LoadProgress = stage.PercentShown;
    return;
  }
}

// Green, unlit, growing to the right from x = -0.5 to full width at x = 0.5.
void DrawProgressBar(uint8_t percent) {
  const GLfloat right = percent / 100.0f - 0.5f;
  glDisable(GL_LIGHTING);
  glColor3f(0, 1, 0);
  glBegin(GL_POLYGON);
  glVertex3f(-0.5f, 0.15f, -1);
  glVertex3f(right, 0.15f, -1);
  glVertex3f(right, -0.15f, -1);
  glVertex3f(-0.5f, -0.15f, -1);
  glEnd();
  glEnable(GL_LIGHTING);
}

// A run that ends leaves no message for a later run in the same process.
void DropStaleMessages() {
  Message stale{};
  while (MessagePeek(&stale) && stale.type != MessageQuit) {
  }
}

}  // namespace

void SeedRandom(uint32_t seed) { RandomState = seed; }

int32_t Random(int32_t n) {
  RandomState = RandomState * 134775813u + 1;
  return static_cast<int32_t>((static_cast<uint64_t>(RandomState) * static_cast<uint32_t>(n)) >> 32);
}

bool OpenDemoWindow(int32_t width, int32_t height, bool fullscreen, int32_t colorBits) {
  if (!RegisterDemoClass()) {
    ShowError(CannotRegisterClass);
    return false;
  }
  if (fullscreen && !DisplaySetMode(width, height, colorBits)) {
    ShowError(CannotSwitchToFullscreen);
    fullscreen = false;
  }
  if (fullscreen) CursorShow(false);
  WindowDesc desc{};
  desc.caption = WindowCaption;
  desc.width = width;
  desc.height = height;
  desc.proc = DemoWindowProc;
  desc.borderless = fullscreen;
  desc.outerSize = true;  // the size asked for is the outer size, borders included
  WindowHandle = WindowCreate(desc);
  if (WindowHandle == nullptr) return FailStart(fullscreen, CannotCreateWindow);
  // The platform chooses and sets the pixel format as it makes the context.
  RenderContext = ContextCreate(WindowHandle, PixelFormatDesc{colorBits, 16, 0});
  if (RenderContext == nullptr) return FailStart(fullscreen, CannotCreateRenderContext);
  if (!ContextMakeCurrent(WindowHandle, RenderContext)) return FailStart(fullscreen, CannotActivateRenderContext);
  WindowShow(WindowHandle);
  ResizeView(width, height);
  SetupGL();
  return true;
}

void CloseDemoWindow(bool fullscreen) {
  if (fullscreen) {
    DisplayRestoreMode();
    CursorShow(true);
  }
  if (RenderContext != nullptr) {
    if (!ContextMakeCurrent(WindowHandle, nullptr)) ShowError(CannotReleaseDcAndRc);
    if (!ContextDestroy(RenderContext)) ShowError(CannotReleaseRc);
    RenderContext = nullptr;
  }
  if (WindowHandle != nullptr) {
    WindowDestroy(WindowHandle);
    WindowHandle = nullptr;
  }
  if (!UnregisterDemoClass()) ShowError(CannotUnregisterClass);
  MusicStop();
  MusicFree();
}

void ResizeView(int32_t width, int32_t height) {
  if (height == 0) height = 1;
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(70, static_cast<GLdouble>(width) / height, 0.1, 100);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void SetupGL() {
  // Blending stays off; the scenes that blend switch it on with this function.
  glBlendFunc(GL_SRC_COLOR, GL_SRC_COLOR);
  LoadProgress = 0;
  ShowTicks = 0;
  const LocalTime now = ClockLocalTime();
  SeedRandom(static_cast<uint32_t>(((now.hour * 60 + now.minute) * 60 + now.second) * 1000 + now.millisecond));
  glClearColor(0, 0, 0, 0);
  glShadeModel(GL_SMOOTH);
  glClearDepth(1.0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  CreateTextFont(12);
  // Client-side memory only, so one quadric serves every run of the process.
  if (Quadric == nullptr) Quadric = gluNewQuadric();
  const GLfloat ambient[] = {0.2f, 0.2f, 0.2f, 1};
  const GLfloat globalAmbient[] = {0, 0, 0, 1};
  const GLfloat white[] = {1, 1, 1, 1};
  glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, globalAmbient);
  glMaterialfv(GL_FRONT, GL_DIFFUSE, white);
  glMaterialfv(GL_FRONT, GL_SPECULAR, white);
  glMaterialf(GL_FRONT, GL_SHININESS, 120);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
  glLightfv(GL_LIGHT0, GL_SPECULAR, white);
  glEnable(GL_LIGHT0);
  glEnable(GL_NORMALIZE);
  glEnable(GL_LIGHTING);
}

intptr_t DemoWindowProc(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case MessageCreate:
      return 0;
    case MessageSize:
      // Before the context exists there is no GL to tell; OpenDemoWindow sets the view then.
      if (RenderContext != nullptr) ResizeView(LowWord(lParam), HighWord(lParam));
      return 0;
    case MessageClose:
      // The window itself goes only in CloseDemoWindow, after the loop.
      MessagePostQuit(0);
      return 0;
    case MessageKeyDown:
    case MessageKeyUp:
      if (wParam < 256) KeyDown[wParam] = message == MessageKeyDown;
      return 0;
    case MessageTimer:
      if (wParam == ShowTimerId) ++ShowTicks;
      return 0;
    default:
      return DefaultWindowProc(window, message, wParam, lParam);
  }
}

void DrawFrame() {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
  if (LoadProgress < 100) {
    RunLoadingStage();
    DrawProgressBar(LoadProgress);
    return;
  }
  DrawShow();
}

int32_t RunDemo() {
  if (!OpenDemoWindow(ScreenWidth, ScreenHeight, true, ScreenColorBits)) return 0;
  // Never waits: while the queue is empty it renders frame after frame, and the platform's
  // swap pacing is the only limit.
  Message message{};
  bool done = false;
  while (!done) {
    if (MessagePeek(&message)) {
      if (message.type == MessageQuit)
        done = true;
      else
        MessageDispatch(message);
      continue;
    }
    DrawFrame();
    WindowSwap(WindowHandle);
    done = KeyDown[KeyEscape] || ShowIsOver(ShowTicks);
  }
  CloseDemoWindow(true);
  return static_cast<int32_t>(message.wParam);
}

int QuindarEntry() {
  ResetDemoState();
  RunDemo();
  DropStaleMessages();
  return 0;
}

}  // namespace quindar

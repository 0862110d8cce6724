// The window frame of the show: full-screen mode or captioned window, context, view,
// the message pump with its one message per pass, the second clock and the blend modes.
#include "window_frame.h"

#include <GL/gl.h>

#include "platform/clock.h"
#include "random.h"

namespace zimbrel {

DemoFrame Demo{};

namespace {

// The window goes with its context; nothing of either may be touched afterwards.
void ForgetWindow(DemoFrame* frame) {
  frame->RC = nullptr;
  frame->Window = nullptr;
}

void UndoWindow(DemoFrame* frame) {
  WindowDestroy(frame->Window);
  ForgetWindow(frame);
}

}  // namespace

float NowSeconds() {
  return static_cast<float>(static_cast<double>(ClockCounter()) / static_cast<double>(ClockFrequency()));
}

void PostQuit(DemoFrame*) { MessagePostQuit(0); }

void SetOrthoView(DemoFrame* frame) {
  glViewport(0, 0, frame->Width, frame->Height);
  glDisable(GL_DEPTH_TEST);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  const double aspect = static_cast<double>(frame->AspectWidth) / frame->AspectHeight;
  glOrtho(-aspect, aspect, 1, -1, -10, 10);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

bool EnterFullScreen(DemoFrame* frame) {
  return DisplaySetMode(frame->Width, frame->Height, frame->ColorBits);
}

bool CreateFrameWindow(DemoFrame* frame) {
  const PixelFormatDesc format{32, 16, 0};
  WindowDesc desc{};
  desc.caption = frame->Caption;
  desc.width = frame->Width;
  desc.height = frame->Height;
  desc.proc = FrameWndProc;
  desc.createParam = frame;
  if (frame->FullScreen) {
    if (EnterFullScreen(frame)) {
      desc.borderless = true;
    } else {
      // The refused mode leaves a captioned window of the mode's size, frame included: the
      // client is a little smaller, and the view squeezes the 4:3 picture into it.
      frame->FullScreen = false;
      desc.outerSize = true;
    }
  }
  frame->Window = WindowCreate(desc);
  if (frame->Window == nullptr) return false;
  frame->RC = ContextCreate(frame->Window, format);
  if (frame->RC == nullptr) {
    UndoWindow(frame);
    return false;
  }
  if (!ContextMakeCurrent(frame->Window, frame->RC)) {
    ContextDestroy(frame->RC);
    frame->RC = nullptr;
    UndoWindow(frame);
    return false;
  }
  WindowShow(frame->Window);
  SetOrthoView(frame);
  frame->LastTime = NowSeconds();
  return true;
}

void DestroyFrameWindow(DemoFrame* frame) {
  if (frame->Window != nullptr) {
    ContextMakeCurrent(frame->Window, nullptr);
    if (frame->RC != nullptr) {
      ContextDestroy(frame->RC);
      frame->RC = nullptr;
    }
    UndoWindow(frame);
  }
  if (frame->FullScreen) DisplayRestoreMode();
  CursorShow(true);
}

intptr_t FrameWndProc(::Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (message == MessageCreate) WindowSetUserData(window, reinterpret_cast<void*>(lParam));
  DemoFrame* frame = static_cast<DemoFrame*>(WindowUserData(window));
  if (frame != nullptr) {
    switch (message) {
      case MessageSize:
        if (wParam == SizeRestored || wParam == SizeMaximized) {
          frame->Width = LowWord(lParam);
          frame->Height = HighWord(lParam);
          // The first size arrives while the window is made, before there is a context.
          if (frame->RC != nullptr) SetOrthoView(frame);
        }
        break;
      case MessageClose:
        PostQuit(frame);
        break;
      case MessageDestroy:
        ForgetWindow(frame);
        break;
      case MessageKeyDown:
        if (wParam == KeyEscape) frame->EscapeHeld = true;
        break;
      case MessageKeyUp:
        if (wParam == KeyEscape) frame->EscapeHeld = false;
        break;
      default:
        break;
    }
  }
  return DefaultWindowProc(window, message, wParam, lParam);
}

int32_t FrameInit(DemoFrame* frame) {
  frame->Running = true;
  frame->EscapeHeld = false;
  if (!CreateFrameWindow(frame)) return -1;
  frame->LastTime = NowSeconds();
  frame->SecondAccum = 0;
  frame->Seconds = 0;
  SeedRandom();
  CursorShow(false);
  return 0;
}

void FrameDone(DemoFrame* frame) {
  frame->Running = false;
  DestroyFrameWindow(frame);
}

bool FrameStep(DemoFrame* frame) {
  if (MessagePeek(&frame->Msg)) {
    if (frame->Msg.type == MessageQuit) {
      frame->Running = false;
    } else {
      MessageDispatch(frame->Msg);
    }
    return true;
  }
  const float now = NowSeconds();
  frame->FrameTime = now - frame->LastTime;
  frame->LastTime = now;
  frame->SecondAccum += frame->FrameTime;
  // The excess over the second is dropped: a stall advances Seconds by one, however long.
  if (frame->SecondAccum > 1.0f) {
    frame->SecondAccum = 0;
    ++frame->Seconds;
  }
  return false;
}

void FrameSwap(DemoFrame* frame) { WindowSwap(frame->Window); }

void SetBlendMode(BlendMode mode) {
  glEnable(GL_BLEND);
  switch (mode) {
    case BlendTransparent:
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case BlendAdditive:
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      break;
    case BlendMultiply:
      glBlendFunc(GL_DST_COLOR, GL_ZERO);
      break;
  }
}

}  // namespace zimbrel

// Shared set-up of the platform tests: virtual mode from a clean start, a recording window
// procedure, and the windows a test made destroyed and the queue drained afterwards.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "platform/platform.h"

struct Received {
  uint32_t type;
  uintptr_t wParam;
  intptr_t lParam;
};

// Every message that reached RecordingProc, in order.
inline std::vector<Received>& ReceivedMessages() {
  static std::vector<Received> received;
  return received;
}

inline intptr_t RecordingProc(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  ReceivedMessages().push_back(Received{message, wParam, lParam});
  return DefaultWindowProc(window, message, wParam, lParam);
}

class VirtualPlatform : public ::testing::Test {
 protected:
  void SetUp() override { StartVirtual(VirtualSettings{}); }

  void StartVirtual(const VirtualSettings& settings) {
    VirtualModeEnable(settings);
    ReceivedMessages().clear();
  }

  void TearDown() override {
    for (Window* window : windows_) WindowDestroy(window);
    // Past a time limit every poll posts a quit again, so the drain is bounded.
    VirtualModeDisable();
    Message message;
    for (int i = 0; i < 1000 && MessagePeek(&message); ++i) {
    }
  }

  Window* MakeWindow(int width, int height) {
    WindowDesc desc{};
    desc.caption = "test";
    desc.width = width;
    desc.height = height;
    desc.proc = RecordingProc;
    Window* window = WindowCreate(desc);
    if (window) windows_.push_back(window);
    return window;
  }

  // A window with its GL context current, or null when none can be made here.
  Window* MakeGlWindow(int width, int height) {
    Window* window = MakeWindow(width, height);
    if (!window) return nullptr;
    GlContext* context = ContextCreate(window, PixelFormatDesc{32, 0, 0});
    if (!context || !ContextMakeCurrent(window, context)) return nullptr;
    return window;
  }

  std::vector<Window*> windows_;
};

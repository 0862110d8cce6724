// What both window backends keep and do alike: the program's side of a window and its
// accessors, the full-screen mode in force, the size the program sees and how it hears of it.
#include "platform/window_shared.h"

#include "platform/internal.h"
#include "platform/messages.h"

// The one full-screen mode every window shares; it starts zeroed, so no mode is in force until one
// is set.
FullScreenMode fullScreenMode{};

namespace {

constexpr int DefaultWidth = 640;
constexpr int DefaultHeight = 480;

// MessageSize carries each side in a 16-bit word of lParam.
constexpr int LargestSide = 0xFFFF;

// Width goes in the low 16 bits and height in the high 16. For example, 800 x 600 packs as 0x0258
// << 16 | 0x0320, giving 0x02580320.
intptr_t PackSize(int width, int height) { return (width & 0xFFFF) | ((height & 0xFFFF) << 16); }

}  // namespace

// Any side that is zero or negative takes the default, so a request for 0 x 300 gives 640 x 300.
// The window starts with no user data, no context and not being destroyed.
WindowCore WindowCoreFor(const WindowDesc& desc) {
  const int width = desc.width > 0 ? desc.width : DefaultWidth;
  const int height = desc.height > 0 ? desc.height : DefaultHeight;
  return WindowCore{desc.proc, nullptr, width, height, false, nullptr};
}

void ScreenSize(const WindowCore& window, int* width, int* height) {
  *width = fullScreenMode.active ? fullScreenMode.width : window.clientWidth;
  *height = fullScreenMode.active ? fullScreenMode.height : window.clientHeight;
}

void TellSize(Window* window, bool send) {
  const WindowCore* core = LiveWindow(window);
  if (!core) return;
  int width, height;
  ScreenSize(*core, &width, &height);
  if (send) {
    MessageSend(window, MessageSize, SizeRestored, PackSize(width, height));
  } else {
    MessagePost(window, MessageSize, SizeRestored, PackSize(width, height));
  }
}

// The size limit keeps each side within the 16 bits that PackSize gives it.
bool DisplayModeAcceptable(int width, int height, int bits) {
  if (width <= 0 || height <= 0 || width > LargestSide || height > LargestSide) return false;
  if (bits != 16 && bits != 24 && bits != 32) return false;
  return !VirtualRefusesDisplayModes();
}

// Liveness is checked again after each sent message because the window's procedure may destroy the
// window while handling MessageCreate or MessageSize.
Window* AnnounceWindow(Window* window, const WindowDesc& desc) {
  MessageSend(window, MessageCreate, 0, reinterpret_cast<intptr_t>(desc.createParam));
  if (LiveWindow(window)) ReportSize(window, true);
  return LiveWindow(window) ? window : nullptr;
}

// The destroying flag is set before MessageDestroy goes out, so a WindowDestroy called from the
// procedure during that message returns false. The context is released only afterwards, so the
// procedure can still draw while it handles MessageDestroy.
bool BeginWindowDestroy(Window* window) {
  WindowCore* core = LiveWindow(window);
  if (!core || core->destroying) return false;
  core->destroying = true;
  MessageSend(window, MessageDestroy, 0, 0);
  ReleaseContext(core->context);
  MessagesForgetWindow(window);
  return true;
}

bool ContextDestroy(GlContext* context) {
  if (!context) return false;
  ReleaseContext(context);
  return true;
}

void WindowSetUserData(Window* window, void* data) {
  if (WindowCore* core = LiveWindow(window)) core->userData = data;
}

void* WindowUserData(Window* window) {
  const WindowCore* core = LiveWindow(window);
  return core ? core->userData : nullptr;
}

// Both sizes are zeroed first, so a stale window reads as 0 x 0.
void WindowSize(Window* window, int* width, int* height) {
  *width = *height = 0;
  if (const WindowCore* core = LiveWindow(window)) ScreenSize(*core, width, height);
}

bool WindowIsLive(const Window* window) { return LiveWindow(window) != nullptr; }

WindowProc WindowProcedure(const Window* window) {
  const WindowCore* core = LiveWindow(window);
  return core ? core->proc : nullptr;
}

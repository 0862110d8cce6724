// Runs a show whole in virtual mode with a hook on every presented frame, and reads the
// presented frame back for the hook.
#include "show_run.h"

#include "platform/screen.h"

const ShowUnderTest* FindShow(const std::string& name) {
  for (const ShowUnderTest* show : {&EngineUnderTest, &QuindarUnderTest, &ZimbrelUnderTest})
    if (name == show->Name) return show;
  return nullptr;
}

ShowRunResult RunShow(const ShowUnderTest& show, const std::function<void(const SwapInfo&)>& onFrame) {
  VirtualSettings settings{};
  settings.framesPerSecond = ShowFramesPerSecond;
  settings.timeLimitNs = 600LL * 1000000000;
  settings.user = const_cast<std::function<void(const SwapInfo&)>*>(&onFrame);
  settings.onSwap = [](const SwapInfo& info, void* user) {
    (*static_cast<const std::function<void(const SwapInfo&)>*>(user))(info);
  };
  VirtualModeEnable(settings);
  show.Entry();
  const VirtualReport report = VirtualModeReport();
  VirtualModeDisable();
  return {report.frames, !report.limitReached};
}

Picture ReadPresentedFrame(const SwapInfo& info) {
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  if (!ScreenRead(info.window, &rgba, &width, &height)) return {};
  return PictureFromRgba(rgba.data(), width, height);
}

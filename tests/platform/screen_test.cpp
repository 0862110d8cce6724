// Windows with no display: the screen the program draws into, swap with its frame step,
// PNG captures read back exactly, and full-screen modes that never touch the desktop.
#include <SDL.h>

#include <GL/gl.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/screen.h"
#include "platform_fixture.h"
#include "tests/pictures.h"

namespace {

// One 1/60 s frame in nanoseconds, truncated by integer division to 16666666; the virtual clock
// steps by this truncated amount per swap.
constexpr int64_t FrameNs = 1000000000 / 60;

std::string TempPath(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::string("platform_test_") + name)).string();
}

using Screens = VirtualPlatform;

TEST_F(Screens, AClearedFrameIsCapturedExactly) {
  const std::string path = TempPath("clear.png");
  // The first field is the capture time in nanoseconds; 0 takes the first frame presented.
  const CaptureRequest capture{0, path.c_str()};
  VirtualSettings settings{};
  settings.captures = &capture;
  settings.captureCount = 1;
  StartVirtual(settings);
  Window* window = MakeGlWindow(160, 120);
  ASSERT_NE(window, nullptr);
  // Colour values written as n/255 convert back to exactly 51, 102 and 153, so every pixel of the
  // PNG can be compared byte for byte.
  glClearColor(51 / 255.0f, 102 / 255.0f, 153 / 255.0f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  WindowSwap(window);
  // The capture is written during WindowSwap, so it is counted and on disk once the call returns.
  EXPECT_EQ(VirtualModeReport().capturesSaved, 1);
  Picture picture;
  ASSERT_TRUE(ReadPng(path, &picture));
  ASSERT_EQ(picture.Width, 160);
  ASSERT_EQ(picture.Height, 120);
  for (size_t i = 0; i < picture.Rgb.size(); i += 3) {
    ASSERT_EQ(picture.Rgb[i], 51);
    ASSERT_EQ(picture.Rgb[i + 1], 102);
    ASSERT_EQ(picture.Rgb[i + 2], 153);
  }
  std::remove(path.c_str());
}

TEST_F(Screens, TheNextFrameStartsFromThePictureJustShown) {
  Window* window = MakeGlWindow(64, 48);
  ASSERT_NE(window, nullptr);
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_SCISSOR_TEST);  // the present must not be clipped by the program's own state
  glScissor(0, 0, 1, 1);
  WindowSwap(window);
  // The second swap presents a frame the program never drew; it is still expected to show the red
  // of the first.
  WindowSwap(window);
  glDisable(GL_SCISSOR_TEST);
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  ASSERT_TRUE(ScreenRead(window, &rgba, &width, &height));
  ASSERT_EQ(width * height * 4, static_cast<int>(rgba.size()));
  EXPECT_EQ(rgba[0], 255);
  // The last pixel lies far outside the 1 by 1 scissor box, so red there shows the present covered
  // the whole screen.
  EXPECT_EQ(rgba[rgba.size() - 4], 255);
  EXPECT_EQ(rgba[rgba.size() - 3], 0);
}

TEST_F(Screens, EverySwapStepsTheClockOneFrameAndCountsIt) {
  Window* window = MakeGlWindow(32, 32);
  ASSERT_NE(window, nullptr);
  for (int i = 0; i < 3; ++i) WindowSwap(window);
  // Three swaps give 3 x 16666666 = 49999998 ns on the counter.
  EXPECT_EQ(ClockCounter(), 3 * FrameNs);
  EXPECT_EQ(VirtualModeReport().frames, 3);
}

TEST_F(Screens, CaptureTakesTheFirstFramePresentedAtOrAfterItsTime) {
  std::vector<int64_t> seen;
  const std::string path = TempPath("at.png");
  const CaptureRequest capture{20000000, path.c_str()};  // 20 ms: the third frame, at 33.3 ms
  VirtualSettings settings{};
  settings.captures = &capture;
  settings.captureCount = 1;
  settings.user = &seen;
  // Each entry is frame x 1000 + captures saved so far, read inside the callback: 2001 is frame 2
  // with its capture already saved, so saving comes before onSwap.
  settings.onSwap = [](const SwapInfo& info, void* user) {
    static_cast<std::vector<int64_t>*>(user)->push_back(info.frame * 1000 + VirtualModeReport().capturesSaved);
  };
  StartVirtual(settings);
  Window* window = MakeGlWindow(32, 32);
  ASSERT_NE(window, nullptr);
  for (int i = 0; i < 4; ++i) WindowSwap(window);
  EXPECT_EQ(seen, (std::vector<int64_t>{0, 1000, 2001, 3001}));
  std::remove(path.c_str());
}

TEST_F(Screens, DepthBufferExistsWhenNoDepthBitsAreAsked) {
  Window* window = MakeGlWindow(32, 32);
  ASSERT_NE(window, nullptr);
  GLint depthBits = 0;
  glGetIntegerv(GL_DEPTH_BITS, &depthBits);
  // MakeGlWindow passes zeros after the 32 in its pixel format, yet at least 16 depth bits are
  // expected.
  EXPECT_GE(depthBits, 16);
}

TEST_F(Screens, FullScreenGivesTheProgramExactlyTheModeItAskedFor) {
  // A mode of 8 bits per pixel is refused and leaves the display as it was.
  EXPECT_FALSE(DisplaySetMode(1024, 768, 8));
  EXPECT_FALSE(DisplayIsFullScreen());
  ASSERT_TRUE(DisplaySetMode(1024, 768, 32));
  Window* window = MakeGlWindow(640, 480);
  ASSERT_NE(window, nullptr);
  int width = 0, height = 0;
  // While the mode is in force the window's client size is the mode, 1024 x 768, not the 640 x 480
  // asked for; the size message and the viewport agree.
  WindowSize(window, &width, &height);
  EXPECT_EQ(width, 1024);
  EXPECT_EQ(height, 768);
  EXPECT_EQ(LowWord(ReceivedMessages()[1].lParam), 1024);
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 1024);
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(ScreenRead(window, &rgba, &width, &height));
  EXPECT_EQ(width, 1024);
  // Restoring the mode gives the window its asked size back, and ScreenRead follows it.
  DisplayRestoreMode();
  EXPECT_FALSE(DisplayIsFullScreen());
  WindowSize(window, &width, &height);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  ASSERT_TRUE(ScreenRead(window, &rgba, &width, &height));
  EXPECT_EQ(width, 640);
}

TEST_F(Screens, AVirtualRunCanRefuseEveryDisplayMode) {
  VirtualSettings settings{};
  settings.refuseDisplayModes = true;
  StartVirtual(settings);
  // With refuseDisplayModes even a 32-bit mode is refused, so the window keeps the size it asked
  // for.
  EXPECT_FALSE(DisplaySetMode(800, 600, 32));
  EXPECT_FALSE(DisplayIsFullScreen());
  Window* window = MakeGlWindow(320, 240);
  ASSERT_NE(window, nullptr);
  int width = 0, height = 0;
  WindowSize(window, &width, &height);
  EXPECT_EQ(width, 320);
  EXPECT_EQ(height, 240);
}

// A window asked for by its outer size never gets a larger client area; the offscreen driver
// reports no frame, so there the client area is the whole outer size.
TEST_F(Screens, AWindowOfAnOuterSizeKeepsItsClientAreaInside) {
  WindowDesc desc{};
  desc.caption = "outer";
  desc.width = 800;
  desc.height = 600;
  desc.proc = RecordingProc;
  desc.outerSize = true;
  Window* window = WindowCreate(desc);
  ASSERT_NE(window, nullptr);
  windows_.push_back(window);
  WindowShow(window);
  int width = 0, height = 0;
  WindowSize(window, &width, &height);
  EXPECT_GT(width, 0);
  EXPECT_GT(height, 0);
  EXPECT_LE(width, 800);
  EXPECT_LE(height, 600);
  // The size the program hears of is the size it sees.
  ASSERT_GE(ReceivedMessages().size(), 2u);
  const Received& size = ReceivedMessages()[1];
  EXPECT_EQ(size.type, MessageSize);
  EXPECT_LE(LowWord(size.lParam), 800);
  // A client size asked for later is taken as it stands.
  WindowSetSize(window, 640, 480);
  WindowShow(window);
  WindowSize(window, &width, &height);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
}

TEST_F(Screens, DesktopIsTheFullScreenModeWhileOneIsInForce) {
  int width = 0, height = 0;
  DisplayDesktopSize(&width, &height);
  // The desktop the window system reports, read past the platform once its video is up.
  SDL_DisplayMode real{};
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &real), 0);
  EXPECT_EQ(width, real.w);
  EXPECT_EQ(height, real.h);
  ASSERT_TRUE(DisplaySetMode(800, 600, 32));
  DisplayDesktopSize(&width, &height);
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 600);
  // Restoring the mode brings back the desktop size the window system reported.
  DisplayRestoreMode();
  DisplayDesktopSize(&width, &height);
  EXPECT_EQ(width, real.w);
  EXPECT_EQ(height, real.h);
}

// Screen is the size the program draws at, window the area it is shown in; x, y, width and height
// are the expected rect inside the window, in rect[0..3] order.
struct FitCase {
  int screenWidth, screenHeight, windowWidth, windowHeight;
  int x, y, width, height;
};

class FitRects : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitRects, KeepTheAspectWithBlackBars) {
  const FitCase& c = GetParam();
  int rect[4];
  ScreenFitRect(c.screenWidth, c.screenHeight, c.windowWidth, c.windowHeight, rect);
  EXPECT_EQ(rect[0], c.x);
  EXPECT_EQ(rect[1], c.y);
  EXPECT_EQ(rect[2], c.width);
  EXPECT_EQ(rect[3], c.height);
}

// 800 x 600 scaled by 1080 / 600 = 1.8 gives 1440 x 1080 at x = (1920 - 1440) / 2 = 240; 1024 x
// 768 scaled by 1.25 gives 1280 x 960 at y = (1024 - 960) / 2 = 32; a same-aspect window needs no
// bars.
INSTANTIATE_TEST_SUITE_P(Screens, FitRects,
                         ::testing::Values(FitCase{1024, 768, 1024, 768, 0, 0, 1024, 768},
                                           FitCase{800, 600, 1920, 1080, 240, 0, 1440, 1080},   // bars left and right
                                           FitCase{1024, 768, 1280, 1024, 0, 32, 1280, 960},    // bars above and below
                                           FitCase{1024, 768, 512, 384, 0, 0, 512, 384}));

}  // namespace

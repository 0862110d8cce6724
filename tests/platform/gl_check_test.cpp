// The sanitizer build's GL watch: an error raised while a frame is drawn ends the run at its
// swap with the check's own exit status and names the call. Elsewhere the watch is off and the frame goes on.
#include <GL/gl.h>

#include "platform/gl_check.h"
#include "platform_fixture.h"

namespace {

class GlCheck : public VirtualPlatform {};

TEST_F(GlCheck, AnErrorInAFrameEndsTheRunNamingTheCall) {
  if (!GlChecking) GTEST_SKIP() << "only the sanitizer build watches for GL errors";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        Window* window = MakeGlWindow(64, 48);
        if (!window) std::_Exit(0);
        WindowSwap(window);  // a clean frame passes
        glEnable(0x1234);    // not a capability: GL_INVALID_ENUM
        WindowSwap(window);
        std::_Exit(0);
      },
      testing::ExitedWithCode(GlCheckExitStatus), "GL_INVALID_ENUM in frame 2: .*glEnable");
}

}  // namespace

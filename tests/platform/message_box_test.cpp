// The message box with no display: the caption and text reach standard error as UTF-8.
#include "platform_fixture.h"

namespace {

using MessageBoxes = VirtualPlatform;

TEST_F(MessageBoxes, GoToStandardErrorWhereThereIsNoDisplay) {
  ::testing::internal::CaptureStderr();
  MessageBoxShow("\xCE\xF8\xE8\xE1\xEA\xE0", "\xCD\xE5\xE2\xEE\xE7\xEC\xEE\xE6\xED\xEE \xF1\xEE\xE7\xE4\xE0\xF2\xFC \xEE\xEA\xED\xEE!",
                 MessageBoxError);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Ошибка: Невозможно создать окно!\n");
}

}  // namespace

// Window-system events become messages: keys with their virtual-key codes, and the close
// button as MessageClose. Events are pushed into SDL's queue as the window system would.
#include <SDL.h>

#include "platform_fixture.h"

namespace {

void PushKey(uint32_t type, SDL_Keycode key) {
  SDL_Event event{};
  event.type = type;
  event.key.keysym.sym = key;
  SDL_PushEvent(&event);
}

struct KeyCase {
  SDL_Keycode key;
  uintptr_t virtualKey;
};

class Keys : public VirtualPlatform, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(Keys, ArriveAsKeyDownAndUpWithTheirVirtualKeyCode) {
  ASSERT_NE(MakeWindow(64, 64), nullptr);
  PushKey(SDL_KEYDOWN, GetParam().key);
  PushKey(SDL_KEYUP, GetParam().key);
  Message down{}, up{};
  ASSERT_TRUE(MessagePeek(&down));
  ASSERT_TRUE(MessagePeek(&up));
  EXPECT_EQ(down.type, MessageKeyDown);
  EXPECT_EQ(down.wParam, GetParam().virtualKey);
  EXPECT_EQ(up.type, MessageKeyUp);
  EXPECT_EQ(up.wParam, GetParam().virtualKey);
}

INSTANTIATE_TEST_SUITE_P(Messages, Keys,
                         ::testing::Values(KeyCase{SDLK_ESCAPE, 27}, KeyCase{SDLK_a, 'A'}, KeyCase{SDLK_z, 'Z'},
                                           KeyCase{SDLK_5, '5'}, KeyCase{SDLK_SPACE, 32}, KeyCase{SDLK_RETURN, 13},
                                           KeyCase{SDLK_LEFT, 37}, KeyCase{SDLK_F1, 112}));

using WindowEvents = VirtualPlatform;

TEST_F(WindowEvents, TheCloseButtonPostsClose) {
  Window* window = MakeWindow(64, 64);
  ASSERT_NE(window, nullptr);
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&event);
  Message message{};
  ASSERT_TRUE(MessagePeek(&message));
  EXPECT_EQ(message.type, MessageClose);
  EXPECT_EQ(message.window, window);
}

}  // namespace

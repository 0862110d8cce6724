// Window-system events become messages: keys with their virtual-key codes, and the close
// button as MessageClose, for the window they name; events naming no window of ours are
// dropped. Events are pushed into SDL's queue as the window system would.
#include <SDL.h>

#include "platform_fixture.h"

namespace {

// The window system's id of the window made last: the highest id still in use.
uint32_t NewestWindowId() {
  uint32_t newest = 0;
  for (uint32_t id = 1; id < 1000; ++id) {
    if (SDL_GetWindowFromID(id)) newest = id;
  }
  return newest;
}

void PushKey(uint32_t type, SDL_Keycode key, uint32_t windowId) {
  SDL_Event event{};
  event.type = type;
  event.key.windowID = windowId;
  event.key.keysym.sym = key;
  SDL_PushEvent(&event);
}

void PushClose(uint32_t windowId) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = windowId;
  event.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&event);
}

struct KeyCase {
  SDL_Keycode key;
  uintptr_t virtualKey;
};

class Keys : public VirtualPlatform, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(Keys, ArriveAsKeyDownAndUpWithTheirVirtualKeyCode) {
  ASSERT_NE(MakeWindow(64, 64), nullptr);
  PushKey(SDL_KEYDOWN, GetParam().key, NewestWindowId());
  PushKey(SDL_KEYUP, GetParam().key, NewestWindowId());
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
  PushClose(NewestWindowId());
  Message message{};
  ASSERT_TRUE(MessagePeek(&message));
  EXPECT_EQ(message.type, MessageClose);
  EXPECT_EQ(message.window, window);
}

// Events naming a window that is not ours (gone, or never made here) must not reach the window
// that is left; a close naming no window at all neither.
TEST_F(WindowEvents, EventsOfUnknownWindowsAreDropped) {
  Window* window = MakeWindow(64, 64);
  ASSERT_NE(window, nullptr);
  const uint32_t stranger = NewestWindowId() + 1;
  PushKey(SDL_KEYDOWN, SDLK_ESCAPE, stranger);
  PushClose(stranger);
  PushClose(0);
  Message message{};
  EXPECT_FALSE(MessagePeek(&message)) << "message " << message.type << " reached the window";
}

// Where the window system never gave the keyboard focus (an X display without a window
// manager), keys name no window; they go to the program's window, so Esc still ends a show.
TEST_F(WindowEvents, KeysNamingNoWindowGoToTheProgramsWindow) {
  Window* window = MakeWindow(64, 64);
  ASSERT_NE(window, nullptr);
  PushKey(SDL_KEYDOWN, SDLK_ESCAPE, 0);
  Message message{};
  ASSERT_TRUE(MessagePeek(&message));
  EXPECT_EQ(message.type, MessageKeyDown);
  EXPECT_EQ(message.wParam, 27u);
  EXPECT_EQ(message.window, window);
}

}  // namespace

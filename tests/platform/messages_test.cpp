// Message order, the default close handling and timer coalescing, all on the virtual clock.
#include "platform_fixture.h"

namespace {

// Nanoseconds per millisecond: VirtualClockAdvance takes nanoseconds, so 50 * Ms moves the virtual
// clock 50 ms.
constexpr int64_t Ms = 1000000;

std::vector<uint32_t> TypesOf(const std::vector<Received>& received) {
  std::vector<uint32_t> types;
  for (const Received& r : received) types.push_back(r.type);
  return types;
}

// Takes and dispatches every message the queue holds now; returns their types.
std::vector<uint32_t> DrainOnce() {
  std::vector<uint32_t> types;
  Message message;
  // Each peeked message is dispatched, which is how it reaches RecordingProc and so
  // ReceivedMessages.
  while (MessagePeek(&message)) {
    types.push_back(message.type);
    MessageDispatch(message);
    // The loop stops after 101 messages, so a queue that refills on every peek cannot hold the
    // test forever.
    if (types.size() > 100) break;
  }
  return types;
}

using Messages = VirtualPlatform;

TEST_F(Messages, CreationSendsCreateThenSizeWithTheClientSize) {
  Window* window = MakeWindow(320, 200);
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(ReceivedMessages().size(), 2u);
  EXPECT_EQ(ReceivedMessages()[0].type, MessageCreate);
  EXPECT_EQ(ReceivedMessages()[1].type, MessageSize);
  EXPECT_EQ(LowWord(ReceivedMessages()[1].lParam), 320);
  EXPECT_EQ(HighWord(ReceivedMessages()[1].lParam), 200);
}

TEST_F(Messages, PostedMessagesComeInOrderBeforeAnyTimer) {
  Window* window = MakeWindow(64, 64);
  ASSERT_NE(window, nullptr);
  TimerSet(window, 7, 20);
  MessagePost(window, MessageKeyDown, KeyEscape, 0);
  MessagePost(window, MessageKeyUp, KeyEscape, 0);
  VirtualClockAdvance(50 * Ms);
  // Clearing drops the create and size messages from MakeWindow, so indices 0 to 2 below are the
  // drained messages.
  ReceivedMessages().clear();
  EXPECT_EQ(DrainOnce(), (std::vector<uint32_t>{MessageKeyDown, MessageKeyUp, MessageTimer}));
  EXPECT_EQ(ReceivedMessages()[0].wParam, 27u);
  EXPECT_EQ(ReceivedMessages()[2].wParam, 7u);
}

TEST_F(Messages, ASlowProgramGetsOneTimerMessageNotABacklog) {
  Window* window = MakeWindow(64, 64);
  ASSERT_NE(window, nullptr);
  TimerSet(window, 2, 10);
  VirtualClockAdvance(1000 * Ms);  // a hundred periods pass unseen
  Message message;
  ASSERT_TRUE(MessagePeek(&message));
  EXPECT_EQ(message.type, MessageTimer);
  EXPECT_FALSE(MessagePeek(&message));
}

TEST_F(Messages, TimerPeriodsKeepTheirScheduleWhenTakenLate) {
  // A 20 ms timer polled once per 1/60 s frame fires 5 times in 6 frames, not once in 2.
  Window* window = MakeWindow(64, 64);
  ASSERT_NE(window, nullptr);
  TimerSet(window, 2, 20);
  int timers = 0;
  // Polls come at 0, 16.7, 33.3 .. 983.3 ms; the poll at 33.3 ms takes the 20 ms firing, and the
  // next stays due at 40 ms, not 53.3 ms, so the poll at 50 ms takes it.
  for (int frame = 0; frame < 60; ++frame) {
    Message message;
    while (MessagePeek(&message)) timers += message.type == MessageTimer;
    // The clock moves after the polls, so the last poll is at 983.3 ms and the firing due at 1000
    // ms is never taken.
    VirtualClockAdvance(1000 * Ms / 60);
  }
  EXPECT_EQ(timers, 49);  // due at 20, 40 .. 980 ms, each taken by the next poll
}

// askedMs is the period given to TimerSet; firstDueMs is how many ms later the first timer message
// is expected.
struct IntervalCase {
  uint32_t askedMs;
  uint32_t firstDueMs;
};

class TimerIntervals : public VirtualPlatform, public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(TimerIntervals, IdlePollsJumpTheClockToTheDueTime) {
  Window* window = MakeWindow(64, 64);
  ASSERT_NE(window, nullptr);
  const uint32_t start = ClockTicks();
  TimerSet(window, 1, GetParam().askedMs);
  Message message;
  EXPECT_FALSE(MessagePeek(&message));  // the first empty poll waits for the program
  ASSERT_TRUE(MessagePeek(&message));   // the second moves the clock to the timer
  EXPECT_EQ(message.type, MessageTimer);
  // ClockTicks counts milliseconds here, and the whole move comes from the jump, so the difference
  // is exactly the due time.
  EXPECT_EQ(ClockTicks() - start, GetParam().firstDueMs);
}

// Periods under 10 ms, including 0 and 5, come out as 10 ms; longer ones are kept as asked.
INSTANTIATE_TEST_SUITE_P(Messages, TimerIntervals,
                         ::testing::Values(IntervalCase{0, 10},  // 0 asks for the shortest, 10 ms
                                           IntervalCase{5, 10}, IntervalCase{10, 10}, IntervalCase{20, 20},
                                           IntervalCase{1000, 1000}));

TEST_F(Messages, IdlePollsWithNoTimerStillMoveTheClock) {
  const int64_t before = ClockCounter();
  Message message;
  EXPECT_FALSE(MessagePeek(&message));
  EXPECT_FALSE(MessagePeek(&message));
  EXPECT_GT(ClockCounter(), before);
}

TEST_F(Messages, KilledTimerSendsNothingMore) {
  Window* window = MakeWindow(64, 64);
  ASSERT_NE(window, nullptr);
  TimerSet(window, 1, 10);
  TimerSet(window, 2, 30);
  EXPECT_TRUE(TimerKill(window, 1));
  // A second kill of the same id finds no timer and returns false.
  EXPECT_FALSE(TimerKill(window, 1));
  VirtualClockAdvance(100 * Ms);
  Message message;
  ASSERT_TRUE(MessagePeek(&message));
  EXPECT_EQ(message.wParam, 2u);
}

TEST_F(Messages, CloseDestroysTheWindowWhichThenReceivesDestroy) {
  Window* window = MakeWindow(64, 64);
  ASSERT_NE(window, nullptr);
  TimerSet(window, 1, 10);
  ReceivedMessages().clear();
  MessagePost(window, MessageClose, 0, 0);
  Message message;
  ASSERT_TRUE(MessagePeek(&message));
  // Dispatching the close lets DefaultWindowProc handle it through RecordingProc, which destroys
  // the window and so delivers destroy right after close.
  MessageDispatch(message);
  EXPECT_EQ(TypesOf(ReceivedMessages()), (std::vector<uint32_t>{MessageClose, MessageDestroy}));
  // The window's timers went with it: idle polls find nothing, however long.
  VirtualClockAdvance(100 * Ms);
  // Two polls are needed: the first empty poll only waits, and a second would jump the clock to
  // any timer still set.
  EXPECT_FALSE(MessagePeek(&message));
  EXPECT_FALSE(MessagePeek(&message));
}

TEST_F(Messages, QuitHasNoWindowAndCarriesItsCode) {
  MessagePostQuit(3);
  Message message;
  ASSERT_TRUE(MessagePeek(&message));
  EXPECT_EQ(message.type, MessageQuit);
  EXPECT_EQ(message.window, nullptr);
  EXPECT_EQ(message.wParam, 3u);
  EXPECT_EQ(MessageDispatch(message), 0);
}

TEST_F(Messages, TheTimeLimitPostsQuitAndSaysSo) {
  VirtualSettings settings{};
  settings.timeLimitNs = 100 * Ms;
  StartVirtual(settings);
  Message message;
  VirtualClockAdvance(99 * Ms);
  EXPECT_FALSE(MessagePeek(&message));
  EXPECT_FALSE(VirtualModeReport().limitReached);
  // The quit arrives once the clock reaches the limit exactly, not only after it passes.
  VirtualClockAdvance(1 * Ms);
  ASSERT_TRUE(MessagePeek(&message));
  EXPECT_EQ(message.type, MessageQuit);
  EXPECT_TRUE(VirtualModeReport().limitReached);
}

}  // namespace

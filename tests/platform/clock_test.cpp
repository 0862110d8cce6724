// The virtual clock: counter, tick count with its wrap, time of day and sleep.
#include "platform_fixture.h"

namespace {

// Counter units per millisecond at the clock's 1,000,000,000 per second, so a 500 ms sleep moves
// the counter by 500,000,000.
constexpr int64_t Ms = 1000000;

using Clock = VirtualPlatform;

// Under the virtual fixture, ClockSleep moves the clock forward at once instead of waiting.
TEST_F(Clock, CounterStartsAtZeroAndSleepAdvancesWithoutWaiting) {
  EXPECT_EQ(ClockCounter(), 0);
  EXPECT_EQ(ClockFrequency(), 1000000000);
  ClockSleep(500);
  EXPECT_EQ(ClockCounter(), 500 * Ms);
  EXPECT_EQ(ClockTicks(), 500u);
}

TEST_F(Clock, TickCountWrapsAt32Bits) {
  VirtualSettings settings{};
  // 0xFFFFFFF0 is 16 below 2^32, so after 32 ms the 32-bit tick count wraps to 16.
  settings.startTicks = 0xFFFFFFF0u;
  StartVirtual(settings);
  EXPECT_EQ(ClockTicks(), 0xFFFFFFF0u);
  ClockSleep(32);
  EXPECT_EQ(ClockTicks(), 16u);
  EXPECT_EQ(ClockTicks() - 0xFFFFFFF0u, 32u);  // differences stay right across the wrap
}

TEST_F(Clock, TimeOfDayRunsFromItsStartAndWrapsAtMidnight) {
  VirtualSettings settings{};
  // 23:59:59.998 in milliseconds. A 3 ms sleep then crosses midnight to 00:00:00.001.
  settings.startTimeOfDayMs = ((23 * 60 + 59) * 60 + 59) * 1000 + 998;
  StartVirtual(settings);
  LocalTime t = ClockLocalTime();
  EXPECT_EQ(t.hour, 23);
  EXPECT_EQ(t.minute, 59);
  EXPECT_EQ(t.second, 59);
  EXPECT_EQ(t.millisecond, 998);
  ClockSleep(3);
  t = ClockLocalTime();
  EXPECT_EQ(t.hour, 0);
  EXPECT_EQ(t.minute, 0);
  EXPECT_EQ(t.second, 0);
  EXPECT_EQ(t.millisecond, 1);
}

// A plain test without the virtual fixture, so the clock and sleep here are the real ones.
TEST(RealClock, MovesForwardAndSleepWaits) {
  ASSERT_FALSE(VirtualModeOn());
  const int64_t before = ClockCounter();
  ClockSleep(20);
  // Converts counter units to milliseconds: the difference × 1000 / the frequency.
  const int64_t waited = (ClockCounter() - before) * 1000 / ClockFrequency();
  EXPECT_GE(waited, 20);
  const LocalTime t = ClockLocalTime();
  EXPECT_TRUE(t.hour >= 0 && t.hour < 24 && t.minute < 60 && t.second < 60 && t.millisecond < 1000);
}

}  // namespace

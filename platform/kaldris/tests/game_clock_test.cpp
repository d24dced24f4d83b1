// The frame's game clock on its own.
#include <gtest/gtest.h>

#include <vector>

#include "platform/kaldris/game_clock.h"

namespace {

// Checks that a countdown hands out one tick per elapsed second, stops by itself after the tick
// that reports zero, and gives way to a newer Set or a matching Kill. RunOut drains a clock into
// the list of seconds left; its bound of 1000 keeps a clock that does not end from hanging the
// test.
std::vector<unsigned> RunOut(CGameClock& clock) {
  std::vector<unsigned> left;
  tagClockTick tick;
  for (int guard = 0; guard < 1000 && clock.Tick(&tick); ++guard) left.push_back(tick.uSecondsLeft);
  return left;
}

TEST(GameClock, CountsDownToZeroOncePerSecondThenEnds) {
  CGameClock clock;
  clock.Set(2, 200, 3);
  EXPECT_EQ(clock.GetSecondsLeft(), 3u);
  tagClockTick tick;
  ASSERT_TRUE(clock.Tick(&tick));
  EXPECT_EQ(tick.wChair, 2);
  EXPECT_EQ(tick.uId, 200u);
  EXPECT_EQ(tick.uSecondsLeft, 2u);
  EXPECT_EQ(RunOut(clock), (std::vector<unsigned>{1, 0}));
  EXPECT_FALSE(clock.IsRunning());
  EXPECT_FALSE(clock.Tick(&tick));
}

TEST(GameClock, ThirtySecondsGiveThirtyTicks) {
  CGameClock clock;
  clock.Set(0, 200, 30);
  const std::vector<unsigned> left = RunOut(clock);
  ASSERT_EQ(left.size(), 30u);
  EXPECT_EQ(left.front(), 29u);
  EXPECT_EQ(left.back(), 0u);
}

TEST(GameClock, NewClockReplacesTheRunningOne) {
  CGameClock clock;
  clock.Set(0, 200, 30);
  clock.Set(1, 201, 2);
  EXPECT_EQ(clock.GetId(), 201u);
  EXPECT_EQ(clock.GetChair(), 1);
  EXPECT_EQ(RunOut(clock), (std::vector<unsigned>{1, 0}));
}

TEST(GameClock, KillStopsOnlyTheNamedClockOrAnyForZero) {
  CGameClock clock;
  clock.Set(0, 200, 30);
  EXPECT_FALSE(clock.Kill(201));
  EXPECT_TRUE(clock.IsRunning());
  EXPECT_TRUE(clock.Kill(200));
  EXPECT_FALSE(clock.IsRunning());
  EXPECT_EQ(clock.GetSecondsLeft(), 0u);
  clock.Set(0, 202, 30);
  EXPECT_TRUE(clock.Kill(0));
  // Zero matches whichever clock runs, but one must be running for Kill to report true.
  EXPECT_FALSE(clock.Kill(0));
}

TEST(GameClock, ZeroSecondsOrIdZeroOnlyStops) {
  CGameClock clock;
  clock.Set(0, 200, 30);
  // Zero seconds cancels clock 200 instead of leaving it to count on.
  clock.Set(0, 201, 0);
  EXPECT_FALSE(clock.IsRunning());
  clock.Set(0, 200, 30);
  clock.Set(0, 0, 5);
  EXPECT_FALSE(clock.IsRunning());
}

}  // namespace

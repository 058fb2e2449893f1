#include "host/clocks.h"

#include <gtest/gtest.h>

namespace host {
namespace {

TEST(VirtualClockTest, MovesOnlyForwardAndOnlyWhenTold) {
  VirtualClock clock(100);
  EXPECT_TRUE(clock.IsVirtual());
  EXPECT_EQ(clock.Now(), 100u);
  EXPECT_EQ(clock.Now(), 100u);
  clock.AdvanceTo(pc::TicksToCycles(3));
  EXPECT_EQ(clock.Now(), 3u * 65536u);
  clock.AdvanceTo(5);  // earlier than now: ignored
  EXPECT_EQ(clock.Now(), 3u * 65536u);
}

TEST(RealClockTest, StartsNearZeroAndNeverRunsBackwards) {
  RealClock clock;
  EXPECT_FALSE(clock.IsVirtual());
  pc::Cycles first = clock.Now();
  // Far less than an hour has passed since construction.
  EXPECT_LT(first, 3600ull * pc::kTimerInputHz);
  clock.AdvanceTo(first + 1'000'000'000);  // a real clock cannot be pushed
  pc::Cycles second = clock.Now();
  EXPECT_GE(second, first);
  EXPECT_LT(second, 3600ull * pc::kTimerInputHz);
}

}  // namespace
}  // namespace host

// The time of day the program reads comes from the host's clock: a virtual
// clock sets where it starts and moves it on.
#include <gtest/gtest.h>

#include "host/clocks.h"
#include "pc/machine.h"
#include "pc/dos/time_of_day.h"
#include "support/temp_folder.h"
#include "support/test_machine.h"

namespace {

TEST(TimeOfDay, FollowsTheVirtualClockFromTheTimeItStartsAt) {
  const struct {
    double start;  // seconds since midnight
    double after;  // seconds of emulated time
    const char* text;
  } cases[] = {
      {12 * 3600, 0, "12:00:00"},
      {7 * 3600 + 5 * 60 + 9, 0, "07:05:09"},
      {10 * 3600, 90.5, "10:01:30"},
      {23 * 3600 + 59 * 60 + 50, 15, "00:00:05"},  // past midnight
  };
  for (const auto& c : cases) {
    host::VirtualClock clock(0, c.start);
    testing_support::TestFrontend frontend;
    testing_support::TempFolder folder{"terrix-time"};
    pc::Machine machine(clock, frontend, folder.path().string());
    pc::SetCurrent(&machine);
    clock.AdvanceTo(pc::Cycles(c.after * pc::kTimerInputHz));
    EXPECT_EQ(pc::TimeOfDayText(), c.text) << c.start << " + " << c.after;
    pc::SetCurrent(nullptr);
  }
}

}  // namespace

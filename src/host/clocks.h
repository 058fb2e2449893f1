#pragma once
#include <chrono>

#include "pc/host_interfaces.h"
#include "pc/time_units.h"

namespace host {

// Emulated time paced by the host's monotonic clock: cycles of the timer input
// clock since construction. Changes of the wall clock (NTP, the user) never make
// it jump or run backwards.
class RealClock : public pc::Clock {
 public:
  RealClock();
  pc::Cycles Now() override;
  bool IsVirtual() const override { return false; }
  // Time passes by itself; the frontend sleeps instead.
  void AdvanceTo(pc::Cycles) override {}
  // The host's local time when the clock was made.
  double TimeOfDayAtStart() const override { return timeOfDayAtStart_; }
  // The monotonic clock's coarse reading, in nanoseconds.
  std::int64_t CoarseStamp() override;

 private:
  std::chrono::steady_clock::time_point start_;
  double timeOfDayAtStart_;
};

// Emulated time that moves only when told to, so that a scripted run repeats to
// the cycle whatever the machine's load.
class VirtualClock : public pc::Clock {
 public:
  explicit VirtualClock(pc::Cycles start = 0, double timeOfDayAtStart = pc::kVirtualTimeOfDayAtStart)
      : now_(start), timeOfDayAtStart_(timeOfDayAtStart) {}
  pc::Cycles Now() override { return now_; }
  bool IsVirtual() const override { return true; }
  // Never goes back: an earlier `when` leaves the time as it is.
  void AdvanceTo(pc::Cycles when) override;
  double TimeOfDayAtStart() const override { return timeOfDayAtStart_; }

 private:
  pc::Cycles now_;
  double timeOfDayAtStart_;
};

}  // namespace host

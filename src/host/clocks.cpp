#include "host/clocks.h"

#include <time.h>

#include <ctime>

namespace host {

namespace {

double LocalTimeOfDay() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
}

}  // namespace

RealClock::RealClock() : start_(std::chrono::steady_clock::now()), timeOfDayAtStart_(LocalTimeOfDay()) {}

pc::Cycles RealClock::Now() {
  auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(
      std::chrono::steady_clock::now() - start_);
  // Split into whole seconds and the rest so that the product stays far from
  // overflow even after years of running.
  std::uint64_t nanoseconds = static_cast<std::uint64_t>(elapsed.count());
  std::uint64_t seconds = nanoseconds / 1'000'000'000u;
  std::uint64_t rest = nanoseconds % 1'000'000'000u;
  return seconds * pc::kTimerInputHz + rest * pc::kTimerInputHz / 1'000'000'000u;
}

std::int64_t RealClock::CoarseStamp() {
  timespec now{};
  if (clock_gettime(CLOCK_MONOTONIC_COARSE, &now) != 0) return -1;
  return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void VirtualClock::AdvanceTo(pc::Cycles when) {
  if (when > now_) now_ = when;
}

}  // namespace host

/*
 * Formats the machine's tick count, read after Sync, as HH:MM:SS.
 */
#include "pc/dos/time_of_day.h"

#include <cstdio>

#include "pc/machine.h"

namespace pc {

std::string TimeOfDayText() {
  Machine& machine = Current();
  machine.Sync();
  auto seconds = static_cast<unsigned long>(double(machine.Ticks()) * kCyclesPerTick / kTimerInputHz);
  char text[16];
  // Hours wrap after a day: 90000 seconds give 01:00:00.
  std::snprintf(text, sizeof text, "%02lu:%02lu:%02lu", (seconds / 3600) % 24, (seconds / 60) % 60,
                seconds % 60);
  return text;
}

}  // namespace pc

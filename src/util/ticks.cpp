/*
 * Holds the program until the low byte of the machine's tick count has changed n times.
 */
#include <cstdint>

#include "pc/machine.h"
#include "util/keyboard_timer.h"

void WaitTicks(int n) {
  if (n <= 0) return;
  pc::Machine& machine = pc::Current();
  for (int i = 0; i < n; ++i) {
    machine.Sync();
    std::uint8_t seen = std::uint8_t(machine.Ticks());
    while (std::uint8_t(machine.Ticks()) == seen) machine.WaitForEvent();
  }
}

#include <cstdint>

#include "pc/machine.h"
#include "util/keyboard_timer.h"

void WaitTicks(int n) {
  if (n <= 0) return;
  pc::Machine& machine = pc::Current();
  // n changes of the tick counter; the machine sleeps through them in one
  // pause rather than once a tick, and lines that arrive meanwhile wait in
  // the UART, since nothing here looks at them before the pause ends.
  machine.Sync();
  const std::uint32_t target = machine.RunTicks() + std::uint32_t(n);
  while (machine.RunTicks() < target) machine.PauseTicks(target - machine.RunTicks());
}

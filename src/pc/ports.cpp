#include "pc/ports.h"

#include "pc/machine.h"

namespace pc {

std::uint8_t In(std::uint16_t port) {
  Machine& machine = Current();
  machine.Sync();
  return machine.bus().In(port);
}

void Out(std::uint16_t port, std::uint8_t value) {
  Machine& machine = Current();
  machine.Sync();
  machine.bus().Out(port, value);
  // Unmasking a line or ending an interrupt can let a waiting request in at once.
  machine.DeliverPendingInterrupts();
}

void DisableInterrupts() { Current().DisableInterrupts(); }

void EnableInterrupts() { Current().EnableInterrupts(); }

}  // namespace pc

#include "pc/devices/pic8259.h"

namespace pc {

std::uint8_t Pic8259::In(std::uint16_t port) {
  if (port == kMaskPort) return mask_;
  return readInService_ ? inService_ : requests_;
}

void Pic8259::Out(std::uint16_t port, std::uint8_t value) {
  if (port == kMaskPort) {
    if (initWordsExpected_ > 0) {
      // Initialisation words 2 and 4 carry the vector base and mode, which
      // this controller keeps fixed.
      --initWordsExpected_;
      return;
    }
    mask_ = value;
    return;
  }
  if (value & kIcw1) {
    mask_ = 0;
    inService_ = 0;
    initWordsExpected_ = (value & kIcw1NeedsIcw4) ? 2 : 1;
    return;
  }
  if (value & kOcw3) {
    if (value & kOcw3ReadRegister) readInService_ = (value & kOcw3ReadInService) != 0;
    return;
  }
  // OCW2: end of interrupt, non-specific or for one IRQ.
  if ((value & kOcw2CommandMask) == kEndOfInterrupt) {
    for (int irq = 0; irq < 8; ++irq) {
      if (inService_ & (1u << irq)) {
        inService_ &= std::uint8_t(~(1u << irq));
        break;
      }
    }
  } else if ((value & kOcw2CommandMask) == kSpecificEndOfInterrupt) {
    inService_ &= std::uint8_t(~(1u << (value & 7)));
  }
}

void Pic8259::SetLine(int irq, bool high) {
  if (irq < 0 || irq > 7) return;
  if (high) {
    requests_ |= std::uint8_t(1u << irq);
  } else {
    requests_ &= std::uint8_t(~(1u << irq));
  }
}

int Pic8259::NextInterrupt() const {
  for (int irq = 0; irq < 8; ++irq) {
    std::uint8_t bit = std::uint8_t(1u << irq);
    if (inService_ & bit) return -1;  // this one and all below it wait
    if ((requests_ & bit) && !(mask_ & bit)) return irq;
  }
  return -1;
}

}  // namespace pc

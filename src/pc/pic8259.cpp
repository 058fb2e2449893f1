#include "pc/pic8259.h"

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
  if (value & 0x10) {  // ICW1: start of initialisation
    mask_ = 0;
    inService_ = 0;
    initWordsExpected_ = (value & 0x01) ? 2 : 1;
    return;
  }
  if (value & 0x08) {  // OCW3: choose which register a read returns
    if (value & 0x02) readInService_ = (value & 0x01) != 0;
    return;
  }
  // OCW2: end of interrupt, non-specific (0x20) or specific (0x60 | irq).
  if ((value & 0xE0) == 0x20) {
    for (int irq = 0; irq < 8; ++irq) {
      if (inService_ & (1u << irq)) {
        inService_ &= std::uint8_t(~(1u << irq));
        break;
      }
    }
  } else if ((value & 0xE0) == 0x60) {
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

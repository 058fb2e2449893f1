#pragma once
#include <cstdint>

#include "pc/io_bus.h"

namespace pc {

// The 8259 interrupt controller at ports 0x20/0x21: IRQ 0..7 on vectors 8..15.
// A request is held while its line is high (so a device that still has data
// after the end of interrupt asks again); the mask register blocks a line; an
// interrupt in service blocks itself and every line of lower priority.
class Pic8259 : public IoDevice {
 public:
  static constexpr std::uint16_t kCommandPort = 0x20;
  static constexpr std::uint16_t kMaskPort = 0x21;
  // The second controller of an AT (IRQ 8 to 15), which this machine leaves
  // out: writes to its ports go nowhere.
  static constexpr std::uint16_t kSecondCommandPort = 0xA0;
  static constexpr std::uint16_t kSecondMaskPort = 0xA1;
  static constexpr int kVectorBase = 8;

  // Command words written to the command port.
  static constexpr std::uint8_t kIcw1 = 0x10;           // starts initialisation
  static constexpr std::uint8_t kIcw1NeedsIcw4 = 0x01;  // a fourth word follows
  static constexpr std::uint8_t kOcw3 = 0x08;           // selects what a read returns
  static constexpr std::uint8_t kOcw3ReadRegister = 0x02;  // with the next bit choosing
  static constexpr std::uint8_t kOcw3ReadInService = 0x01;  // in-service (else requests)
  static constexpr std::uint8_t kOcw2CommandMask = 0xE0;
  static constexpr std::uint8_t kEndOfInterrupt = 0x20;          // non-specific
  static constexpr std::uint8_t kSpecificEndOfInterrupt = 0x60;  // with the IRQ in bits 0 to 2

  std::uint8_t In(std::uint16_t port) override;
  void Out(std::uint16_t port, std::uint8_t value) override;

  void SetLine(int irq, bool high);
  // The IRQ the processor would take now, or -1.
  int NextInterrupt() const;
  void Acknowledge(int irq) { inService_ |= std::uint8_t(1u << irq); }

  std::uint8_t mask() const { return mask_; }
  std::uint8_t inService() const { return inService_; }
  std::uint8_t requests() const { return requests_; }

 private:
  // As the BIOS leaves it: timer, keyboard, cascade and diskette unmasked; the
  // serial lines masked until a driver claims them.
  std::uint8_t mask_ = 0xB8;
  std::uint8_t requests_ = 0;
  std::uint8_t inService_ = 0;
  bool readInService_ = false;
  int initWordsExpected_ = 0;
};

}  // namespace pc

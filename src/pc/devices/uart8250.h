#pragma once
#include <cstdint>

#include "pc/host_interfaces.h"
#include "pc/io_bus.h"
#include "pc/devices/serial_back_end.h"
#include "pc/time_units.h"

namespace pc {

class Pic8259;

// The bits of the 8250's registers, named once for the UART, the serial driver
// and the tests.
namespace uart {
// Interrupt enable register.
inline constexpr std::uint8_t kIerReceivedData = 0x01;
inline constexpr std::uint8_t kIerTransmitEmpty = 0x02;
inline constexpr std::uint8_t kIerLineStatus = 0x04;
inline constexpr std::uint8_t kIerModemStatus = 0x08;
inline constexpr std::uint8_t kIerBits = 0x0F;  // the upper four always read 0
// Interrupt identification register: bit 0 clear while an interrupt is
// pending, bits 1 and 2 its cause, highest priority first.
inline constexpr std::uint8_t kIirNonePending = 0x01;
inline constexpr std::uint8_t kIirCauseMask = 0x07;  // with the pending bit, as a driver compares it
inline constexpr std::uint8_t kIirLineStatus = 0x06;
inline constexpr std::uint8_t kIirReceivedData = 0x04;
inline constexpr std::uint8_t kIirTransmitEmpty = 0x02;
inline constexpr std::uint8_t kIirModemStatus = 0x00;
// Line control register.
inline constexpr std::uint8_t kLcrWordLengthMask = 0x03;  // data bits minus 5
inline constexpr std::uint8_t kLcrEightDataBits = 0x03;
inline constexpr std::uint8_t kLcrTwoStopBits = 0x04;
inline constexpr std::uint8_t kLcrParityEnable = 0x08;
inline constexpr std::uint8_t kLcrEvenParity = 0x10;
inline constexpr std::uint8_t kLcrStickParity = 0x20;
inline constexpr std::uint8_t kLcrParityShift = 4;  // even and stick as a number 0 to 3
inline constexpr std::uint8_t kLcrBreak = 0x40;
inline constexpr std::uint8_t kLcrDivisorLatch = 0x80;
// Modem control register.
inline constexpr std::uint8_t kMcrDtr = 0x01;
inline constexpr std::uint8_t kMcrRts = 0x02;
inline constexpr std::uint8_t kMcrOut1 = 0x04;
inline constexpr std::uint8_t kMcrOut2 = 0x08;  // gates the interrupt line to the PIC
inline constexpr std::uint8_t kMcrLoop = 0x10;
inline constexpr std::uint8_t kMcrBits = 0x1F;  // the upper three always read 0
// Line status register.
inline constexpr std::uint8_t kLsrDataReady = 0x01;
inline constexpr std::uint8_t kLsrOverrun = 0x02;
inline constexpr std::uint8_t kLsrParityError = 0x04;
inline constexpr std::uint8_t kLsrFramingError = 0x08;
inline constexpr std::uint8_t kLsrBreak = 0x10;
inline constexpr std::uint8_t kLsrTransmitEmpty = 0x20;  // transmit holding register empty
inline constexpr std::uint8_t kLsrShiftEmpty = 0x40;     // nothing left to send at all
// Modem status register: changes since the last read in bits 0 to 3, the
// lines themselves in bits 4 to 7.
inline constexpr std::uint8_t kMsrDeltaCts = 0x01;
inline constexpr std::uint8_t kMsrDeltaDsr = 0x02;
inline constexpr std::uint8_t kMsrTrailingRing = 0x04;  // the ring line fell
inline constexpr std::uint8_t kMsrDeltaCarrier = 0x08;
inline constexpr std::uint8_t kMsrCts = 0x10;
inline constexpr std::uint8_t kMsrDsr = 0x20;
inline constexpr std::uint8_t kMsrRing = 0x40;
inline constexpr std::uint8_t kMsrCarrier = 0x80;
}  // namespace uart

// An 8250 UART at eight ports from its base address, with its far end behind a
// SerialBackEnd. Bytes travel at the speed the divisor latch sets, ten bit
// times each whatever the frame, in emulated time: a received byte reaches the
// receive buffer register no earlier than one byte time after the previous
// one, and only once that register is empty, so a byte waits in the far end's
// queue rather than being lost to an overrun. Its interrupt request line
// follows the interrupt enable register, the pending conditions and OUT2.
class Uart8250 : public IoDevice, public EventSource {
 public:
  // Offsets of the registers from the base address.
  static constexpr std::uint16_t kData = 0;             // receive buffer / transmit holding / divisor low
  static constexpr std::uint16_t kInterruptEnable = 1;  // or divisor high while LCR bit 7 is set
  static constexpr std::uint16_t kInterruptId = 2;
  static constexpr std::uint16_t kLineControl = 3;
  static constexpr std::uint16_t kModemControl = 4;
  static constexpr std::uint16_t kLineStatus = 5;
  static constexpr std::uint16_t kModemStatus = 6;
  static constexpr std::uint16_t kScratch = 7;
  static constexpr std::uint16_t kPortCount = 8;

  // The bit clock behind the divisor latch: 1.8432 MHz / 16.
  static constexpr std::uint32_t kBitClockHz = 115200;

  Uart8250(std::uint16_t base, int irq, Clock& clock, Pic8259& pic, SerialBackEnd& backEnd);
  ~Uart8250() override;
  Uart8250(const Uart8250&) = delete;
  Uart8250& operator=(const Uart8250&) = delete;

  std::uint8_t In(std::uint16_t port) override;
  void Out(std::uint16_t port, std::uint8_t value) override;

  Cycles NextDue(Cycles now) override;
  // A program waiting for received bytes is woken when a line end reaches
  // the receive buffer register, or after kWakeBytes bytes without one; the
  // bytes before it are taken in one step when it looks.
  Cycles NextWake(Cycles now) override;
  // Bytes keep their places on the line until the program looks, so a
  // program pausing for the clock alone is not woken for them.
  bool WakesTickPauses() const override { return false; }
  void Pump(Cycles now) override;

  // Well within the smallest receive buffer a driver keeps (128 bytes), so
  // that bytes taken in one step overflow it only when they would have one
  // at a time.
  static constexpr std::size_t kWakeBytes = 64;

  std::uint16_t base() const { return base_; }
  int irq() const { return irq_; }
  // The registers as they stand, for tests and the trace; reading them here
  // changes nothing.
  std::uint8_t interruptEnable() const { return interruptEnable_; }
  std::uint8_t lineControl() const { return lineControl_; }
  std::uint8_t modemControl() const { return modemControl_; }
  std::uint16_t divisor() const { return std::uint16_t(divisorLow_ | (divisorHigh_ << 8)); }
  bool interruptLineHigh() const { return lineHigh_; }
  LineSettings lineSettings() const;
  // Emulated time one byte (ten bit times) takes at the present divisor.
  Cycles ByteCycles() const;

 private:
  std::uint8_t ReadReceiveBuffer();
  void WriteTransmitHolding(std::uint8_t value, Cycles now);
  void WriteInterruptEnable(std::uint8_t value);
  std::uint8_t ReadInterruptId();
  void WriteLineControl(std::uint8_t value);
  void WriteModemControl(std::uint8_t value);
  std::uint8_t ReadLineStatus() const;
  std::uint8_t ReadModemStatus();

  // Brings the receiver and the transmitter up to `now`.
  void Advance(Cycles now);
  Cycles NextReceiveDue(Cycles now);
  void SampleModemInputs();
  std::uint8_t PendingInterrupt() const;
  void UpdateInterruptLine();
  void ReportLineSettings();

  std::uint16_t base_;
  int irq_;
  Clock& clock_;
  Pic8259& pic_;
  SerialBackEnd& backEnd_;

  // Power-on state as the BIOS's port set-up leaves it: 9600 baud, 8N1, quiet.
  std::uint8_t divisorLow_ = 12;
  std::uint8_t divisorHigh_ = 0;
  std::uint8_t interruptEnable_ = 0;
  std::uint8_t lineControl_ = uart::kLcrEightDataBits;
  std::uint8_t modemControl_ = 0;
  std::uint8_t scratch_ = 0;

  std::uint8_t receiveBuffer_ = 0;  // keeps the last byte when read again
  bool receiveFull_ = false;
  Cycles receiveLineFreeAt_ = 0;  // the next byte's first bit cannot come earlier

  bool transmitHoldingFull_ = false;
  bool shiftBusy_ = false;
  Cycles shiftDoneAt_ = 0;
  bool transmitEmptyPending_ = false;  // the transmitter-empty interrupt condition

  ModemInputs modemInputs_;
  std::uint8_t modemDeltas_ = 0;  // MSR bits 0 to 3, cleared when the MSR is read

  bool lineHigh_ = false;
  LineSettings reported_;
};

}  // namespace pc

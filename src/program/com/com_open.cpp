#include "pc/dos/dos_memory.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/devices/pic8259.h"
#include "pc/ports.h"
#include "pc/devices/uart8250.h"
#include "com/com_driver.h"
#include "com/com_driver_state.h"
#include "com/com_interrupt.h"

namespace {

using pc::Pic8259;
using pc::Uart8250;
namespace uart = pc::uart;

constexpr std::uint16_t kCom3Default = 0x3E8;
constexpr std::uint16_t kCom4Default = 0x2E8;
constexpr std::int32_t kBitClockHz = std::int32_t(Uart8250::kBitClockHz);
constexpr std::int16_t kMinimumBufferBytes = 128;
constexpr std::uint16_t kHeadroomBytes = 64;  // high mark = size - 64
constexpr std::uint16_t kLowMarkBytes = 32;
constexpr std::uint8_t kPresenceProbe = 0x30;
constexpr std::uint8_t kSecondPresenceProbe = 0xCF;  // above the 7-bit text of NMEA0183
constexpr std::uint8_t kModemControlOnOpen = uart::kMcrDtr | uart::kMcrRts | uart::kMcrOut2;
constexpr std::uint8_t kReceiveInterruptOnly = uart::kIerReceivedData;

// Whether a UART answers at base. The emulated bus needs no settling time
// between the accesses. A divisor latch that keeps what was written is the
// first sign; a receive buffer that then shows something else proves that the
// register really switched with LCR bit 7.
bool UartPresent(std::uint16_t base) {
  std::uint16_t lcrPort = std::uint16_t(base + Uart8250::kLineControl);
  pc::DisableInterrupts();
  std::uint8_t savedLcr = pc::In(lcrPort);
  const std::uint8_t latchOn = std::uint8_t(savedLcr | uart::kLcrDivisorLatch);
  const std::uint8_t latchOff = std::uint8_t(savedLcr & ~uart::kLcrDivisorLatch);
  pc::Out(lcrPort, latchOn);
  std::uint8_t savedDivisorLow = pc::In(base);
  pc::Out(base, kPresenceProbe);
  bool present = pc::In(base) == kPresenceProbe;
  if (present) {
    pc::Out(lcrPort, latchOff);
    pc::In(base);
    present = pc::In(base) != kPresenceProbe;
    if (!present) {
      // A receiver that kept sending while the port was closed can leave a
      // "0" in the receive buffer, which reads as the probe too. Registers
      // that did not switch follow the divisor latch, so a second value that
      // a receiver's text never holds tells the two apart.
      pc::Out(lcrPort, latchOn);
      pc::Out(base, kSecondPresenceProbe);
      pc::Out(lcrPort, latchOff);
      present = pc::In(base) != kSecondPresenceProbe;
    }
  }
  pc::Out(lcrPort, latchOn);
  pc::Out(base, savedDivisorLow);
  pc::Out(lcrPort, savedLcr);
  pc::EnableInterrupts();
  return present;
}

// Divisor and frame into the UART: 0, or 5 for what the UART cannot do. A baud
// of 0 or below would divide by zero, and one above 115200 gives a divisor of
// 0, which the chip takes as 65536 (under 2 bits a second): both are refused.
int ProgramLineSettings(const ComSlot& slot, const ComSettings& settings) {
  if (settings.baud <= 0 || settings.baud > kBitClockHz) return com_error::kBadArgument;
  std::int32_t divisor = kBitClockHz / settings.baud;
  if (settings.dataBits < 5 || settings.dataBits > 8) return com_error::kBadArgument;
  std::uint8_t lcr = std::uint8_t(settings.dataBits - 5);
  switch (settings.parity) {
    case 'E': lcr |= uart::kLcrParityEnable | uart::kLcrEvenParity; break;
    case 'O': lcr |= uart::kLcrParityEnable; break;
    case 'N': break;
    default: return com_error::kBadArgument;
  }
  if (settings.stopBits == 2) {
    lcr |= uart::kLcrTwoStopBits;
  } else if (settings.stopBits != 1) {
    return com_error::kBadArgument;
  }
  pc::DisableInterrupts();
  pc::Out(slot.lcrPort, std::uint8_t(lcr | uart::kLcrDivisorLatch));
  pc::Out(slot.receivePort, std::uint8_t(divisor & 0xFF));
  pc::Out(slot.ierPort, std::uint8_t((divisor >> 8) & 0xFF));
  pc::Out(slot.lcrPort, lcr);
  pc::EnableInterrupts();
  return 0;
}

void SetPorts(ComSlot& slot, std::uint16_t base) {
  slot.sendPort = std::uint16_t(base + Uart8250::kData);
  slot.receivePort = std::uint16_t(base + Uart8250::kData);
  slot.ierPort = std::uint16_t(base + Uart8250::kInterruptEnable);
  slot.iirPort = std::uint16_t(base + Uart8250::kInterruptId);
  slot.lcrPort = std::uint16_t(base + Uart8250::kLineControl);
  slot.mcrPort = std::uint16_t(base + Uart8250::kModemControl);
  slot.lsrPort = std::uint16_t(base + Uart8250::kLineStatus);
  slot.msrPort = std::uint16_t(base + Uart8250::kModemStatus);
}

}  // namespace

void ComOpen(const std::string& settings) {
  ComDriver& driver = ComDriverState();
  driver.lastError = 0;
  const int slotNumber = driver.currentSlot;
  ComSlot& slot = CurrentComSlot();
  if (slot.openFlag) {
    driver.lastError = com_error::kBadFileNumber;
    return;
  }
  pc::Machine& machine = pc::Current();
  bool bufferAllocated = false;
  // Whatever fails from here on leaves the slot closed and frees what this open took.
  auto fail = [&](int error) {
    slot.openFlag = 0;
    driver.irqInUse[std::size_t(slotNumber - 1)] = 0;
    if (bufferAllocated) machine.dosMemory().Free(slot.buffer);
    driver.lastError = error;
  };
  if (settings.empty()) return fail(com_error::kBadArgument);

  std::uint16_t comBase[4];
  for (int i = 0; i < 4; ++i) {
    comBase[i] = machine.memory().Read16(pc::bios::kDataSegment, std::uint16_t(pc::bios::kComBase + 2 * i));
  }
  if (comBase[2] == 0) comBase[2] = kCom3Default;
  if (comBase[3] == 0) comBase[3] = kCom4Default;

  ComSettings parsed;
  int error = ParseComSettings(settings, parsed);
  driver.lastSettings = parsed;
  if (error) return fail(error);

  std::uint16_t base = 0;
  std::uint8_t irq = 0;
  switch (parsed.portNumber) {
    case 1:
      base = comBase[0];
      irq = base == 0x2F8 ? 3 : 4;
      break;
    case 2: base = comBase[1]; irq = 3; break;
    case 3: base = comBase[2]; irq = 4; break;
    case 4: base = comBase[3]; irq = 3; break;
    default: return fail(com_error::kBadArgument);
  }
  if (irq == driver.irqInUse[0] || irq == driver.irqInUse[1]) return fail(com_error::kBadFileNumber);
  driver.irqInUse[std::size_t(slotNumber - 1)] = irq;
  slot.portNumber = std::uint16_t(parsed.portNumber);
  slot.vector = std::uint16_t(Pic8259::kVectorBase + irq);

  if (base == 0 || !UartPresent(base)) return fail(com_error::kBadFileMode);
  SetPorts(slot, base);

  if (parsed.bufferSizeGiven) {
    std::int16_t size = std::int16_t(std::uint16_t(parsed.bufferSize & 0xFFFF));
    slot.size = std::uint16_t(size < kMinimumBufferBytes ? kMinimumBufferBytes : size);
  }
  std::uint16_t paragraphs = std::uint16_t((slot.size + 15) / 16);
  if (machine.dosMemory().Allocate(paragraphs, slot.buffer) != 0) return fail(com_error::kOutOfMemory);
  bufferAllocated = true;
  slot.highMark = std::uint16_t(slot.size - kHeadroomBytes);
  slot.lowMark = kLowMarkBytes;

  slot.handshakeMode = std::uint16_t(HandshakeModeOf(parsed.handshakeWord));
  // An XOFF heard during an earlier opening would otherwise stop every write
  // of this one, even without handshake.
  slot.transmitPaused = 0;

  slot.savedIer = pc::In(slot.ierPort);
  slot.savedLcr = pc::In(slot.lcrPort);
  slot.savedMcr = pc::In(slot.mcrPort);

  slot.openFlag = -1;
  ComFlush();

  error = ProgramLineSettings(slot, parsed);
  if (error) return fail(error);

  slot.savedVector = machine.GetVector(slot.vector);
  machine.SetVector(slot.vector, ComInterruptEntry(slotNumber));

  pc::DisableInterrupts();
  pc::Out(slot.mcrPort, kModemControlOnOpen);
  pc::In(slot.lsrPort);
  pc::In(slot.receivePort);
  std::uint8_t mask = pc::In(Pic8259::kMaskPort);
  std::uint8_t bit = std::uint8_t(1u << irq);
  slot.savedMaskBit = std::uint8_t(mask & bit);
  pc::Out(Pic8259::kMaskPort, std::uint8_t(mask & ~bit));
  pc::Out(slot.ierPort, kReceiveInterruptOnly);
  pc::EnableInterrupts();

  // Once per run: it closes every slot, so one entry on the exit list does,
  // however often ports are opened.
  if (!driver.closeAllAtExit) {
    driver.closeAllAtExit = true;
    machine.AtExit(ComCloseAll);
  }
}

#include "pc/devices/uart8250.h"

#include <algorithm>

#include "pc/devices/pic8259.h"

namespace pc {

namespace {

constexpr int kBitsPerByte = 10;  // start bit, eight data bits, stop bit: what a line carries at most

}  // namespace

Uart8250::Uart8250(std::uint16_t base, int irq, Clock& clock, Pic8259& pic, SerialBackEnd& backEnd)
    : base_(base), irq_(irq), clock_(clock), pic_(pic), backEnd_(backEnd) {
  reported_ = lineSettings();
  backEnd_.SetLineSettings(reported_);
  backEnd_.SetModemOutputs(false, false);
  modemInputs_ = backEnd_.GetModemInputs();
  receiveLineFreeAt_ = clock_.Now();
}

Uart8250::~Uart8250() {
  if (lineHigh_) pic_.SetLine(irq_, false);
}

LineSettings Uart8250::lineSettings() const {
  LineSettings settings;
  settings.divisor = divisor() ? divisor() : 0x10000u;
  settings.baud = int(kBitClockHz / settings.divisor);
  settings.dataBits = (lineControl_ & uart::kLcrWordLengthMask) + 5;
  settings.stopBits = (lineControl_ & uart::kLcrTwoStopBits) ? 2 : 1;
  if (!(lineControl_ & uart::kLcrParityEnable)) {
    settings.parity = 'N';
  } else {
    static constexpr char kParity[] = {'O', 'E', 'M', 'S'};  // by bits 4 (even) and 5 (stick)
    settings.parity = kParity[(lineControl_ >> uart::kLcrParityShift) & 0x03];
  }
  return settings;
}

Cycles Uart8250::ByteCycles() const {
  std::uint64_t effective = divisor() ? divisor() : 0x10000u;
  std::uint64_t cycles = (kBitsPerByte * effective * kTimerInputHz + kBitClockHz / 2) / kBitClockHz;
  return std::max<Cycles>(cycles, 1);
}

std::uint8_t Uart8250::In(std::uint16_t port) {
  Cycles now = clock_.Now();
  Advance(now);
  std::uint8_t value = 0xFF;
  bool latch = (lineControl_ & uart::kLcrDivisorLatch) != 0;
  switch (std::uint16_t(port - base_)) {
    case kData: value = latch ? divisorLow_ : ReadReceiveBuffer(); break;
    case kInterruptEnable: value = latch ? divisorHigh_ : interruptEnable_; break;
    case kInterruptId: value = ReadInterruptId(); break;
    case kLineControl: value = lineControl_; break;
    case kModemControl: value = modemControl_; break;
    case kLineStatus: value = ReadLineStatus(); break;
    case kModemStatus: value = ReadModemStatus(); break;
    case kScratch: value = scratch_; break;
    default: break;
  }
  UpdateInterruptLine();
  return value;
}

void Uart8250::Out(std::uint16_t port, std::uint8_t value) {
  Cycles now = clock_.Now();
  Advance(now);
  bool latch = (lineControl_ & uart::kLcrDivisorLatch) != 0;
  switch (std::uint16_t(port - base_)) {
    case kData:
      if (latch) {
        divisorLow_ = value;
      } else {
        WriteTransmitHolding(value, now);
      }
      break;
    case kInterruptEnable:
      if (latch) {
        divisorHigh_ = value;
      } else {
        WriteInterruptEnable(value);
      }
      break;
    case kLineControl: WriteLineControl(value); break;
    case kModemControl: WriteModemControl(value); break;
    case kScratch: scratch_ = value; break;
    default: break;  // the identification and status registers are read-only
  }
  UpdateInterruptLine();
}

Cycles Uart8250::NextDue(Cycles now) {
  Cycles due = SerialBackEnd::kNever;
  if (shiftBusy_) due = shiftDoneAt_;
  if (!receiveFull_) due = std::min(due, NextReceiveDue(now));
  if (backEnd_.GetModemInputs() != modemInputs_) due = now;
  return due;
}

Cycles Uart8250::NextWake(Cycles now) {
  Cycles due = SerialBackEnd::kNever;
  if (shiftBusy_) due = shiftDoneAt_;
  if (!receiveFull_) {
    Cycles first = NextReceiveDue(now);
    Cycles lastAvailable = SerialBackEnd::kNever;
    std::size_t count = first == SerialBackEnd::kNever ? 0 : backEnd_.BytesThroughLineEnd(now, kWakeBytes, lastAvailable);
    if (count > 0) {
      // Each byte goes down the line one byte time after the one before, and
      // not before it has come.
      due = std::min(due, std::max(first + (count - 1) * ByteCycles(), lastAvailable + ByteCycles()));
    }
  }
  if (backEnd_.GetModemInputs() != modemInputs_) due = now;
  return due;
}

void Uart8250::Pump(Cycles now) {
  Advance(now);
  SampleModemInputs();
  UpdateInterruptLine();
}

Cycles Uart8250::NextReceiveDue(Cycles now) {
  Cycles available = backEnd_.NextByteTime(now);
  if (available == SerialBackEnd::kNever) {
    // The line is idle now: a byte that turns up later starts no earlier.
    receiveLineFreeAt_ = std::max(receiveLineFreeAt_, now);
    return SerialBackEnd::kNever;
  }
  return std::max(available, receiveLineFreeAt_) + ByteCycles();
}

void Uart8250::Advance(Cycles now) {
  while (shiftBusy_ && shiftDoneAt_ <= now) {
    if (transmitHoldingFull_) {
      transmitHoldingFull_ = false;
      transmitEmptyPending_ = true;
      shiftDoneAt_ += ByteCycles();
    } else {
      shiftBusy_ = false;
    }
  }
  if (!receiveFull_) {
    Cycles due = NextReceiveDue(now);
    if (due <= now) {
      receiveBuffer_ = backEnd_.TakeByte();
      receiveFull_ = true;
      receiveLineFreeAt_ = due;
    }
  }
}

std::uint8_t Uart8250::ReadReceiveBuffer() {
  // The bytes behind this one keep their places on the line: a reader that
  // came late (the handler runs only when the program calls the machine)
  // gets them at once, up to the present, and then at the line's pace again.
  receiveFull_ = false;
  return receiveBuffer_;
}

void Uart8250::WriteTransmitHolding(std::uint8_t value, Cycles now) {
  // The far end gets the byte at once, so that nothing written before the
  // program stops is left behind in the chip; the status bits still take the
  // line's time.
  backEnd_.Send(value);
  if (!shiftBusy_) {
    // The holding register passes the byte straight on to the idle shift register.
    shiftBusy_ = true;
    shiftDoneAt_ = now + ByteCycles();
    transmitEmptyPending_ = true;
    return;
  }
  transmitHoldingFull_ = true;
  transmitEmptyPending_ = false;
}

void Uart8250::WriteInterruptEnable(std::uint8_t value) {
  value &= uart::kIerBits;
  // Enabling the transmitter interrupt while the holding register is empty
  // asks for service at once.
  if ((value & uart::kIerTransmitEmpty) && !(interruptEnable_ & uart::kIerTransmitEmpty) && !transmitHoldingFull_) transmitEmptyPending_ = true;
  interruptEnable_ = value;
}

std::uint8_t Uart8250::PendingInterrupt() const {
  // In order of priority. No line status condition ever arises: bytes are
  // never overrun and the far end sends no breaks or framing errors.
  if ((interruptEnable_ & uart::kIerReceivedData) && receiveFull_) return uart::kIirReceivedData;
  if ((interruptEnable_ & uart::kIerTransmitEmpty) && transmitEmptyPending_) return uart::kIirTransmitEmpty;
  if ((interruptEnable_ & uart::kIerModemStatus) && modemDeltas_) return uart::kIirModemStatus;
  return uart::kIirNonePending;
}

std::uint8_t Uart8250::ReadInterruptId() {
  std::uint8_t value = PendingInterrupt();
  if (value == uart::kIirTransmitEmpty) transmitEmptyPending_ = false;
  return value;
}

void Uart8250::WriteLineControl(std::uint8_t value) {
  lineControl_ = value;
  // While the divisor latch is open the settings are being changed; the far
  // end hears of them once it is closed again.
  if (!(value & uart::kLcrDivisorLatch)) ReportLineSettings();
}

void Uart8250::WriteModemControl(std::uint8_t value) {
  value &= uart::kMcrBits;
  std::uint8_t outputs = uart::kMcrDtr | uart::kMcrRts;
  if ((value & outputs) != (modemControl_ & outputs)) {
    backEnd_.SetModemOutputs((value & uart::kMcrDtr) != 0, (value & uart::kMcrRts) != 0);
  }
  modemControl_ = value;
}

std::uint8_t Uart8250::ReadLineStatus() const {
  std::uint8_t value = 0;
  if (receiveFull_) value |= uart::kLsrDataReady;
  if (!transmitHoldingFull_) value |= uart::kLsrTransmitEmpty;
  if (!transmitHoldingFull_ && !shiftBusy_) value |= uart::kLsrShiftEmpty;
  return value;
}

std::uint8_t Uart8250::ReadModemStatus() {
  SampleModemInputs();
  std::uint8_t value = modemDeltas_;
  if (modemInputs_.clearToSend) value |= uart::kMsrCts;
  if (modemInputs_.dataSetReady) value |= uart::kMsrDsr;
  if (modemInputs_.ringIndicator) value |= uart::kMsrRing;
  if (modemInputs_.carrierDetect) value |= uart::kMsrCarrier;
  modemDeltas_ = 0;
  return value;
}

void Uart8250::SampleModemInputs() {
  ModemInputs inputs = backEnd_.GetModemInputs();
  if (inputs.clearToSend != modemInputs_.clearToSend) modemDeltas_ |= uart::kMsrDeltaCts;
  if (inputs.dataSetReady != modemInputs_.dataSetReady) modemDeltas_ |= uart::kMsrDeltaDsr;
  if (modemInputs_.ringIndicator && !inputs.ringIndicator) modemDeltas_ |= uart::kMsrTrailingRing;
  if (inputs.carrierDetect != modemInputs_.carrierDetect) modemDeltas_ |= uart::kMsrDeltaCarrier;
  modemInputs_ = inputs;
}

void Uart8250::UpdateInterruptLine() {
  bool high = (modemControl_ & uart::kMcrOut2) && PendingInterrupt() != uart::kIirNonePending;
  if (high == lineHigh_) return;
  lineHigh_ = high;
  pic_.SetLine(irq_, high);
}

void Uart8250::ReportLineSettings() {
  LineSettings settings = lineSettings();
  if (settings == reported_) return;
  reported_ = settings;
  backEnd_.SetLineSettings(settings);
}

}  // namespace pc

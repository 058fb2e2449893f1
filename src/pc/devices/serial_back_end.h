#pragma once
#include <cstddef>
#include <cstdint>
#include <limits>

#include "pc/time_units.h"

namespace pc {

// The line as the UART's divisor latch and line control register set it.
struct LineSettings {
  std::uint32_t divisor = 12;  // of the 115200 Hz bit clock; a divisor of 0 counts as 65536
  int baud = 9600;             // 115200 / divisor (bits a second), rounded down
  int dataBits = 8;            // 5 to 8
  char parity = 'N';           // N none, O odd, E even, M mark, S space
  int stopBits = 1;            // 1 or 2 (what a UART sends as 1.5 for 5 data bits counts as 2)
  bool operator==(const LineSettings&) const = default;
};

// The modem lines the far end drives.
struct ModemInputs {
  bool clearToSend = false;
  bool dataSetReady = false;
  bool ringIndicator = false;
  bool carrierDetect = false;
  bool operator==(const ModemInputs&) const = default;
};

// What is connected to a serial port: bytes in and out, the line settings and
// the modem lines. It knows nothing of registers; the UART knows nothing of
// how the far end is reached. All calls come from the program's thread.
class SerialBackEnd {
 public:
  static constexpr Cycles kNever = std::numeric_limits<Cycles>::max();

  virtual ~SerialBackEnd() = default;
  // The emulated time from which the far end's next byte can go down the line:
  // at or before `now` when one is waiting, kNever when none is known yet.
  virtual Cycles NextByteTime(Cycles now) = 0;
  // Takes that byte; only called once NextByteTime(now) <= now.
  virtual std::uint8_t TakeByte() = 0;
  // How many of the waiting bytes lead up to and include the next line end
  // (CR or LF), or `limit` when no line end comes sooner; 0 when neither is
  // waiting yet. `lastAvailableAt` is when the last of them can go down the
  // line at the earliest. The program need not be woken for the bytes before
  // a line end. This default knows no more than the next byte, so that the
  // program is woken for every byte.
  virtual std::size_t BytesThroughLineEnd(Cycles now, std::size_t limit, Cycles& lastAvailableAt) {
    (void)limit;
    lastAvailableAt = NextByteTime(now);
    return lastAvailableAt == kNever ? 0 : 1;
  }
  // A byte the UART has started to send.
  virtual void Send(std::uint8_t byte) = 0;
  virtual void SetLineSettings(const LineSettings& settings) = 0;
  virtual void SetModemOutputs(bool dataTerminalReady, bool requestToSend) = 0;
  virtual ModemInputs GetModemInputs() = 0;
};

}  // namespace pc

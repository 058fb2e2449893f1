/*
 * Sends text through the current slot by polling the UART and switches its DTR and RTS lines. For
 * each byte ComWrite waits for an empty transmitter, then for the handshake's consent. The resume
 * position outlives a time-out, so the caller continues by passing the same text again.
 */
#include "pc/machine.h"
#include "pc/ports.h"
#include "pc/devices/uart8250.h"
#include "com/com_driver.h"
#include "com/com_driver_state.h"

namespace {


// Waits until ready() holds, handing each idle moment to the machine; false
// once kSendTimeoutTicks have passed since start.
template <typename Ready>
bool WaitUntil(std::uint16_t start, Ready ready) {
  for (;;) {
    if (ready()) return true;
    // The 16-bit difference survives a counter wrap: from 0xFFF0 to 0x0010 gives 32 ticks.
    if (std::uint16_t(ComTicks() - start) >= kSendTimeoutTicks) return false;
    pc::Current().WaitForEvent();
  }
}

void SetModemControlBit(int flag, std::uint8_t bit) {
  ComSlot* slot = OpenCurrentComSlot();
  if (!slot) return;
  std::uint8_t mcr = pc::In(slot->mcrPort);
  // The other bits are written back as read, so OUT2, set on opening, stays on.
  pc::Out(slot->mcrPort, std::uint8_t(flag ? (mcr | bit) : (mcr & ~bit)));
}

}  // namespace

int ComWrite(const std::string& text) {
  ComSlot* slot = OpenCurrentComSlot();
  if (!slot) return 0;
  if (text.empty()) return 1;
  ComDriver& driver = ComDriverState();
  // A position kept from a longer text starts over: 5 with 3 bytes becomes 1.
  if (int(text.size()) < driver.sendResumePosition) driver.sendResumePosition = 1;
  for (; driver.sendResumePosition <= int(text.size()); ++driver.sendResumePosition) {
    driver.timerStart = ComTicks();
    bool sent = WaitUntil(driver.timerStart, [&] { return (pc::In(slot->lsrPort) & pc::uart::kLsrTransmitEmpty) != 0; });
    if (sent && slot->handshakeMode == 1) {
      // Both waits count from one start, so they share the 90 ticks.
      sent = WaitUntil(driver.timerStart, [&] { return (pc::In(slot->msrPort) & pc::uart::kMsrCts) != 0; });
    } else if (sent) {
      // XON clears the pause through the handler, which therefore has to run here.
      sent = WaitUntil(driver.timerStart, [&] {
        LetComInterruptsIn();
        return !slot->transmitPaused;
      });
    }
    if (!sent) {
      // The position stays on this byte, so that a repeated call goes on from here.
      driver.lastError = com_error::kDeviceTimeout;
      return -1;
    }
    pc::Out(slot->sendPort, std::uint8_t(text[std::size_t(driver.sendResumePosition - 1)]));
  }
  driver.sendResumePosition = 1;
  return 1;
}

void ComSetDtr(int flag) { SetModemControlBit(flag, pc::uart::kMcrDtr); }

void ComSetRts(int flag) { SetModemControlBit(flag, pc::uart::kMcrRts); }

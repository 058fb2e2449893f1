#include "com/com_interrupt.h"

#include "pc/machine.h"
#include "pc/devices/pic8259.h"
#include "pc/ports.h"
#include "pc/devices/uart8250.h"
#include "com/com_driver_state.h"

namespace {

namespace uart = pc::uart;
using pc::Pic8259;

// One byte from the receive buffer register into the ring buffer.
void ReceiveByte(ComSlot& slot) {
  std::uint8_t byte = pc::In(slot.receivePort);
  if (slot.handshakeMode == 2) {
    if (byte == kXoff) {
      slot.transmitPaused = -1;
      return;
    }
    if (byte == kXon && slot.transmitPaused) {
      slot.transmitPaused = 0;
      return;
    }
    slot.transmitPaused = 0;
  }
  if (slot.count >= slot.size) {
    slot.overflowFlag = -1;
    return;
  }
  pc::Current().memory().Write8(slot.buffer, slot.head, byte);
  slot.head = std::uint16_t(slot.head + 1);
  if (slot.head == slot.size) slot.head = 0;
  slot.count = std::uint16_t(slot.count + 1);
  if (slot.handshakeMode == 0 || slot.count <= slot.highMark) return;
  // Asked again for every byte above the mark, in case the sender missed it.
  slot.receivePaused = -1;
  if (slot.handshakeMode == 2) {
    // The handler never waits: XOFF goes out without looking at the transmitter.
    pc::Out(slot.sendPort, kXoff);
  } else if (slot.handshakeMode == 1) {
    pc::Out(slot.mcrPort, std::uint8_t(pc::In(slot.mcrPort) & ~uart::kMcrRts));
  }
}

// The body of every slot's interrupt entry.
void ServeComInterrupt(int slotNumber) {
  ComSlot& slot = ComDriverState().slots[std::size_t(slotNumber - 1)];
  if (slot.openFlag) {
    std::uint8_t identification = pc::In(slot.iirPort);
    // Modem status, transmitter empty and line status are never enabled;
    // should one turn up, the UART is left as it is.
    if (!(identification & uart::kIirNonePending) && (identification & uart::kIirCauseMask) == uart::kIirReceivedData) {
      // Take everything the UART holds, so that reception never waits for the program.
      do {
        ReceiveByte(slot);
      } while (pc::In(slot.lsrPort) & uart::kLsrDataReady);
    }
  }
  if (slot.vector > kComSecondControllerVector) pc::Out(Pic8259::kSecondCommandPort, Pic8259::kEndOfInterrupt);
  pc::Out(Pic8259::kCommandPort, Pic8259::kEndOfInterrupt);
}

}  // namespace

pc::FarPointer ComInterruptEntry(int slotNumber) {
  pc::FarPointer& entry = ComDriverState().interruptEntries[std::size_t(slotNumber - 1)];
  if (entry == pc::FarPointer{}) entry = pc::Current().RegisterHandler([slotNumber] { ServeComInterrupt(slotNumber); });
  return entry;
}

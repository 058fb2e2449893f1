/*
 * Holds the accessors and small helpers around the ComDriver record, which belongs to the current
 * machine, so its slots, current slot number and last error are shared by the driver's routines.
 */
#include "com/com_driver_state.h"

#include "pc/memory.h"
#include "pc/ports.h"
#include "pc/devices/uart8250.h"
#include "com/com_driver.h"

ComDriver& ComDriverState() { return pc::Current().ProgramData<ComDriver>(); }

ComSlot& CurrentComSlot() {
  ComDriver& state = ComDriverState();
  return state.slots[std::size_t(state.currentSlot - 1)];
}

// Clears the last error before the check, so null comes with error 52 and a slot with error 0.
ComSlot* OpenCurrentComSlot() {
  ComDriver& state = ComDriverState();
  state.lastError = 0;
  ComSlot& slot = CurrentComSlot();
  if (!slot.openFlag) {
    state.lastError = com_error::kBadFileNumber;
    return nullptr;
  }
  return &slot;
}

// Returns only the low word of the 32-bit counter: a count of 0x10005 reads as 5.
std::uint16_t ComTicks() {
  pc::Machine& machine = pc::Current();
  machine.Sync();
  return machine.memory().Read16(pc::bios::kDataSegment, pc::bios::kTickCounter);
}

void LetComInterruptsIn() { pc::Current().Sync(); }

void ReleaseComSender(ComSlot& slot) {
  if (slot.handshakeMode == 0 || !slot.receivePaused || slot.count > slot.lowMark) return;
  if (slot.handshakeMode == 1) {
    pc::Out(slot.mcrPort, std::uint8_t(pc::In(slot.mcrPort) | pc::uart::kMcrRts));
  } else if (slot.handshakeMode == 2) {
    pc::Out(slot.sendPort, kXon);
  }
  // With the flag cleared, further calls return early and do not send kXon again.
  slot.receivePaused = 0;
}

int ComLastError() { return ComDriverState().lastError; }

const ComSlot& ComSlotOf(int slotNumber) {
  ComDriver& state = ComDriverState();
  // An out-of-range number falls back to the current slot.
  if (slotNumber < 1 || slotNumber > kComSlotCount) slotNumber = state.currentSlot;
  return state.slots[std::size_t(slotNumber - 1)];
}

int ComCurrentSlot() { return ComDriverState().currentSlot; }

const ComSettings& ComLastSettings() { return ComDriverState().lastSettings; }

/*
 * Closes serial slots and selects the current one; ComClose works on whichever slot currentSlot
 * names, so ComCloseAll steps currentSlot through the slots and leaves it on the last.
 */
#include "pc/dos/dos_memory.h"
#include "pc/machine.h"
#include "pc/devices/pic8259.h"
#include "pc/ports.h"
#include "com/com_driver.h"
#include "com/com_driver_state.h"

void ComClose() {
  ComDriver& driver = ComDriverState();
  driver.lastError = 0;
  ComSlot& slot = CurrentComSlot();
  if (!slot.openFlag) return;
  pc::Machine& machine = pc::Current();
  // Closed before anything is put back, so that an interrupt in between finds
  // nothing to serve.
  slot.openFlag = 0;
  driver.irqInUse[std::size_t(driver.currentSlot - 1)] = 0;
  machine.dosMemory().Free(slot.buffer);

  std::uint16_t maskPort = slot.vector >= kComSecondControllerVector ? pc::Pic8259::kSecondMaskPort : pc::Pic8259::kMaskPort;
  // pc::Out delivers waiting interrupts after each write, so they stay off until the mask and the
  // UART registers are all back.
  pc::DisableInterrupts();
  // The bit is ORed into the mask as it reads now, so other lines keep their present state.
  if (slot.savedMaskBit) pc::Out(maskPort, std::uint8_t(pc::In(maskPort) | slot.savedMaskBit));
  pc::Out(slot.ierPort, slot.savedIer);
  pc::Out(slot.lcrPort, slot.savedLcr);
  pc::Out(slot.mcrPort, slot.savedMcr);
  pc::EnableInterrupts();
  machine.SetVector(slot.vector, slot.savedVector);
}

void ComCloseAll() {
  for (int slot = 1; slot <= kComSlotCount; ++slot) {
    ComDriverState().currentSlot = slot;
    ComClose();
  }
}

void ComSelect(int slotNumber) {
  ComDriver& driver = ComDriverState();
  if (slotNumber < 1 || slotNumber > kComSlotCount) {
    driver.lastError = com_error::kBadArgument;
    return;
  }
  driver.currentSlot = slotNumber;
}

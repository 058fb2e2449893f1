#pragma once
// What the driver's routines share; not for the rest of the program.
#include <array>
#include <cstdint>

#include "pc/machine.h"
#include "com/com_settings.h"
#include "com/com_slot.h"

inline constexpr int kComSlotCount = 4;
inline constexpr std::uint16_t kSendTimeoutTicks = 90;  // per byte, about 4.9 s
inline constexpr std::uint8_t kXon = 0x11;
inline constexpr std::uint8_t kXoff = 0x13;
// Vectors from this number up belong to the second interrupt controller (the
// driver's own rule; its IRQs 3 and 4 never reach it).
inline constexpr std::uint16_t kComSecondControllerVector = 0x10;

struct ComDriver {
  std::array<ComSlot, kComSlotCount> slots;
  int currentSlot = 1;
  std::array<std::uint8_t, kComSlotCount> irqInUse{};  // IRQ number of each open slot, 0 when closed
  // The native interrupt entry of each slot, registered with the machine at
  // its first use (a null pointer until then).
  std::array<pc::FarPointer, kComSlotCount> interruptEntries{};
  int sendResumePosition = 1;  // 1-based, into the text being sent; shared by all slots
  std::uint16_t timerStart = 0;  // low 16 bits of the tick counter when the current wait began
  ComSettings lastSettings;
  int lastError = 0;
  bool closeAllAtExit = false;  // ComCloseAll is on the exit list
};

// The driver's state, kept with the program's data on the machine: a new
// machine is a new run, which starts with all slots closed and its own
// interrupt entries.
ComDriver& ComDriverState();
ComSlot& CurrentComSlot();
// Clears the last error and gives the current slot, or sets error 52 and gives
// nullptr when the slot is not open.
ComSlot* OpenCurrentComSlot();
// Low 16 bits of the BIOS tick counter, with the machine brought up to date,
// so that interrupts due by now have been served.
std::uint16_t ComTicks();
// Lets the machine catch up, so that the handler has taken every byte due.
void LetComInterruptsIn();
// Lets a held-back sender go on once the buffer has drained to the low mark.
void ReleaseComSender(ComSlot& slot);

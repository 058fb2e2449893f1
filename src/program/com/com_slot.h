#pragma once
#include <cstdint>

#include "pc/machine.h"

// The control block of one port slot. Flags are 0 for no and -1 for yes.
// The interrupt handler changes head, count (upwards) and the flags; the
// program changes tail and count (downwards).
struct ComSlot {
  std::int16_t openFlag = 0;      // the handler does nothing for a slot that is not open
  std::int16_t overflowFlag = 0;  // a received byte found the buffer full
  std::uint16_t buffer = 0;       // segment of the receive buffer's DOS memory block
  std::uint16_t portNumber = 0;   // COM number, 1 to 4
  std::uint16_t vector = 0;       // interrupt vector of the port's IRQ: 0x0B (IRQ 3) or 0x0C (IRQ 4)
  std::uint16_t head = 0;         // where the handler stores the next byte
  std::uint16_t tail = 0;         // the next byte to hand out
  std::uint16_t count = 0;        // bytes waiting; head = (tail + count) mod size
  std::uint16_t size = 128;       // buffer bytes, at least 128
  std::uint16_t handshakeMode = 0;  // 0 none, 1 RTS/CTS, 2 XON/XOFF
  std::int16_t receivePaused = 0;   // the sender is held back (XOFF sent or RTS dropped)
  std::int16_t transmitPaused = 0;  // the other side sent XOFF
  std::uint16_t sendPort = 0;       // base + 0, for sending
  std::uint16_t receivePort = 0;    // base + 0, for receiving
  std::uint16_t ierPort = 0;        // base + 1
  std::uint16_t lcrPort = 0;        // base + 3
  std::uint16_t mcrPort = 0;        // base + 4
  std::uint16_t lsrPort = 0;        // base + 5
  std::uint16_t msrPort = 0;        // base + 6
  std::uint16_t iirPort = 0;        // base + 2
  std::uint16_t highMark = 64;      // above this count the sender is held back (size - 64)
  std::uint16_t lowMark = 32;       // at or below this count a held-back sender is released
  pc::FarPointer savedVector;       // the vector found before the hook
  std::uint8_t savedMaskBit = 0;    // the IRQ's 8259 mask bit before opening (its value, or 0)
  std::uint8_t savedIer = 0;        // the UART registers as found before opening
  std::uint8_t savedLcr = 0;
  std::uint8_t savedMcr = 0;
};

#pragma once
#include <string>

#include "com/com_settings.h"
#include "com/com_slot.h"

// The serial port driver: four port slots on 8250 UARTs, each filling a ring
// buffer from the UART's receive interrupt. Every routine except ComSelect
// first clears the last error number; callers read it with ComLastError after
// each call. Every routine works on the current slot (1 until ComSelect
// changes it); on a slot that is not open, all but ComOpen, ComClose,
// ComCloseAll and ComSelect set error 52 and do nothing else.
namespace com_error {
inline constexpr int kBadArgument = 5;     // malformed settings, no such port number, unsupported frame
inline constexpr int kOutOfMemory = 7;     // no DOS memory for the receive buffer
inline constexpr int kDeviceTimeout = 24;  // a line or a byte to send did not come in time
inline constexpr int kBadFileNumber = 52;  // slot not open, slot already open, IRQ taken
inline constexpr int kBadFileMode = 54;    // no such port: BIOS address 0 or no UART answering
inline constexpr int kInputPastEnd = 62;   // nothing to read, or a line longer than 256 bytes
}  // namespace com_error

// Binds the current slot to the port the settings string names
// ("COM1:4800,N,8,1,4096,NON"), programs the UART and the interrupt controller,
// hooks the port's vector and starts reception. Registers ComCloseAll to run
// when the program ends.
void ComOpen(const std::string& settings);
// Stops the current slot and puts back the vector, the mask bit and the
// UART registers as they were before the open. A slot that is not open: no error.
void ComClose();
// Closes slots 1 to 4 in turn; slot 4 is current afterwards.
void ComCloseAll();
// Makes slot 1 to 4 current; any other number: error 5, the current slot stays.
void ComSelect(int slotNumber);
// Bytes waiting in the receive buffer (0 on a closed slot).
int ComBytesWaiting();
// -1 once a received byte found the buffer full, else 0.
int ComOverflow();
// Empties the buffer, clears the overflow flag and releases a held-back sender.
void ComFlush();
// Up to n bytes from the buffer, in arrival order; "" when n <= 0, and "" with
// error 62 when nothing is waiting.
std::string ComRead(int n);
// One line up to its CR (a LF right behind it is taken too), without CR and LF.
// timeout in seconds of 16 ticks, 0 for none: error 24 on timeout with the
// bytes collected so far, error 62 with the first 256 bytes of a longer line.
void ComReadLine(std::string& destination, int timeout);
// 1 when every byte went out, -1 (error 24) when one waited 90 ticks for the
// transmitter; the next call then resumes at that byte if its text is long enough.
// 0 on a slot that is not open.
int ComWrite(const std::string& text);
// Nonzero raises, zero drops DTR (MCR bit 0) or RTS (MCR bit 1).
void ComSetDtr(int flag);
void ComSetRts(int flag);
// The error number of the last call: 0 or one of com_error.
int ComLastError();

// The driver's state as it stands, for tests and diagnostics.
const ComSlot& ComSlotOf(int slotNumber);  // 1 to 4
int ComCurrentSlot();
// The settings string of the last ComOpen, taken apart.
const ComSettings& ComLastSettings();

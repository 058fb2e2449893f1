#include <algorithm>

#include "pc/machine.h"
#include "pc/ports.h"
#include "com/com_driver.h"
#include "com/com_driver_state.h"

namespace {

constexpr std::uint8_t kCarriageReturn = 0x0D;
constexpr std::uint8_t kLineFeed = 0x0A;
constexpr int kTicksPerTimeoutSecond = 16;  // a round 16, not the clock's 18.2
constexpr std::uint16_t kLineFeedWaitTicks = 9;
constexpr std::size_t kLongestLine = 256;

std::uint8_t ByteAt(const ComSlot& slot, std::uint16_t index) {
  return pc::Current().memory().Read8(slot.buffer, index);
}

// The handler only ever adds to count, and it runs only when the machine is
// called, so taking one byte here is one indivisible step.
std::uint8_t TakeOneByte(ComSlot& slot) {
  std::uint8_t byte = ByteAt(slot, slot.tail);
  slot.tail = std::uint16_t(slot.tail + 1);
  if (slot.tail == slot.size) slot.tail = 0;
  slot.count = std::uint16_t(slot.count - 1);
  return byte;
}

// c bytes from tail, which do not run past the end of the buffer.
void TakePiece(ComSlot& slot, std::uint16_t c, std::string& out) {
  for (std::uint16_t i = 0; i < c; ++i) out.push_back(char(ByteAt(slot, std::uint16_t(slot.tail + i))));
  pc::DisableInterrupts();
  slot.tail = std::uint16_t(slot.tail + c);
  if (slot.tail == slot.size) slot.tail = 0;
  slot.count = std::uint16_t(slot.count - c);
  pc::EnableInterrupts();
}

}  // namespace

int ComBytesWaiting() {
  ComSlot* slot = OpenCurrentComSlot();
  if (!slot) return 0;
  LetComInterruptsIn();
  return slot->count;
}

int ComOverflow() {
  ComSlot* slot = OpenCurrentComSlot();
  if (!slot) return 0;
  LetComInterruptsIn();
  return slot->overflowFlag;
}

void ComFlush() {
  ComSlot* slot = OpenCurrentComSlot();
  if (!slot) return;
  pc::DisableInterrupts();
  slot->head = 0;
  slot->tail = 0;
  slot->count = 0;
  slot->overflowFlag = 0;
  pc::EnableInterrupts();
  ReleaseComSender(*slot);
}

std::string ComRead(int n) {
  std::string bytes;
  ComSlot* slot = OpenCurrentComSlot();
  if (!slot) return bytes;
  LetComInterruptsIn();
  if (slot->count == 0) {
    ComDriverState().lastError = com_error::kInputPastEnd;
    return bytes;
  }
  if (n <= 0) return bytes;
  std::uint16_t c = std::uint16_t(std::min<int>(n, slot->count));
  bytes.reserve(c);
  if (slot->tail + c <= slot->size) {
    TakePiece(*slot, c, bytes);
  } else {
    std::uint16_t first = std::uint16_t(slot->size - slot->tail);
    TakePiece(*slot, first, bytes);
    TakePiece(*slot, std::uint16_t(c - first), bytes);
  }
  ReleaseComSender(*slot);
  return bytes;
}

void ComReadLine(std::string& destination, int timeout) {
  ComSlot* slot = OpenCurrentComSlot();
  if (!slot) return;
  ComDriver& driver = ComDriverState();
  pc::Machine& machine = pc::Current();
  const std::int32_t limit = std::int32_t(timeout) * kTicksPerTimeoutSecond;
  std::string line;
  driver.timerStart = ComTicks();
  for (;;) {
    // Waiting is handed to the machine, which sleeps (or jumps) until a line
    // end comes or the time-out passes instead of spinning; bytes before the
    // line end are in the buffer when it returns.
    bool timedOut = false;
    for (;;) {
      std::uint16_t now = ComTicks();
      if (slot->count) break;
      const std::int32_t waited = std::uint16_t(now - driver.timerStart);
      if (timeout != 0 && waited > limit) {
        timedOut = true;
        break;
      }
      machine.WaitForEventTicks(std::uint32_t(timeout != 0 ? limit + 1 - waited : kTicksPerTimeoutSecond));
    }
    if (timedOut) {
      driver.lastError = com_error::kDeviceTimeout;
      break;
    }
    std::uint8_t byte = TakeOneByte(*slot);
    if (byte == kCarriageReturn) {
      // A slow line can deliver the LF a few ticks after its CR: wait for it
      // briefly, and leave any other byte for the next line.
      driver.timerStart = ComTicks();
      for (;;) {
        const std::uint16_t waited = std::uint16_t(ComTicks() - driver.timerStart);
        if (slot->count || waited > kLineFeedWaitTicks) break;
        machine.WaitForEventTicks(std::uint32_t(kLineFeedWaitTicks + 1 - waited));
      }
      if (slot->count && ByteAt(*slot, slot->tail) == kLineFeed) TakeOneByte(*slot);
      break;
    }
    line.push_back(char(byte));
    if (line.size() == kLongestLine) {
      driver.lastError = com_error::kInputPastEnd;
      break;
    }
  }
  destination = line;
  ReleaseComSender(*slot);
}

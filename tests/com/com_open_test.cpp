#include <gtest/gtest.h>

#include "pc/dos/dos_memory.h"
#include "pc/memory.h"
#include "pc/devices/pic8259.h"
#include "pc/ports.h"
#include "com/serial_fixture.h"

namespace {

using namespace pc::uart;
using pc::Pic8259;

// Line control values: 8N1; 7E2; 5O1.
constexpr std::uint8_t k8N1 = kLcrEightDataBits;
constexpr std::uint8_t k7E2 = 2 | kLcrParityEnable | kLcrEvenParity | kLcrTwoStopBits;
constexpr std::uint8_t k5O1 = 0 | kLcrParityEnable;
constexpr std::uint8_t kIrq3 = 1u << 3;  // mask register bits
constexpr std::uint8_t kIrq4 = 1u << 4;
constexpr std::uint16_t kIrq3Vector = Pic8259::kVectorBase + 3;
constexpr std::uint16_t kIrq4Vector = Pic8259::kVectorBase + 4;

struct OpenCase {
  const char* settings;
  int error;
  int port;  // which UART ends up programmed
  std::uint16_t divisor;
  std::uint8_t lcr;
  std::uint16_t size;
  std::uint16_t highMark;
  std::uint16_t handshakeMode;
};

using ComOpenTest = SerialTest;

TEST_F(ComOpenTest, ProgramsThePortTheSettingsName) {
  const OpenCase cases[] = {
      {"COM1:4800,N,8,1,4096,NON", 0, 1, 24, k8N1, 128, 64, 0},
      {"COM2:9600,e,7,2,RB2048,XON", 0, 2, 12, k7E2, 2048, 1984, 2},
      // Without an "RB" field the slot keeps the size of its previous opening.
      {"COM1:1200,O,5,1,CTS", 0, 1, 96, k5O1, 2048, 1984, 1},
      {"COM1:115200,N,8,1,rts", 0, 1, 1, k8N1, 2048, 1984, 1},
      {"COM1:4800,N,8,1,RB100", 0, 1, 24, k8N1, 128, 64, 0},     // below 128 counts as 128
      {"COM1:4800,N,8,1,RB40000", 0, 1, 24, k8N1, 128, 64, 0},   // negative as a 16-bit number
      {"COM1:4800,N,8,1,RB&H1000", 0, 1, 24, k8N1, 4096, 4032, 0},
      {"COM1:4800,N,8,1,RB65664", 0, 1, 24, k8N1, 128, 64, 0},   // only the low 16 bits: 128
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.settings);
    ComSelect(1);
    ComOpen(c.settings);
    ASSERT_EQ(ComLastError(), c.error);
    const ComSlot& slot = ComSlotOf(1);
    EXPECT_EQ(slot.openFlag, -1);
    EXPECT_EQ(uart(c.port).divisor(), c.divisor);
    EXPECT_EQ(uart(c.port).lineControl(), c.lcr);
    EXPECT_EQ(uart(c.port).modemControl(), kMcrDtr | kMcrRts | kMcrOut2);
    EXPECT_EQ(uart(c.port).interruptEnable(), kIerReceivedData) << "received data only";
    EXPECT_EQ(slot.size, c.size);
    EXPECT_EQ(slot.highMark, c.highMark);
    EXPECT_EQ(slot.lowMark, 32);
    EXPECT_EQ(slot.handshakeMode, c.handshakeMode);
    ComClose();
    EXPECT_EQ(ComLastError(), 0);
  }
}

TEST_F(ComOpenTest, RefusesWhatCannotBeOpened) {
  const struct {
    const char* settings;
    int error;
  } cases[] = {
      {"", 5},
      {"COM1", 5},                  // no baud
      {"COM5:4800,N,8,1", 5},
      {"COM0:4800,N,8,1", 5},
      {"COM1:4800,M,8,1", 5},       // mark and space parity are not offered
      {"COM1:4800,S,8,1", 5},
      {"COM1:4800,N,4,1", 5},
      {"COM1:4800,N,9,1", 5},
      {"COM1:4800,N,8,3", 5},
      {"COM1:4800,N,8,0", 5},
      {"COM1:0,N,8,1", 5},          // would divide by zero
      {"COM1:-4800,N,8,1", 5},
      {"COM1:230400,N,8,1", 5},     // divisor 0
      {"COM1:4800,N,8,1,RB", 5},
      {"COM3:4800,N,8,1", 54},      // 0x3E8 is taken for COM3, but no UART answers there
      {"COM4:4800,N,8,1", 54},
  };
  pc::FarPointer vector = machine.GetVector(kIrq4Vector);
  std::uint16_t freeParagraphs = machine.dosMemory().LargestFree();
  std::uint8_t mask = pc::In(Pic8259::kMaskPort);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings);
    ComOpen(c.settings);
    EXPECT_EQ(ComLastError(), c.error);
    EXPECT_EQ(ComSlotOf(1).openFlag, 0);
    EXPECT_EQ(machine.GetVector(kIrq4Vector), vector);
    EXPECT_EQ(machine.dosMemory().LargestFree(), freeParagraphs) << "the buffer is given back";
    EXPECT_EQ(pc::In(Pic8259::kMaskPort), mask);
    EXPECT_EQ(uart(1).modemControl(), 0);
  }
  // Nothing of the failures sticks: the slot opens normally afterwards.
  OpenCom1();
}

TEST_F(ComOpenTest, NoMemoryForTheBufferLeavesTheSlotClosed) {
  std::uint16_t hog = 0;
  ASSERT_EQ(machine.dosMemory().Allocate(machine.dosMemory().LargestFree(), hog), 0);
  pc::FarPointer vector = machine.GetVector(kIrq4Vector);
  ComOpen("COM1:4800,N,8,1,4096,NON");
  EXPECT_EQ(ComLastError(), 7);
  EXPECT_EQ(ComSlotOf(1).openFlag, 0);
  EXPECT_EQ(machine.GetVector(kIrq4Vector), vector);
  machine.dosMemory().Free(hog);
  // The IRQ was given back too, or this would be refused with 52.
  OpenCom1();
}

TEST_F(ComOpenTest, APortLeftOutOfTheBiosTableDoesNotExist) {
  ports->Remove(2);
  EXPECT_EQ(machine.memory().Read16(pc::bios::kDataSegment, 2), 0);
  ComOpen("COM2:4800,N,8,1,4096,NON");
  EXPECT_EQ(ComLastError(), 54);
}

TEST_F(ComOpenTest, AnAddressWithoutAUartDoesNotExist) {
  // The BIOS table names COM4's address, but the bus floats there.
  machine.memory().Write16(pc::bios::kDataSegment, 2, 0x2E8);
  ComOpen("COM2:4800,N,8,1");
  EXPECT_EQ(ComLastError(), 54);
}

// Eight plain registers that know nothing of LCR bit 7: what the divisor latch
// was given reads back, and the receive buffer never takes its place.
class PlainRegisters : public pc::IoDevice {
 public:
  explicit PlainRegisters(std::uint16_t base) : base_(base) {}
  std::uint8_t In(std::uint16_t port) override { return values_[(port - base_) & 7]; }
  void Out(std::uint16_t port, std::uint8_t value) override { values_[(port - base_) & 7] = value; }

 private:
  std::uint16_t base_;
  std::uint8_t values_[8] = {};
};

TEST_F(ComOpenTest, RegistersThatDoNotSwitchAreNoUart) {
  PlainRegisters plain(0x2E8);
  machine.bus().Map(0x2E8, 0x2EF, &plain);
  machine.memory().Write16(pc::bios::kDataSegment, 2, 0x2E8);
  ComOpen("COM2:4800,N,8,1");
  EXPECT_EQ(ComLastError(), 54);
  machine.bus().Unmap(0x2E8);
}

TEST_F(ComOpenTest, AReceivedZeroIsNoSignOfAMissingUart) {
  // A receiver that goes on sending while the port is closed leaves its text
  // in the receive buffer, and "0" is the value the presence test writes to
  // the divisor latch.
  for (const char* waiting : {"0", "00000000", "$GPRMC,000000"}) {
    SCOPED_TRACE(waiting);
    Feed(waiting);
    RunTicks(3);
    ComOpen("COM1:4800,N,8,1,4096,NON");
    EXPECT_EQ(ComLastError(), 0);
    EXPECT_EQ(uart(1).divisor(), 24) << "the divisor is the one programmed";
    ComClose();
    RunTicks(3);
  }
}

TEST_F(ComOpenTest, OpeningTwiceKeepsTheFirstOpening) {
  OpenCom1();
  pc::FarPointer hooked = machine.GetVector(kIrq4Vector);
  ComOpen("COM2:9600,E,7,1");
  EXPECT_EQ(ComLastError(), 52);
  EXPECT_EQ(ComSlotOf(1).portNumber, 1);
  EXPECT_EQ(uart(1).divisor(), 24);
  EXPECT_EQ(uart(2).interruptEnable(), 0) << "COM2 is not touched";
  EXPECT_EQ(machine.GetVector(kIrq4Vector), hooked);
  Feed("$GPRMC\r\n");
  std::string line;
  ComReadLine(line, 2);
  EXPECT_EQ(ComLastError(), 0);
  EXPECT_EQ(line, "$GPRMC");
}

TEST_F(ComOpenTest, AnIrqInUseBySlotOneIsRefused) {
  OpenCom1();  // IRQ 4
  ComSelect(2);
  ComOpen("COM3:4800,N,8,1");  // also IRQ 4
  EXPECT_EQ(ComLastError(), 52);
  ComOpen("COM2:4800,N,8,1");  // IRQ 3
  EXPECT_EQ(ComLastError(), 0);
  EXPECT_EQ(ComSlotOf(2).vector, kIrq3Vector);
}

TEST_F(ComOpenTest, Com1AtCom2sAddressUsesIrq3) {
  machine.memory().Write16(pc::bios::kDataSegment, 0, 0x2F8);
  OpenCom1();
  EXPECT_EQ(ComSlotOf(1).vector, kIrq3Vector);
  EXPECT_EQ(pc::In(Pic8259::kMaskPort) & kIrq3, 0) << "IRQ 3 unmasked";
  EXPECT_NE(pc::In(Pic8259::kMaskPort) & kIrq4, 0) << "IRQ 4 left masked";
  Feed("ON IRQ 3\r", 0, com2);
  std::string line;
  ComReadLine(line, 2);
  EXPECT_EQ(line, "ON IRQ 3");
  EXPECT_EQ(ComLastError(), 0);
}

TEST_F(ComOpenTest, CloseRestoresWhatOpenChanged) {
  // As another program might have left COM1: the mask bit clear this time, a
  // vector of its own, and registers of its own.
  pc::FarPointer before{0x1234, 0x5678};
  machine.SetVector(kIrq4Vector, before);
  pc::Out(Pic8259::kMaskPort, 0xA8);
  pc::Out(0x3F8 + pc::Uart8250::kLineControl, 0x1F);
  pc::Out(0x3F8 + pc::Uart8250::kInterruptEnable, kIerTransmitEmpty);
  pc::Out(0x3F8 + pc::Uart8250::kModemControl, kMcrDtr);
  OpenCom1();
  EXPECT_NE(machine.GetVector(kIrq4Vector), before);
  EXPECT_EQ(ComSlotOf(1).savedIer, kIerTransmitEmpty);
  ComClose();
  EXPECT_EQ(ComLastError(), 0);
  EXPECT_EQ(machine.GetVector(kIrq4Vector), before);
  EXPECT_EQ(pc::In(Pic8259::kMaskPort), 0xA8) << "a bit that was clear stays clear";
  EXPECT_EQ(uart(1).interruptEnable(), kIerTransmitEmpty);
  EXPECT_EQ(uart(1).lineControl(), 0x1F);
  EXPECT_EQ(uart(1).modemControl(), kMcrDtr);

  // And the usual case: IRQ 4 masked before, so masked again after.
  pc::Out(Pic8259::kMaskPort, 0xB8);
  OpenCom1();
  ComClose();
  EXPECT_EQ(pc::In(Pic8259::kMaskPort), 0xB8);
}

TEST_F(ComOpenTest, ClosedSlotsRefuseWorkButCloseQuietly) {
  ComClose();
  EXPECT_EQ(ComLastError(), 0);
  EXPECT_EQ(ComBytesWaiting(), 0);
  EXPECT_EQ(ComLastError(), 52);
  EXPECT_EQ(ComOverflow(), 0);
  EXPECT_EQ(ComLastError(), 52);
  EXPECT_EQ(ComRead(5), "");
  EXPECT_EQ(ComLastError(), 52);
  EXPECT_EQ(ComWrite("X"), 0);
  EXPECT_EQ(ComLastError(), 52);
  std::string line = "kept";
  ComReadLine(line, 1);
  EXPECT_EQ(ComLastError(), 52);
  EXPECT_EQ(line, "kept");
  ComFlush();
  EXPECT_EQ(ComLastError(), 52);
  ComSetDtr(1);
  EXPECT_EQ(ComLastError(), 52);
  EXPECT_EQ(uart(1).modemControl(), 0);
}

TEST_F(ComOpenTest, SelectAndCloseAll) {
  ComSelect(0);
  EXPECT_EQ(ComLastError(), 5);
  EXPECT_EQ(ComCurrentSlot(), 1);
  ComSelect(5);
  EXPECT_EQ(ComCurrentSlot(), 1);
  OpenCom1();
  ComSelect(2);
  ComOpen("COM2:4800,N,8,1");
  ASSERT_EQ(ComLastError(), 0);
  ComCloseAll();
  EXPECT_EQ(ComCurrentSlot(), 4);
  EXPECT_EQ(ComSlotOf(1).openFlag, 0);
  EXPECT_EQ(ComSlotOf(2).openFlag, 0);
  EXPECT_EQ(pc::In(Pic8259::kMaskPort) & (kIrq3 | kIrq4), kIrq3 | kIrq4) << "both lines masked again";
}

TEST_F(ComOpenTest, ProgramEndClosesThePort) {
  pc::FarPointer before = machine.GetVector(kIrq4Vector);
  OpenCom1();
  machine.RunExitRoutines();
  EXPECT_EQ(ComSlotOf(1).openFlag, 0);
  EXPECT_EQ(machine.GetVector(kIrq4Vector), before);
  EXPECT_EQ(uart(1).modemControl(), 0);
}

TEST_F(ComOpenTest, EveryOpeningSharesOneEntryOnTheExitList) {
  const std::size_t before = machine.ExitRoutineCount();
  for (int round = 0; round < 5; ++round) {
    OpenCom1();
    ComSelect(2);
    ComOpen("COM2:4800,N,8,1");
    ASSERT_EQ(ComLastError(), 0);
    ComCloseAll();
    ComSelect(1);
  }
  EXPECT_EQ(machine.ExitRoutineCount(), before + 1);
  OpenCom1();
  machine.RunExitRoutines();
  EXPECT_EQ(ComSlotOf(1).openFlag, 0) << "the one entry still closes the port at the end";
}

// A port left open by one run is closed in the next: the driver's state
// belongs to the machine it runs on.
TEST_F(ComOpenTest, AFreshMachineStartsWithEveryPortClosed) {
  OpenCom1();
  ASSERT_EQ(ComSlotOf(1).openFlag, -1);
  {
    host::VirtualClock otherClock;
    host::HeadlessFrontend otherFrontend;
    pc::Machine other(otherClock, otherFrontend, root.path().string());
    pc::SetCurrent(&other);
    auto otherPorts = host::AttachSerialPorts(other, host::SerialOptions{});
    EXPECT_EQ(ComSlotOf(1).openFlag, 0);
    EXPECT_EQ(ComCurrentSlot(), 1);
    const std::size_t before = other.ExitRoutineCount();
    ComOpen("COM1:4800,N,8,1");
    EXPECT_EQ(ComLastError(), 0);
    EXPECT_EQ(other.ExitRoutineCount(), before + 1) << "registered again for the new run";
    ComCloseAll();
    otherPorts.reset();
  }
  pc::SetCurrent(&machine);
  EXPECT_EQ(ComSlotOf(1).openFlag, -1) << "the first machine's run keeps its own state";
}

TEST_F(ComOpenTest, TheLineSettingsAndModemLinesReachTheFarEnd) {
  OpenCom1();
  pc::LineSettings expected{24, 4800, 8, 'N', 1};
  EXPECT_EQ(com1->lineSettings(), expected);
  EXPECT_TRUE(com1->dataTerminalReady());
  EXPECT_TRUE(com1->requestToSend());
  ComSetDtr(0);
  EXPECT_FALSE(com1->dataTerminalReady());
  EXPECT_EQ(uart(1).modemControl(), kMcrRts | kMcrOut2);
  ComSetRts(0);
  EXPECT_FALSE(com1->requestToSend());
  ComSetDtr(1);
  EXPECT_EQ(uart(1).modemControl(), kMcrDtr | kMcrOut2);

  ComSelect(2);
  ComOpen("COM2:9600,E,7,2");
  ASSERT_EQ(ComLastError(), 0);
  pc::LineSettings expected2{12, 9600, 7, 'E', 2};
  EXPECT_EQ(com2->lineSettings(), expected2);
}

TEST_F(ComOpenTest, TheBufferLivesInDosMemory) {
  OpenCom1(":4800,N,8,1,RB1024");
  const ComSlot& slot = ComSlotOf(1);
  EXPECT_GE(slot.buffer, pc::DosMemoryArena::kFirstSegment);
  Feed("XYZ");
  RunTicks(1);
  EXPECT_EQ(machine.memory().Read8(slot.buffer, 0), 'X');
  EXPECT_EQ(machine.memory().Read8(slot.buffer, 2), 'Z');
  // The slot keeps its size when opened again without an "RB" field.
  ComClose();
  OpenCom1(":4800,N,8,1");
  EXPECT_EQ(ComSlotOf(1).size, 1024);
}

}  // namespace

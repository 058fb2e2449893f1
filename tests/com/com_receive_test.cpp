/*
 * Tests how the COM driver receives: bytes queued for the simulated UART arrive as the test clock
 * advances, land in the driver's ring buffer, and are taken out by count or by line. Tests of
 * ComRead and the buffer counters run the clock themselves before looking. ComReadLine needs no
 * such step, because time passes while it waits. The driver keeps its last error between calls, so
 * it is checked right after the call it belongs to.
 */
#include <gtest/gtest.h>

#include <string>

#include "com/serial_fixture.h"

namespace {

using ComReceiveTest = SerialTest;

// The pattern repeats every 90 bytes, from 0x20 to 0x79, so it never holds a CR or LF that would
// end a line. Passing the count already sent as first continues the sequence, which makes lost or
// reordered bytes show.
std::string Numbered(int count, int first = 0) {
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes.push_back(char(0x20 + (first + i) % 90));
  return bytes;
}

TEST_F(ComReceiveTest, AFullBufferDropsWhatComesAfter) {
  OpenCom1();
  std::string bytes = Numbered(129);
  Feed(bytes);
  RunTicks(10);
  EXPECT_EQ(ComBytesWaiting(), 128);
  EXPECT_EQ(ComOverflow(), -1);
  EXPECT_EQ(ComRead(200), bytes.substr(0, 128));
  EXPECT_EQ(ComOverflow(), -1) << "only a flush clears the flag";
  ComFlush();
  EXPECT_EQ(ComOverflow(), 0);
}

TEST_F(ComReceiveTest, ReadTakesWhatIsWaitingInArrivalOrder) {
  OpenCom1();
  EXPECT_EQ(ComRead(5), "");
  EXPECT_EQ(ComLastError(), 62) << "nothing waiting";
  std::string first = Numbered(100);
  Feed(first);
  RunTicks(10);
  // A count of zero or less takes nothing and is no error; the full read below still finds all 100
  // bytes.
  EXPECT_EQ(ComRead(0), "");
  EXPECT_EQ(ComLastError(), 0);
  EXPECT_EQ(ComRead(-3), "");
  EXPECT_EQ(ComRead(100), first);
  // The next 60 bytes run over the end of the 128-byte buffer.
  std::string second = Numbered(60, 100);
  Feed(second);
  RunTicks(10);
  // 100 + 60 = 160 bytes stored, and 160 - 128 = 32.
  EXPECT_EQ(ComSlotOf(1).head, 32);
  EXPECT_EQ(ComRead(500), second) << "only what is waiting, in arrival order";
  EXPECT_EQ(ComSlotOf(1).tail, 32);
  EXPECT_EQ(ComBytesWaiting(), 0);
}

TEST_F(ComReceiveTest, ReadEndingExactlyAtTheBufferEndWrapsTail) {
  OpenCom1();
  Feed(Numbered(100));
  RunTicks(10);
  // Leaves tail at 100, so the next 28 bytes end exactly at 128, which must become 0.
  ComRead(100);
  Feed(Numbered(28, 100));
  RunTicks(10);
  EXPECT_EQ(ComRead(28), Numbered(28, 100));
  EXPECT_EQ(ComSlotOf(1).tail, 0);
}

struct LineCase {
  const char* name;
  std::vector<std::pair<double, std::string>> arrivals;  // ticks from the start, bytes
  std::vector<std::string> lines;
  std::vector<int> errors;
};

TEST_F(ComReceiveTest, ReadLineSplitsTheStreamIntoLines) {
  const LineCase cases[] = {
      {"CR LF", {{0, "$GPRMC,1*00\r\n$GPGGA\r\n"}}, {"$GPRMC,1*00", "$GPGGA"}, {0, 0}},
      {"CR alone", {{0, "AB\rCD\r"}}, {"AB", "CD"}, {0, 0}},
      {"empty line", {{0, "\r\nX\r\n"}}, {"", "X"}, {0, 0}},
      {"LF within 9 ticks", {{0, "AB\r"}, {8, "\nCD\r\n"}}, {"AB", "CD"}, {0, 0}},
      {"late LF starts the next line", {{0, "AB\r"}, {12, "\nCD\r\n"}}, {"AB", "\nCD"}, {0, 0}},
      {"another byte after CR stays", {{0, "AB\rCD\r\n"}}, {"AB", "CD"}, {0, 0}},
      {"bytes in pieces", {{0, "A"}, {10, "B"}, {20, "C\r\n"}}, {"ABC"}, {0}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    OpenCom1();
    pc::Cycles start = clock.Now();
    for (const auto& [ticks, bytes] : c.arrivals) {
      com1->AddBytes(start + pc::Cycles(ticks * pc::kCyclesPerTick), bytes);
    }
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      // Old text shows that the line is replaced, even by an empty one.
      std::string line = "old";
      ComReadLine(line, 2);
      EXPECT_EQ(ComLastError(), c.errors[i]) << i;
      EXPECT_EQ(line, c.lines[i]) << i;
    }
    EXPECT_EQ(ComBytesWaiting(), 0);
    ComClose();
    RunTicks(40);  // whatever was still on its way
  }
}

TEST_F(ComReceiveTest, ReadLineTimesOutWithWhatItHas) {
  OpenCom1();
  Feed("$GPR", 5);
  std::uint16_t start = Ticks();
  std::string line;
  ComReadLine(line, 2);
  EXPECT_EQ(ComLastError(), 24);
  EXPECT_EQ(line, "$GPR");
  // Two seconds of 16 ticks, counted from the start of the line: more than
  // 32 ticks, where 2 x 18.2 would give 37.
  EXPECT_EQ(std::uint16_t(Ticks() - start), 33);

  // The partial line was handed over above, so nothing of it comes again.
  ComReadLine(line, 1);
  EXPECT_EQ(ComLastError(), 24);
  EXPECT_EQ(line, "");
}

TEST_F(ComReceiveTest, ReadLineWithoutTimeoutWaits) {
  OpenCom1();
  Feed("LATE\r\n", 200);
  std::string line;
  ComReadLine(line, 0);
  EXPECT_EQ(ComLastError(), 0);
  EXPECT_EQ(line, "LATE");
}

TEST_F(ComReceiveTest, AnOverlongLineGivesItsFirst256Bytes) {
  // All 302 bytes must fit before the first read; the 128-byte buffer would drop most of them.
  OpenCom1(":4800,N,8,1,RB1024");
  std::string bytes = Numbered(300);
  Feed(bytes + "\r\n");
  RunTicks(20);
  std::string line;
  ComReadLine(line, 2);
  EXPECT_EQ(ComLastError(), 62);
  EXPECT_EQ(line, bytes.substr(0, 256));
  ComReadLine(line, 2);
  EXPECT_EQ(ComLastError(), 0);
  EXPECT_EQ(line, bytes.substr(256));
}

TEST_F(ComReceiveTest, BytesComeNoFasterThanTheBaudRate) {
  OpenCom1();  // 4800 baud: ten bits take 2486 cycles
  pc::Cycles byteCycles = uart(1).ByteCycles();
  EXPECT_EQ(byteCycles, 2486u);
  pc::Cycles start = clock.Now();
  com1->AddBytes(start, std::string(10, 'x'));
  // One cycle before the tenth byte is complete.
  clock.AdvanceTo(start + 10 * byteCycles - 1);
  EXPECT_EQ(ComBytesWaiting(), 9);
  clock.AdvanceTo(start + 10 * byteCycles);
  EXPECT_EQ(ComBytesWaiting(), 10);
}

TEST_F(ComReceiveTest, FlushEmptiesTheBuffer) {
  OpenCom1();
  Feed("ABC");
  RunTicks(2);
  ComFlush();
  EXPECT_EQ(ComLastError(), 0);
  EXPECT_EQ(ComBytesWaiting(), 0);
  const ComSlot& slot = ComSlotOf(1);
  // Both indices return to 0; merely being equal, say at 3 after "ABC", would not pass.
  EXPECT_EQ(slot.head, 0);
  EXPECT_EQ(slot.tail, 0);
}

}  // namespace

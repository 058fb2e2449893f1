/*
 * Checks flow control on a simulated COM1 in both directions. When receiving, the driver must hold
 * the sender back once more than 64 bytes wait and release it when 32 are left, by XOFF and XON or
 * by the RTS line. When sending, it must stop for a missing CTS or a received XOFF, give up after
 * a time, and carry on later. Feed and AddBytes play the far end, RunTicks lets time pass, and
 * com1->sent() shows what reached the other side.
 */
#include <gtest/gtest.h>

#include <string>

#include "com/serial_fixture.h"

namespace {

using ComHandshakeTest = SerialTest;

TEST_F(ComHandshakeTest, XoffAboveTheHighMarkXonAtTheLowMark) {
  OpenCom1(":4800,N,8,1,XON");
  ASSERT_EQ(ComSlotOf(1).handshakeMode, 2);
  Feed(std::string(64, 'a'));
  // With ten bits to a byte, 4800 baud carries about 26 bytes in a tick, so 5 ticks are enough for
  // all 64.
  RunTicks(5);
  EXPECT_EQ(com1->sent(), "") << "64 bytes are not above the mark";
  Feed("bc");
  RunTicks(2);
  EXPECT_EQ(com1->sent(), "\x13\x13") << "one XOFF for each byte above the mark";
  EXPECT_EQ(ComSlotOf(1).receivePaused, -1);
  ComRead(33);  // 33 left: not yet
  EXPECT_EQ(com1->sent(), "\x13\x13");
  ComRead(1);
  EXPECT_EQ(com1->sent(), "\x13\x13\x11");
  EXPECT_EQ(ComSlotOf(1).receivePaused, 0);
  ComRead(10);
  EXPECT_EQ(com1->sent(), "\x13\x13\x11") << "released once";
}

TEST_F(ComHandshakeTest, RtsDroppedAboveTheHighMarkRaisedAtTheLowMark) {
  OpenCom1(":4800,N,8,1,RTS");
  ASSERT_EQ(ComSlotOf(1).handshakeMode, 1);
  Feed(std::string(65, 'a'));
  RunTicks(5);
  EXPECT_FALSE(com1->requestToSend());
  EXPECT_EQ(uart(1).modemControl(), pc::uart::kMcrDtr | pc::uart::kMcrOut2) << "RTS dropped";
  // 65 less 32 leaves 33, one above the low mark, so RTS must still be down.
  ComRead(32);  // 33 left
  EXPECT_FALSE(com1->requestToSend());
  ComFlush();
  EXPECT_TRUE(com1->requestToSend()) << "a flush releases the sender too";
  EXPECT_EQ(com1->sent(), "") << "nothing is sent in RTS/CTS mode";
}

TEST_F(ComHandshakeTest, ReadLineReleasesTheSender) {
  OpenCom1(":4800,N,8,1,XON");
  Feed(std::string(70, 'a') + "\r\n");
  RunTicks(5);
  std::string line;
  // 72 bytes wait, over the high mark; taking the line leaves fewer than 32, so an XON goes out
  // last.
  ComReadLine(line, 2);
  EXPECT_EQ(line.size(), 70u);
  EXPECT_EQ(com1->sent().back(), '\x11');
}

TEST_F(ComHandshakeTest, WithoutHandshakeNothingIsHeldBack) {
  OpenCom1();
  Feed(std::string(120, 'a'));
  RunTicks(5);
  EXPECT_EQ(com1->sent(), "");
  EXPECT_TRUE(com1->requestToSend());
  EXPECT_EQ(ComSlotOf(1).receivePaused, 0);
}

TEST_F(ComHandshakeTest, WriteSendsEveryByte) {
  OpenCom1();
  EXPECT_EQ(ComWrite("$PRWIILOG,RMC,A,T,2,0\r\n"), 1);
  EXPECT_EQ(ComLastError(), 0);
  RunTicks(2);
  EXPECT_EQ(com1->sent(), "$PRWIILOG,RMC,A,T,2,0\r\n");
  EXPECT_EQ(ComWrite(""), 1);
  RunTicks(1);
  EXPECT_EQ(com1->sent(), "$PRWIILOG,RMC,A,T,2,0\r\n");
}

TEST_F(ComHandshakeTest, WriteWaitsForCtsAndGivesUpAfter90Ticks) {
  OpenCom1(":4800,N,8,1,CTS");
  com1->SetModemInputs(pc::ModemInputs{});
  std::uint16_t start = Ticks();
  EXPECT_EQ(ComWrite("AB"), -1);
  EXPECT_EQ(ComLastError(), 24);
  // Taken in 16 bits, the difference holds when the counter wraps: from 65500 to 54 is 90.
  std::uint16_t waited = std::uint16_t(Ticks() - start);
  EXPECT_GE(waited, 90);
  EXPECT_LE(waited, 91);
  EXPECT_EQ(com1->sent(), "");
  com1->SetModemInputs(pc::ModemInputs{true, true, false, true});
  EXPECT_EQ(ComWrite("AB"), 1);
  RunTicks(1);
  EXPECT_EQ(com1->sent(), "AB");
}

TEST_F(ComHandshakeTest, XoffStopsWritingAndXonLetsItResume) {
  OpenCom1(":4800,N,8,1,XON");
  // The far end's XOFF lands while the text is going out, its XON long after
  // the write has given up.
  pc::Cycles byteCycles = uart(1).ByteCycles();
  com1->AddBytes(clock.Now() + 2 * byteCycles, "\x13");
  com1->AddBytes(clock.Now() + pc::TicksToCycles(120), "\x11");
  const std::string text = "ABCDEFGHIJKLMNOP";
  EXPECT_EQ(ComWrite(text), -1);
  EXPECT_EQ(ComLastError(), 24);
  std::string before = com1->sent();
  ASSERT_FALSE(before.empty());
  ASSERT_LT(before.size(), text.size());
  EXPECT_EQ(before, text.substr(0, before.size()));
  EXPECT_EQ(ComSlotOf(1).transmitPaused, -1);
  // The write gave up about 90 ticks in, so 40 more go past tick 120, when the XON arrives.
  RunTicks(40);
  EXPECT_EQ(ComSlotOf(1).transmitPaused, 0);
  EXPECT_EQ(ComWrite(text), 1) << "goes on at the byte that was not sent";
  RunTicks(1);
  EXPECT_EQ(com1->sent(), text);
  EXPECT_EQ(ComBytesWaiting(), 0) << "XOFF and XON are not data";
}

TEST_F(ComHandshakeTest, AShorterTextStartsFromItsFirstByte) {
  OpenCom1(":4800,N,8,1,XON");
  pc::Cycles byteCycles = uart(1).ByteCycles();
  com1->AddBytes(clock.Now() + 2 * byteCycles, "\x13");
  com1->AddBytes(clock.Now() + pc::TicksToCycles(120), "\x11");
  EXPECT_EQ(ComWrite("ABCDEFGHIJKLMNOP"), -1);
  std::size_t sentBefore = com1->sent().size();
  RunTicks(40);
  // This is not the text that was cut short, so no position is carried over and both bytes must go
  // out.
  EXPECT_EQ(ComWrite("XY"), 1);
  RunTicks(1);
  EXPECT_EQ(com1->sent().substr(sentBefore), "XY");
}

TEST_F(ComHandshakeTest, AnXoffHeardInAnEarlierOpeningDoesNotStopWriting) {
  OpenCom1(":4800,N,8,1,XON");
  Feed("\x13");
  RunTicks(1);
  ASSERT_EQ(ComSlotOf(1).transmitPaused, -1);
  ComClose();
  // The pause flag was -1 before the close; the new opening must not be held up by it, or the
  // write below would fail.
  OpenCom1();
  EXPECT_EQ(ComWrite("OK"), 1);
}

}  // namespace

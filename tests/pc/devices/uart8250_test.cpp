/*
 * Drives an emulated 8250 serial chip through its ports, with a virtual clock, an interrupt
 * controller and a scripted far end around it. Bytes from the far end show up in the line status
 * and data registers, and bytes written come out at the far end after their time on the line. Time
 * moves when a test calls At, so timing is exact to the cycle. Interrupts are judged by the
 * request bit that reaches the controller.
 */
#include <gtest/gtest.h>

#include "host/clocks.h"
#include "host/receivers/scripted_serial.h"
#include "pc/devices/pic8259.h"
#include "pc/devices/uart8250.h"

namespace {

using pc::Uart8250;
using namespace pc::uart;

// A UART on its own: the test is the processor, reading and writing its ports.
class UartTest : public ::testing::Test {
 protected:
  static constexpr std::uint16_t kBase = 0x3F8;
  UartTest() : uart(kBase, 4, clock, pic, far) {}

  std::uint8_t In(std::uint16_t offset) { return uart.In(std::uint16_t(kBase + offset)); }
  void Out(std::uint16_t offset, std::uint8_t value) { uart.Out(std::uint16_t(kBase + offset), value); }
  // Moves the clock first and then lets the UART do the work that has come due by that time. The
  // clock must not be behind the UART's next event when Pump runs.
  void At(pc::Cycles when) {
    clock.AdvanceTo(when);
    if (uart.NextDue(clock.Now()) <= clock.Now()) uart.Pump(clock.Now());
  }
  bool LineHigh() const { return pic.requests() & (1u << 4); }  // IRQ 4

  // Members are built in the order they are declared, and the UART is handed the other three, so
  // it has to come last.
  host::VirtualClock clock;
  pc::Pic8259 pic;
  host::ScriptedSerial far;
  Uart8250 uart;
};

constexpr std::uint8_t kBothEmpty = kLsrTransmitEmpty | kLsrShiftEmpty;
// 7 data bits, even parity, 1 stop bit.
constexpr std::uint8_t k7E1 = 2 | kLcrParityEnable | kLcrEvenParity;

TEST_F(UartTest, InterruptLineNeedsEnableConditionAndOut2) {
  Out(Uart8250::kLineControl, kLcrDivisorLatch | kLcrEightDataBits);
  // While the latch bit is set, the data port holds the low byte of the divisor: 24 gives 115200 /
  // 24 = 4800 baud. ByteCycles is asked for after this, so it fits the new speed.
  Out(Uart8250::kData, 24);
  Out(Uart8250::kLineControl, kLcrEightDataBits);
  far.AddBytes(0, "A");
  At(uart.ByteCycles());
  EXPECT_EQ(In(Uart8250::kLineStatus) & kLsrDataReady, kLsrDataReady);
  EXPECT_FALSE(LineHigh()) << "receive interrupt not enabled";
  Out(Uart8250::kInterruptEnable, kIerReceivedData);
  EXPECT_FALSE(LineHigh()) << "OUT2 keeps the line from the controller";
  Out(Uart8250::kModemControl, kMcrOut2);
  EXPECT_TRUE(LineHigh());
  EXPECT_EQ(In(Uart8250::kInterruptId), kIirReceivedData);
  EXPECT_EQ(In(Uart8250::kData), 'A');
  EXPECT_FALSE(LineHigh());
  EXPECT_EQ(In(Uart8250::kInterruptId), kIirNonePending);
  EXPECT_EQ(In(Uart8250::kData), 'A') << "the register keeps its last byte";
}

TEST_F(UartTest, ABusyReceiveBufferHoldsBytesBackWithoutLosingThem) {
  far.AddBytes(0, "XYZ");
  pc::Cycles byte = uart.ByteCycles();
  // All three bytes would have arrived by now, but the data register holds one at a time. Reading
  // it makes room for the next.
  At(100 * byte);
  EXPECT_EQ(In(Uart8250::kData), 'X');
  EXPECT_EQ(In(Uart8250::kLineStatus) & kLsrDataReady, kLsrDataReady) << "Y was due long ago";
  EXPECT_EQ(In(Uart8250::kData), 'Y');
  EXPECT_EQ(In(Uart8250::kLineStatus) & kLsrDataReady, kLsrDataReady);
  EXPECT_EQ(In(Uart8250::kData), 'Z');
  EXPECT_EQ(In(Uart8250::kLineStatus) & kLsrDataReady, 0);
}

TEST_F(UartTest, TransmitterTakesOneByteTimePerByte) {
  pc::Cycles byte = uart.ByteCycles();
  EXPECT_EQ(In(Uart8250::kLineStatus) & kBothEmpty, kBothEmpty);
  Out(Uart8250::kData, '1');  // straight into the shift register
  EXPECT_EQ(In(Uart8250::kLineStatus) & kBothEmpty, kLsrTransmitEmpty);
  Out(Uart8250::kData, '2');  // waits in the holding register
  EXPECT_EQ(In(Uart8250::kLineStatus) & kBothEmpty, 0);
  // The first byte started at time 0 and leaves the shift register after one byte time. The second
  // then moves up and is done at twice that.
  EXPECT_EQ(uart.NextDue(clock.Now()), byte);
  At(byte - 1);
  EXPECT_EQ(In(Uart8250::kLineStatus) & kLsrTransmitEmpty, 0);
  At(byte);
  EXPECT_EQ(In(Uart8250::kLineStatus) & kBothEmpty, kLsrTransmitEmpty);
  At(2 * byte);
  EXPECT_EQ(In(Uart8250::kLineStatus) & kBothEmpty, kBothEmpty);
  EXPECT_EQ(far.sent(), "12");
}

TEST_F(UartTest, TransmitterEmptyInterruptIsClearedByReadingTheIdentification) {
  Out(Uart8250::kModemControl, kMcrOut2);
  Out(Uart8250::kInterruptEnable, kIerTransmitEmpty);
  // The holding register is already empty, so enabling the interrupt is enough to raise the line.
  EXPECT_TRUE(LineHigh());
  EXPECT_EQ(In(Uart8250::kInterruptId), kIirTransmitEmpty);
  EXPECT_FALSE(LineHigh());
}

TEST_F(UartTest, TheFarEndHearsOfSettingsWhenTheLatchCloses) {
  ASSERT_EQ(far.settingsHistory().size(), 1u) << "the power-on state";
  Out(Uart8250::kLineControl, kLcrDivisorLatch | k7E1);
  Out(Uart8250::kData, 0x80);
  // With the latch open this port is the divisor's high byte. Together with 0x80 it makes 0x180 =
  // 384, and 115200 / 384 = 300 baud.
  Out(Uart8250::kInterruptEnable, kIerReceivedData);
  EXPECT_EQ(far.settingsHistory().size(), 1u);
  EXPECT_EQ(In(Uart8250::kData), 0x80) << "the divisor latch reads back";
  EXPECT_EQ(In(Uart8250::kInterruptEnable), kIerReceivedData);
  Out(Uart8250::kLineControl, k7E1);
  ASSERT_EQ(far.settingsHistory().size(), 2u);
  pc::LineSettings expected{0x180, 300, 7, 'E', 1};
  EXPECT_EQ(far.lineSettings(), expected);
  EXPECT_EQ(uart.interruptEnable(), 0x00) << "the latch bytes are not the interrupt enable register";
}

TEST_F(UartTest, ModemStatusShowsTheFarEndsLinesAndTheirChanges) {
  far.SetModemInputs(pc::ModemInputs{});
  // Reading clears the change bits, so what shows up next comes from the second setting.
  In(Uart8250::kModemStatus);
  far.SetModemInputs(pc::ModemInputs{true, false, false, true});
  EXPECT_EQ(In(Uart8250::kModemStatus), kMsrCts | kMsrCarrier | kMsrDeltaCts | kMsrDeltaCarrier);
  EXPECT_EQ(In(Uart8250::kModemStatus), kMsrCts | kMsrCarrier) << "the change bits clear on reading";
}

}  // namespace

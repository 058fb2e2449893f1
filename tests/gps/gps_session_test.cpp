// The receiver as the source: the session around a display run and its lines.
#include <gtest/gtest.h>

#include <string>

#include "support/data_sources_fixture.h"
#include "gps/data_sources.h"
#include "com/com_driver.h"
#include "state/shared_state.h"
#include "util/keyboard_timer.h"

namespace {

using gps_testing::Rmc;

// Runs a display session against a simulated receiver on COM1: OpenGpsSession, then reads through
// ReadGpsLine, then CloseGpsSession. Opening resets the run's counters and drops old input, each
// read gives a line or reports a time-out, and closing releases the port. With a replay active or
// no port chosen, the same calls leave COM1 closed.
class GpsSessionTest : public gps_testing::DataSourcesTest {
 protected:
  // This override replaces the fixture's own SetUp, so that one has to be called explicitly,
  // before the port is added.
  void SetUp() override {
    DataSourcesTest::SetUp();
    InstallCom1();
  }

  std::string Next(bool& timedOut) { return ReadGpsLine(timedOut); }
  int TimeoutTones() const { return TonesNear(100); }  // tune 1
};

TEST_F(GpsSessionTest, OpenResetsTheRunAndStartsFromFreshData) {
  shared.replayDelay = 0;
  shared.noteText = "OLD";
  shared.timeoutCount = 9;
  receiver.Queue("XY\r\n");  // sent before the display started
  OpenGpsSession();
  EXPECT_EQ(shared.replayDelay, 36);
  EXPECT_EQ(shared.noteText, "");
  EXPECT_EQ(shared.timeoutCount, 0);
  EXPECT_EQ(ComSlotOf(1).openFlag, -1);
  EXPECT_TRUE(receiver.dtr);
  EXPECT_TRUE(receiver.rts);
  EXPECT_EQ(receiver.lineSettings.baud, 4800);
  EXPECT_EQ(ComBytesWaiting(), 0);
  receiver.Queue(Rmc("120000") + "\r\n");
  // Starts as true so that the check below proves the read cleared it.
  bool timedOut = true;
  EXPECT_EQ(Next(timedOut), Rmc("120000"));
  EXPECT_FALSE(timedOut);
  CloseGpsSession();
  EXPECT_FALSE(receiver.dtr);
  EXPECT_FALSE(receiver.rts);
  EXPECT_EQ(ComSlotOf(1).openFlag, 0);
}

TEST_F(GpsSessionTest, SilentReceiverTimesOutAndChimesAfterSixteenInARow) {
  OpenGpsSession();
  bool timedOut = false;
  // The count climbs from 1 to 15 in silence. The sixteenth time-out sounds the tone and puts the
  // count back to 0.
  for (int k = 1; k <= 15; ++k) {
    EXPECT_EQ(Next(timedOut), "");
    EXPECT_TRUE(timedOut);
    EXPECT_EQ(shared.timeoutCount, k);
  }
  EXPECT_EQ(TimeoutTones(), 0);
  Next(timedOut);
  EXPECT_TRUE(timedOut);
  EXPECT_EQ(TimeoutTones(), 1);
  EXPECT_EQ(shared.timeoutCount, 0);
  // A line ends the run of time-outs.
  Next(timedOut);
  receiver.Queue(Rmc("120000") + "\r\n");
  EXPECT_EQ(Next(timedOut), Rmc("120000"));
  EXPECT_FALSE(timedOut);
  EXPECT_EQ(shared.timeoutCount, 0);
  CloseGpsSession();
}

TEST_F(GpsSessionTest, PartOfALineBeforeTheTimeOutIsHandedOver) {
  OpenGpsSession();
  receiver.Queue("$GPRMC,1235");
  bool timedOut = false;
  // Text and time-out come together, so a time-out does not imply an empty line.
  EXPECT_EQ(Next(timedOut), "$GPRMC,1235");
  EXPECT_TRUE(timedOut);
  CloseGpsSession();
}

TEST_F(GpsSessionTest, OverflowedBufferIsDiscardedBeforeTheNextLine) {
  OpenGpsSession();
  receiver.Queue(std::string(140, 'Z'));  // more than the driver's 128 bytes
  // At 4800 baud and ten bits a byte, 140 bytes take about 0.29 seconds; ten ticks are about 0.55.
  WaitTicks(10);
  ASSERT_EQ(ComOverflow(), -1);
  receiver.Queue(Rmc("120000") + "\r\n");
  bool timedOut = true;
  EXPECT_EQ(Next(timedOut), Rmc("120000"));
  EXPECT_FALSE(timedOut);
  CloseGpsSession();
}

TEST_F(GpsSessionTest, TripmateInitialisationGoesOutWithoutChecksums) {
  OpenGpsSession();
  SendTripmateInit();
  WaitTicks(2);
  EXPECT_EQ(receiver.received, "$IIGPQ,ASTRAL\r\n$PRWIILOG,RMC,A,T,2,0\r\n");
  CloseGpsSession();
}

TEST_F(GpsSessionTest, ReplayLeavesThePortAlone) {
  machine.WriteFile("TRIP.LOG", Rmc("120000") + "\r\n");
  shared.replayActive = -1;
  shared.replayFileName = "TRIP.LOG";
  OpenGpsSession();
  EXPECT_EQ(ComSlotOf(1).openFlag, 0);
  SendTripmateInit();  // refused by the driver, without effect
  EXPECT_EQ(ComLastError(), 52);
  EXPECT_EQ(receiver.received, "");
  CloseGpsSession();
}

TEST_F(GpsSessionTest, WithoutAPortTheDisplayWaitsAsForASilentReceiver) {
  shared.gpsPort = "";  // after a failed choice in 1D
  OpenGpsSession();
  EXPECT_EQ(ComSlotOf(1).openFlag, 0);
  bool timedOut = false;
  const std::uint32_t before = Ticks();
  EXPECT_EQ(Next(timedOut), "");
  EXPECT_TRUE(timedOut);
  // Without a port the read still takes its full 32 ticks instead of returning at once. The
  // unsigned difference also holds if the tick count wraps.
  EXPECT_GE(Ticks() - before, 32u);
  EXPECT_EQ(shared.timeoutCount, 1);
  CloseGpsSession();
}

}  // namespace

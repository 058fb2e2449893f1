// Menu entries 1D (GPS data source) and 1E (log file) as a user meets them.
#include <gtest/gtest.h>

#include "program/program_run.h"
#include "state/shared_state.h"

namespace {

using program_testing::ProgramRun;

class DataSourceMenuRun : public ProgramRun {};

TEST_F(DataSourceMenuRun, PresentSerialPortIsTakenSilently) {
  // Keys 1 and D open the entry and A picks COM1; the tests below use B for COM2 and C for a log
  // file.
  Run("1DA");
  EXPECT_TRUE(StatusMessages().empty());
  EXPECT_EQ(shared.gpsPort, "COM1");
  EXPECT_EQ(shared.replayActive, 0);
  EXPECT_EQ(Row(3), "         1. SELECT");
}

TEST_F(DataSourceMenuRun, RemovedSerialPortDoesNotExist) {
  // Back ends count from 0, so index 1 is COM2, the port that key B asks for.
  serial_.backEnds[1] = "none";
  Run("1DB");
  EXPECT_EQ(TraceWith("--> COM2 DOES NOT EXIST").size(), 1u);
  EXPECT_EQ(shared.gpsPort, "");
}

TEST_F(DataSourceMenuRun, FileWithoutLogsSaysSo) {
  Run("1DC");
  EXPECT_EQ(TraceWith("--> NO LOG FILE FOUND").size(), 1u);
  EXPECT_EQ(shared.replayActive, 0);
}

TEST_F(DataSourceMenuRun, PickedLogBecomesTheSource) {
  WriteFile("TRIP.LOG", "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n");
  WriteFile("OTHER.LOG", "");
  // The picker letters follow the sorted list, so B means TRIP.LOG, the second name, although it
  // was written first.
  Run("1DCB");
  EXPECT_EQ(TraceWith("text 3 10 A. OTHER.LOG").size(), 1u);  // sorted
  EXPECT_EQ(TraceWith("text 4 10 B. TRIP.LOG").size(), 1u);
  EXPECT_EQ(shared.replayActive, -1);
  EXPECT_EQ(shared.loggingActive, 0);
  EXPECT_EQ(shared.replayFileName, "TRIP.LOG");
}

TEST_F(DataSourceMenuRun, EscapeInTheLogPickerLeavesTheSerialPort) {
  WriteFile("TRIP.LOG", "");
  // The file, though empty, gives the picker something to list; with no log at all, C would end in
  // the message NO LOG FILE FOUND and Escape would test nothing.
  Run("1DA1DC\\e");
  EXPECT_EQ(shared.replayActive, 0);
}

TEST_F(DataSourceMenuRun, NewLogFileWithSkipCount) {
  // The name is typed without its extension and the file becomes TRIP.LOG. The counter starts at
  // the full skip count, here 2, not at 0.
  Run("1ETRIP\\r2\\r");
  EXPECT_EQ(TraceWith("ENTER NAME OF LOG FILE (ENTER FOR NONE): ").size(), 1u);
  EXPECT_EQ(TraceWith("ENTER NUMBER OF RECORDS TO SKIP: ").size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(folder_ / "TRIP.LOG"));
  EXPECT_EQ(shared.loggingActive, -1);
  EXPECT_EQ(shared.logSkipCount, 2);
  EXPECT_EQ(shared.logSkipCounter, 2);
}

TEST_F(DataSourceMenuRun, RefusedLogFileNames) {
  WriteFile("OLD.LOG", "$NOTE KEEP ME\r\n");
  const struct {
    const char* keys;
    std::vector<std::string> messages;
  } cases[] = {
      {"1ETRIP.LOG\\r", {"--> WARNING: LOG FILE NOT USEABLE"}},
      {"1EOLD\\r", {"--> LOG FILE EXISTS ALREADY", "--> WARNING: LOG FILE NOT USEABLE"}},
      {"1EA,B\\rTR P\\r", {"--> WARNING: LOG FILE NOT USEABLE"}},  // the comma is asked for again
  };
  for (const auto& c : cases) {
    Run(c.keys);
    std::vector<std::string> shown = StatusMessages();
    // A wrong count must stop the test here: the loop below indexes c.messages by position in
    // shown, so an extra message would read past its end.
    ASSERT_EQ(shown.size(), c.messages.size()) << c.keys;
    for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_NE(shown[i].find(c.messages[i]), std::string::npos) << c.keys;
    EXPECT_EQ(shared.loggingActive, 0) << c.keys;
  }
  EXPECT_EQ(ReadFile("OLD.LOG"), "$NOTE KEEP ME\r\n") << "an existing file is never overwritten";
}

TEST_F(DataSourceMenuRun, EmptyLogFileNameChangesNothing) {
  // Both visits to 1E share one run, so the single skip question counted below belongs to the
  // first, and Enter alone ended the second without asking it.
  Run("1ETRIP\\r0\\r1E\\r");
  EXPECT_EQ(shared.loggingActive, -1);
  EXPECT_EQ(shared.logFileName, "TRIP.LOG");
  EXPECT_EQ(TraceWith("ENTER NUMBER OF RECORDS TO SKIP: ").size(), 1u);
}

}  // namespace

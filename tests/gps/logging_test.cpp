// Writing the log: which verified sentences go in, and the notes.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/data_sources_fixture.h"
#include "gps/data_sources.h"
#include "gps/nmea_parser.h"
#include "pc/dos/dos_files.h"
#include "state/shared_state.h"
#include "support/program_state.h"

namespace {

using gps_testing::CrLfLines;
using gps_testing::Gga;
using gps_testing::Rmc;

class LoggingTest : public gps_testing::DataSourcesTest {
 protected:
  // A log open for writing, as the log file dialog leaves it.
  void StartLog(int skipCount) {
    ASSERT_EQ(dos().OpenChannel(2, "TRIP.LOG", pc::ChannelMode::Output, 512), 0);
    shared.loggingActive = -1;
    shared.logSkipCount = std::int16_t(skipCount);
    shared.logSkipCounter = std::int16_t(skipCount);
  }

  // What the display loop does with a line: the parser first, the log for
  // every sentence that passed the checksum.
  void Receive(const std::string& line) {
    GpsFix fix;
    SentenceResult result = ParseNmeaSentence(line, fix);
    if (result == SentenceResult::LocationInvalid || result == SentenceResult::FixAccepted) {
      LogSentence(fix.rawSentence);
    }
  }

  std::string Log() { return machine.ReadFile("TRIP.LOG"); }
};

TEST_F(LoggingTest, SkipCountWritesTheFirstThenOneAfterEverySkippedRun) {
  const struct {
    int skipCount;
    std::vector<int> written;  // 1-based numbers of the verified sentences
  } cases[] = {
      {0, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {1, {1, 3, 5, 7, 9}},
      {2, {1, 4, 7}},
      {7, {1, 9}},
  };
  for (const auto& c : cases) {
    testing_support::ResetProgramState();
    StartLog(c.skipCount);
    std::vector<std::string> expected;
    for (int k = 1; k <= 9; ++k) {
      std::string line = Rmc("12000" + std::to_string(k));
      LogSentence(line);
      for (int w : c.written) {
        if (w == k) expected.push_back(line);
      }
    }
    dos().CloseChannel(2);
    EXPECT_EQ(Log(), CrLfLines(expected)) << "skip " << c.skipCount;
  }
}

TEST_F(LoggingTest, EachRecordReachesTheFileAsItIsWritten) {
  StartLog(0);
  LogSentence(Rmc("120000"));
  // Still open: a run that ends here keeps the record.
  EXPECT_EQ(Log(), CrLfLines({Rmc("120000")}));
}

TEST_F(LoggingTest, OnlyVerifiedSentencesAreWrittenAndCounted) {
  StartLog(1);
  const std::string invalid = gps_testing::Sentence("GPRMC,120001,V,4807.038,N,01131.000,E,0,0,230394,,");
  const std::string corrupted = Rmc("120002").substr(0, Rmc("120002").size() - 1) + "0";
  const std::string incomplete = Rmc("120003") + " ";
  const std::string other = gps_testing::Sentence("GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00");
  Receive(Rmc("120000"));  // 1st verified: written
  Receive(corrupted);      // not counted
  Receive(incomplete);     // not counted
  Receive(other);          // ignored, not counted
  Receive("");             // ignored
  Receive(invalid);        // 2nd verified: skipped
  Receive(Gga("120004"));  // ignored: the first "$GPRMC" locked the policy
  Receive(Rmc("120005"));  // 3rd verified: written
  EXPECT_EQ(Log(), CrLfLines({Rmc("120000"), Rmc("120005")}));
}

TEST_F(LoggingTest, InvalidLocationsAreLogged) {
  StartLog(0);
  const std::string invalid = gps_testing::Sentence("GPRMC,120001,V,4807.038,N,01131.000,E,0,0,230394,,");
  Receive(invalid);
  EXPECT_EQ(Log(), CrLfLines({invalid}));
}

TEST_F(LoggingTest, NothingIsWrittenWithoutALog) {
  ASSERT_EQ(dos().OpenChannel(2, "TRIP.LOG", pc::ChannelMode::Output, 512), 0);
  shared.loggingActive = 0;
  LogSentence(Rmc("120000"));
  EXPECT_EQ(Log(), "");
  EXPECT_EQ(shared.logSkipCounter, 0);
}

TEST_F(LoggingTest, LargestSkipCountStillWritesTheFirstSentence) {
  // The 16-bit counter stands at its largest value after the dialog.
  StartLog(32767);
  LogSentence(Rmc("120000"));
  LogSentence(Rmc("120001"));
  EXPECT_EQ(Log(), CrLfLines({Rmc("120000")}));
  EXPECT_EQ(shared.logSkipCounter, 1);
}

TEST_F(LoggingTest, NoteIsWrittenAsNoteRecordWithoutTrailingBlanks) {
  StartLog(0);
  LogSentence(Rmc("120000"));
  Type(" BRIDGE 3   \r");
  AskNote();
  EXPECT_EQ(shared.noteText, " BRIDGE 3");
  EXPECT_EQ(Row(25).substr(0, 12), "ENTER TEXT: ");
  LogSentence(Rmc("120001"));
  EXPECT_EQ(Log(), CrLfLines({Rmc("120000"), "$NOTE BRIDGE 3", Rmc("120001")}));
}

TEST_F(LoggingTest, NoteWithACommaIsAskedForAgain) {
  StartLog(0);
  Type("A,B\rAB\r");
  AskNote();
  EXPECT_EQ(Log(), CrLfLines({"$NOTEAB"}));
}

TEST_F(LoggingTest, EmptyNoteWritesNothing) {
  StartLog(0);
  Type("   \r");
  AskNote();
  EXPECT_EQ(Log(), "");
}

TEST_F(LoggingTest, NoteKeyWhileReplayingSeeksAndWithLiveDataDoesNothing) {
  shared.replayActive = -1;
  AskNote();
  EXPECT_EQ(shared.noteSeek, -1);

  testing_support::ResetProgramState();
  Type("X\r");
  AskNote();  // no log: no prompt, the key stays unread
  EXPECT_EQ(shared.noteSeek, 0);
  EXPECT_EQ(Row(25).find("ENTER TEXT"), std::string::npos);
}

// A file-size limit that the log reaches part way through a record: the
// write fails as on a full disk. Set up only around the log's writes, and
// far above what the test's other files (the trace) grow to.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limited = saved_;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
};

TEST_F(LoggingTest, AFailedWriteEndsLoggingOnceAndTheLogKeepsWholeRecords) {
  constexpr std::uintmax_t kLimit = 1 << 20;  // bytes
  const std::string record = Rmc("120000");
  struct Case {
    const char* what;
    std::uintmax_t room;  // bytes below the limit when logging starts
    int wholeRecords;
  } const cases[] = {
      {"the second record is cut", record.size() + 2 + 40, 1},
      {"the third record finds no room at all", 2 * (record.size() + 2), 2},
      {"no room for the first", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::ResetProgramState();
    RestartTrace();
    const std::filesystem::path log = machine.folder / "TRIP.LOG";
    std::filesystem::remove(log);
    machine.WriteFile("TRIP.LOG", "");
    std::filesystem::resize_file(log, kLimit - c.room);  // sparse: what came before
    ASSERT_EQ(dos().OpenChannel(2, "TRIP.LOG", pc::ChannelMode::Append, 512), 0);
    shared.loggingActive = -1;
    {
      FileSizeLimit limit(kLimit);
      for (int k = 0; k < 5; ++k) LogSentence(record);
    }
    EXPECT_EQ(shared.loggingActive, 0);
    EXPECT_FALSE(dos().IsOpen(2)) << "the log is closed";
    EXPECT_EQ(StatusMessages(), std::vector<std::string>{"LOG FILE WRITE FAILED: DISK FULL"});
    const std::string written = Log();
    ASSERT_EQ(written.size(), kLimit - c.room + std::size_t(c.wholeRecords) * (record.size() + 2));
    EXPECT_EQ(written.substr(kLimit - c.room), CrLfLines(std::vector<std::string>(std::size_t(c.wholeRecords), record)));
  }
}

}  // namespace

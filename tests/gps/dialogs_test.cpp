// Menu entries 1D (data source) and 1E (log file).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/data_sources_fixture.h"
#include "gps/data_sources.h"
#include "gps/gps_channel.h"
#include "pc/dos/dos_files.h"
#include "com/com_driver.h"
#include "state/shared_state.h"
#include "support/program_state.h"

namespace {

using gps_testing::CrLfLines;
using gps_testing::Rmc;
using Messages = std::vector<std::string>;

// Plays keystrokes into SelectLogFile and SelectDataSource and checks what they leave in the
// shared state, on the screen, in the status messages and in the files of the machine folder. Keys
// are queued with Type before the dialog is called, because the routine consumes them while it
// runs. A log being written and a log being replayed both use channel 2, so many cases first
// occupy that channel and then check who holds it afterwards. The flags in the shared state are -1
// for on and 0 for off.
class DialogsTest : public gps_testing::DataSourcesTest {};

// --- 1E ---

TEST_F(DialogsTest, LogFileNameGetsItsExtensionAndAsksForTheRecordsToSkip) {
  // One queue answers two prompts: "TRIP" and Enter give the name, "2" and Enter give the number
  // of records to skip.
  Type("TRIP\r2\r");
  SelectLogFile();
  EXPECT_TRUE(std::filesystem::exists(machine.folder / "TRIP.LOG"));
  EXPECT_EQ(shared.loggingActive, -1);
  EXPECT_EQ(shared.logFileName, "TRIP.LOG");
  EXPECT_EQ(shared.logSkipCount, 2);
  EXPECT_EQ(shared.logSkipCounter, 2);  // the first sentence is written
  EXPECT_EQ(shared.redrawMenu, -1);
  // The marked row follows the entry chosen: 1E marks menuTop + 5, while 1D marks menuTop + 4.
  EXPECT_EQ(shared.markedRow, shared.menuTop + 5);
  EXPECT_EQ(Row(25).substr(0, 34), "ENTER NUMBER OF RECORDS TO SKIP: 2");
  EXPECT_TRUE(StatusMessages().empty());
  LogSentence(Rmc("120000"));
  EXPECT_EQ(machine.ReadFile("TRIP.LOG"), CrLfLines({Rmc("120000")}));
}

TEST_F(DialogsTest, RecordsToSkipAreAWholeNumberAndNeverNegative) {
  // Enter alone and a negative number both end as 0. "1.5" and "X" are not accepted and the prompt
  // waits for another answer, so those rows queue a second number, 4 or 7, which is the one
  // stored.
  const struct {
    const char* typed;
    int skip;
  } cases[] = {{"\r", 0}, {"-3\r", 0}, {"1.5\r4\r", 4}, {"X\r7\r", 7}};
  int serial = 0;
  for (const auto& c : cases) {
    testing_support::ResetProgramState();
    // Each round needs a new name, T0 to T3, because a log file that exists already is refused.
    Type("T" + std::to_string(serial++) + "\r" + c.typed);
    SelectLogFile();
    EXPECT_EQ(shared.loggingActive, -1) << c.typed;
    EXPECT_EQ(shared.logSkipCount, c.skip) << c.typed;
    EXPECT_EQ(shared.logSkipCounter, c.skip) << c.typed;
  }
}

TEST_F(DialogsTest, LogFileNameRefusals) {
  machine.WriteFile("OLD.LOG", "x\r\n");
  // A link to nothing is a name that exists: the log is not made where it points.
  const std::filesystem::path target = machine.folder.parent_path() / (machine.folder.filename().string() + "-NEW");
  std::filesystem::create_symlink(target, machine.folder / "DANG.LOG");
  std::filesystem::create_directory(machine.folder / "DIR.LOG");
  // The extension is added to whatever is typed, so "TRIP.LOG" would carry two and is turned down
  // without the message about an existing file. "old" finds OLD.LOG, so letter case does not make
  // a name new.
  const struct {
    const char* typed;
    Messages messages;
  } cases[] = {
      {"TRIP.LOG\r", {"WARNING: LOG FILE NOT USEABLE"}},  // a second extension
      {"TR P\r", {"WARNING: LOG FILE NOT USEABLE"}},
      {"OLD\r", {"LOG FILE EXISTS ALREADY", "WARNING: LOG FILE NOT USEABLE"}},
      {"old\r", {"LOG FILE EXISTS ALREADY", "WARNING: LOG FILE NOT USEABLE"}},
      {"DANG\r", {"LOG FILE EXISTS ALREADY", "WARNING: LOG FILE NOT USEABLE"}},
      {"DIR\r", {"LOG FILE EXISTS ALREADY", "WARNING: LOG FILE NOT USEABLE"}},  // a folder
  };
  for (const auto& c : cases) {
    RestartTrace();
    // Channel 2 plays the running log in every round. It is closed at the end of the loop body so
    // that the next round can open it again.
    ASSERT_EQ(dos().OpenChannel(2, "RUN.LOG", pc::ChannelMode::Output, 512), 0);
    shared.loggingActive = -1;
    shared.logFileName = "RUN.LOG";
    shared.logSkipCount = 5;
    Type(c.typed);
    SelectLogFile();
    EXPECT_EQ(StatusMessages(), c.messages) << c.typed;
    // The running log goes on, the existing file is untouched.
    EXPECT_EQ(shared.loggingActive, -1) << c.typed;
    EXPECT_EQ(shared.logFileName, "RUN.LOG") << c.typed;
    EXPECT_EQ(shared.logSkipCount, 5) << c.typed;
    EXPECT_TRUE(dos().IsOpen(2)) << c.typed;
    // The content is compared, not just the existence, since opening the file for output would
    // have emptied it.
    EXPECT_EQ(machine.ReadFile("OLD.LOG"), "x\r\n");
    EXPECT_FALSE(std::filesystem::exists(target)) << c.typed;
    // The name is judged first: a refused one must not lead on to the second prompt.
    EXPECT_EQ(Row(25).find("RECORDS TO SKIP"), std::string::npos) << c.typed;
    dos().CloseChannel(2);
  }
  std::filesystem::remove(target);  // there only if the test failed
}

TEST_F(DialogsTest, EnteringNothingChangesNothing) {
  shared.replayFileName = shared.logFileName = "TRIP.LOG";
  machine.WriteFile("TRIP.LOG", CrLfLines({Rmc("120000")}));
  // The replay holds channel 2 here, so a dialog that gave up the channel too early would show
  // below as a closed file.
  ASSERT_TRUE(OpenReplayFile("TRIP.LOG", 512));
  shared.replayActive = -1;
  // Blanks alone count as no name. Otherwise the added extension would give a file called ".LOG",
  // which the last check rules out.
  Type("   \r");
  SelectLogFile();
  EXPECT_EQ(shared.replayActive, -1);
  EXPECT_EQ(shared.loggingActive, 0);
  EXPECT_EQ(shared.logFileName, "TRIP.LOG");
  EXPECT_TRUE(dos().IsOpen(2));
  EXPECT_TRUE(StatusMessages().empty());
  // The prompt is wiped although nothing was chosen, and the menu is still to be redrawn.
  EXPECT_EQ(Row(25), std::string(80, ' '));
  EXPECT_EQ(shared.redrawMenu, -1);
  EXPECT_FALSE(std::filesystem::exists(machine.folder / ".LOG"));
}

TEST_F(DialogsTest, NewLogEndsTheReplayAndThePreviousLog) {
  machine.WriteFile("TRIP.LOG", CrLfLines({Rmc("120000")}));
  shared.replayFileName = shared.logFileName = "TRIP.LOG";
  ASSERT_TRUE(OpenReplayFile("TRIP.LOG", 512));
  shared.replayActive = -1;
  // Creating NEW.LOG takes channel 2 away from the replay, so the replay flag has to drop in the
  // same step as the logging flag rises.
  Type("NEW\r0\r");
  SelectLogFile();
  EXPECT_EQ(shared.replayActive, 0);
  EXPECT_EQ(shared.loggingActive, -1);
  LogSentence(Rmc("120001"));
  EXPECT_EQ(machine.ReadFile("NEW.LOG"), CrLfLines({Rmc("120001")}));
  // The replayed file still holds just its one sentence, so the new one did not end up there.
  EXPECT_EQ(machine.ReadFile("TRIP.LOG"), CrLfLines({Rmc("120000")}));
}

TEST_F(DialogsTest, LogThatCannotBeCreatedLeavesNoLogRunning) {
  // A well-formed name in a folder that does not exist.
  ASSERT_EQ(dos().OpenChannel(2, "RUN.LOG", pc::ChannelMode::Output, 512), 0);
  shared.loggingActive = -1;
  // Unlike the names in LogFileNameRefusals, this one passes the check of its form and fails only
  // when the file is to be created. By then the running log is closed, hence the different
  // outcome.
  Type("NOWHERE\\TRIP\r");
  SelectLogFile();
  EXPECT_EQ(StatusMessages(), Messages{"WARNING: LOG FILE NOT USEABLE"});
  // The channel was given up for the new file, so nothing is being logged.
  EXPECT_EQ(shared.loggingActive, 0);
  EXPECT_FALSE(dos().IsOpen(2));
}

TEST_F(DialogsTest, NoLogIsMadeInAFolderOutsideDriveC) {
  // A link the user placed to a folder elsewhere can be read, not written into.
  const std::filesystem::path elsewhere = machine.folder.parent_path() / (machine.folder.filename().string() + "-OUT");
  std::filesystem::create_directory(elsewhere);
  std::filesystem::create_directory_symlink(elsewhere, machine.folder / "OUT");
  Type("OUT\\TRIP\r");
  SelectLogFile();
  EXPECT_EQ(StatusMessages(), Messages{"WARNING: LOG FILE NOT USEABLE"});
  EXPECT_EQ(shared.loggingActive, 0);
  // Looked up through the real folder rather than the link, so a file written by way of OUT would
  // be seen.
  EXPECT_FALSE(std::filesystem::exists(elsewhere / "TRIP.LOG"));
  // The folder lies beside the machine folder, not in it, so the test removes it itself.
  std::filesystem::remove_all(elsewhere);
}

// --- 1D ---

TEST_F(DialogsTest, FilePickedInTheListBecomesTheReplayedSource) {
  // B.LOG is written before A.LOG so that the order of creation differs from the sorted order that
  // the key "B" relies on.
  machine.WriteFile("B.LOG", CrLfLines({Rmc("120000")}));
  machine.WriteFile("A.LOG", CrLfLines({Rmc("110000")}));
  machine.WriteFile("C.TXT", "");
  ASSERT_EQ(dos().OpenChannel(2, "RUN.LOG", pc::ChannelMode::Output, 512), 0);
  shared.loggingActive = -1;
  shared.fileBufferSize = 16384;
  Type("CB");  // FILE, then the second name of the sorted list
  SelectDataSource();
  EXPECT_EQ(shared.markedRow, shared.menuTop + 4);
  EXPECT_EQ(shared.replayActive, -1);
  EXPECT_EQ(shared.loggingActive, 0);
  // Both names are set to the picked file, and the log that was running is ended, as the replay
  // needs its channel.
  EXPECT_EQ(shared.logFileName, "B.LOG");
  EXPECT_EQ(shared.replayFileName, "B.LOG");
  EXPECT_EQ(shared.redrawMenu, -1);
  EXPECT_TRUE(StatusMessages().empty());
  // The picker showed the sorted names.
  EXPECT_EQ(Row(3).substr(9, 8), "A. A.LOG");
  EXPECT_EQ(Row(4).substr(9, 8), "B. B.LOG");
  bool timedOut = true;
  shared.replayDelay = 0;
  EXPECT_EQ(ReadGpsLine(timedOut), Rmc("120000"));
}

TEST_F(DialogsTest, FileWithoutLogFilesSaysSoAndKeepsTheSerialSource) {
  machine.WriteFile("C.TXT", "");
  // Replay starts switched on, so the 0 below shows that choosing FILE without any log turns it
  // off.
  shared.replayActive = -1;
  Type("C");
  SelectDataSource();
  EXPECT_EQ(StatusMessages(), Messages{"NO LOG FILE FOUND"});
  EXPECT_EQ(shared.replayActive, 0);
  EXPECT_EQ(shared.redrawMenu, -1);
}

TEST_F(DialogsTest, EscapeInEitherPickerLeavesTheSerialPortAsSource) {
  // The first string escapes from the list of sources, the second picks FILE and escapes from the
  // list of files.
  for (const char* keys : {"\x1b", "C\x1b"}) {
    testing_support::ResetProgramState();
    machine.WriteFile("A.LOG", CrLfLines({Rmc("110000")}));
    // Set after the reset, which would otherwise overwrite it.
    shared.replayActive = -1;
    Type(keys);
    SelectDataSource();
    EXPECT_EQ(shared.replayActive, 0) << keys;
    EXPECT_EQ(shared.gpsPort, "COM1") << keys;
    EXPECT_EQ(shared.redrawMenu, -1) << keys;
  }
  EXPECT_TRUE(StatusMessages().empty());
}

TEST_F(DialogsTest, PortThatAnswersIsTakenWithoutAMessage) {
  InstallCom1();
  // A different port beforehand makes sure that "COM1" below comes from the choice.
  shared.gpsPort = "COM2";
  Type("A");
  SelectDataSource();
  EXPECT_EQ(shared.gpsPort, "COM1");
  EXPECT_TRUE(StatusMessages().empty());
  EXPECT_EQ(shared.replayActive, 0);
  // Only tried: closed again.
  EXPECT_EQ(ComSlotOf(1).openFlag, 0);
}

TEST_F(DialogsTest, PortWithoutUartDoesNotExist) {
  InstallCom1();  // COM2 has no address in the BIOS table
  Type("B");
  SelectDataSource();
  EXPECT_EQ(StatusMessages(), Messages{"COM2 DOES NOT EXIST"});
  // A failed choice leaves no port at all, in contrast to Escape, after which COM1 is still the
  // port.
  EXPECT_EQ(shared.gpsPort, "");
}

TEST_F(DialogsTest, PortAlreadyOpenCannotBeUsed) {
  InstallCom1();
  ComOpen("COM1:4800,N,8,1");
  // Makes sure the port really is open, so that the refusal below has that as its cause.
  ASSERT_EQ(ComLastError(), 0);
  Type("A");
  SelectDataSource();
  EXPECT_EQ(StatusMessages(), Messages{"COM1 ALREADY OPEN, CANNOT BE USED"});
  EXPECT_EQ(shared.gpsPort, "");
}

}  // namespace

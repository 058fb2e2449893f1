/*
 * Checks the full-screen text viewer from its line splitting up to the command line that starts
 * it. Most tests write a file to a temporary folder, queue key words on a recording screen and run
 * the viewer until a key ends it; they then compare the return code, the rows left on the screen
 * and the count of keys asked for beyond the script. The keys must be queued before the viewer
 * starts, since it returns only when it has finished. The last two tests use a whole machine's
 * text screen and the help file in the source tree.
 */
#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/linux_file_system.h"
#include "pc/bios/bios_keys.h"
#include "pc/devices/cga.h"
#include "pc/dos/command_interpreter.h"
#include "pc/dos/dos_files.h"
#include "support/temp_folder.h"
#include "pc/dos/text_viewer.h"
#include "support/test_machine.h"

namespace {

using TestFolder = testing_support::TempFolder;

constexpr std::uint16_t kEscape = pc::kKeyEscape;
constexpr std::uint16_t kSpace = pc::KeyWordForCharacter(' ');
constexpr std::uint16_t kEnter = pc::kKeyEnter;
constexpr std::uint16_t kLetterB = pc::KeyWordForCharacter('b');
constexpr std::uint16_t kLetterQ = pc::KeyWordForCharacter('Q');
constexpr std::uint16_t kPageDown = pc::kKeyPageDown;
constexpr std::uint16_t kPageUp = pc::kKeyPageUp;
// The grey cursor block of an enhanced keyboard types 0xE0 for its character.
constexpr std::uint16_t kCursorDown = pc::KeyWord(pc::scan::kDown, 0xE0);
// This is the ordinary cursor key, while kCursorDown comes from the grey block, so the paging test
// covers both kinds of key word.
constexpr std::uint16_t kCursorUp = pc::kKeyUp;
constexpr std::uint16_t kHome = pc::kKeyHome;
constexpr std::uint16_t kEnd = pc::kKeyEnd;
constexpr std::uint16_t kLetterX = pc::KeyWordForCharacter('x');

// A text screen that keeps its 25 rows and hands out scripted keys; when the
// script runs dry it answers Escape, so that no test can hang.
class RecordingScreen : public pc::ViewerScreen {
 public:
  // This call already counts, so clears is 1 before a viewer runs; tests compare with an earlier
  // reading, not with 0.
  RecordingScreen() { Clear(); }
  void Clear() override {
    rows.assign(25, std::string(80, ' '));
    ++clears;
  }
  // Rows and columns count from 1. A failed ASSERT returns at once, so a bad write never touches
  // the rows. Eighty characters fit at column 1, but at column 2 they would end at 81 and fail.
  // Replacing as many characters as are written keeps each row 80 wide.
  void WriteText(int row, int col, const std::string& text) override {
    ASSERT_GE(row, 1);
    ASSERT_LE(row, 25);
    ASSERT_GE(col, 1);
    ASSERT_LE(col - 1 + int(text.size()), 80) << text;
    rows[std::size_t(row - 1)].replace(std::size_t(col - 1), text.size(), text);
  }
  std::uint16_t WaitKey() override {
    if (keys.empty()) {
      ++keysAfterScript;
      return kEscape;
    }
    std::uint16_t key = keys.front();
    keys.pop_front();
    return key;
  }
  // Drops the padding on the right. In a blank row the search gives npos, and npos + 1 wraps to 0,
  // so the whole text is erased and the result is empty.
  std::string Row(int row) const {
    std::string text = rows[std::size_t(row - 1)];
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }

  std::vector<std::string> rows;
  std::deque<std::uint16_t> keys;
  int clears = 0;
  int keysAfterScript = 0;
};

TEST(ViewerLines, EndingsTabsAndCuts) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  // CR LF counts as one ending, and the last ending adds no empty line. Tabs go to the next
  // multiple of 8: AB fills columns 0 and 1, C lands at 8 and D at 16. The 0x1A byte ends the
  // text, and a long line is cut, not wrapped.
  const Case cases[] = {
      {"A\r\nB\r\n", {"A", "B"}},
      {"A\rB\nC", {"A", "B", "C"}},
      {"\tX", {"        X"}},
      {"AB\tC\tD", {"AB      C       D"}},
      {"TEXT\r\n\x1aGARBAGE", {"TEXT"}},
      {std::string(100, 'W'), {std::string(80, 'W')}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(pc::ViewerLines(c.text), c.lines) << testing::PrintToString(c.text);
}

class TextViewerTest : public ::testing::Test {
 protected:
  void WriteNumberedLines(const std::string& name, int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "LINE " + std::to_string(i) + "\r\n";
    folder.WriteFile(name, text);
  }
  TestFolder folder;
  pc::DosFileSystem dos{host::TheLinuxFileSystem(), folder.path().string()};
  RecordingScreen screen;
};

// Notes row 1 and the status row each time a key is asked for.
class PagingScreen : public RecordingScreen {
 public:
  // The rows are noted before the key is handed over, so entry n shows the screen that key n acts
  // on.
  std::uint16_t WaitKey() override {
    shown.push_back(Row(1) + " | " + Row(25));
    return RecordingScreen::WaitKey();
  }
  std::vector<std::string> shown;
};

TEST_F(TextViewerTest, PagesForwardBackAndToTheEnds) {
  WriteNumberedLines("TERRIX.HLP", 50);
  PagingScreen paging;
  paging.keys = {kSpace,   kEnter,    kSpace,  kLetterB, kPageUp, kPageDown, kCursorDown,
                 kCursorUp, kEnd,     kHome,   kLetterX, kLetterQ};
  EXPECT_EQ(pc::ViewTextFile(dos, "TERRIX.HLP", paging), 0);
  const std::string status = "  SPACE=NEXT  B=BACK  ESC=QUIT";
  const std::string page1 = "LINE 1 | TERRIX.HLP  PAGE 1/3" + status;
  const std::string page2 = "LINE 25 | TERRIX.HLP  PAGE 2/3" + status;
  const std::string page3 = "LINE 49 | TERRIX.HLP  PAGE 3/3" + status;
  EXPECT_EQ(paging.shown, (std::vector<std::string>{
                              page1,  // before Space
                              page2,  // before Enter
                              page3,  // before Space: already the last page
                              page3,  // before B
                              page2,  // before PgUp
                              page1,  // before PgDn
                              page2,  // before cursor down
                              page3,  // before cursor up
                              page2,  // before End
                              page3,  // before Home
                              page1,  // before X: no command
                              page1,  // before Q
                          }));
  // Zero means that Q ended the viewer; otherwise the screen's own Escape would have done it.
  EXPECT_EQ(paging.keysAfterScript, 0);
  EXPECT_EQ(paging.Row(2), "LINE 2");
  EXPECT_EQ(paging.Row(24), "LINE 24");
}

TEST_F(TextViewerTest, LastPageShowsOnlyWhatIsLeft) {
  WriteNumberedLines("SHORT.TXT", 25);
  screen.keys = {kEnd, kEscape};
  EXPECT_EQ(pc::ViewTextFile(dos, "short.txt", screen), 0);
  EXPECT_EQ(screen.Row(1), "LINE 25");
  EXPECT_EQ(screen.Row(2), "");
  EXPECT_EQ(screen.Row(25), "SHORT.TXT  PAGE 2/2  SPACE=NEXT  B=BACK  ESC=QUIT");
}

TEST_F(TextViewerTest, EmptyFileIsOnePage) {
  folder.WriteFile("EMPTY.TXT", "");
  screen.keys = {kSpace, kEscape};
  EXPECT_EQ(pc::ViewTextFile(dos, "EMPTY.TXT", screen), 0);
  EXPECT_EQ(screen.Row(25), "EMPTY.TXT  PAGE 1/1  SPACE=NEXT  B=BACK  ESC=QUIT");
}

TEST_F(TextViewerTest, MissingFileShowsNothing) {
  int clearsBefore = screen.clears;
  // The file has to be opened before the screen is touched. With no keys queued, any request for
  // one would be counted below.
  EXPECT_EQ(pc::ViewTextFile(dos, "NONE.HLP", screen), pc::dos_error::kFileNotFound);
  EXPECT_EQ(screen.clears, clearsBefore);
  EXPECT_EQ(screen.keysAfterScript, 0);
}

TEST_F(TextViewerTest, CommandInterpreterKnowsOnlyTheViewer) {
  WriteNumberedLines("TERRIX.HLP", 3);
  struct Case {
    const char* commandLine;
    int result;
  };
  const Case cases[] = {
      {"READ TERRIX.HLP", 0},
      {"  read.com   terrix.hlp", 0},
      {"C:\\READ.COM TERRIX.HLP", 0},
      {"READ", 1},
      {"READ NONE.HLP", pc::dos_error::kFileNotFound},
      {"DIR", pc::kBadCommand},
      {"READER TERRIX.HLP", pc::kBadCommand},
      {"", pc::kBadCommand},
  };
  for (const Case& c : cases) {
    RecordingScreen viewer;
    viewer.keys = {kEscape};
    EXPECT_EQ(pc::RunCommandLine(c.commandLine, dos, viewer), c.result) << c.commandLine;
    if (c.result == 0) {
      EXPECT_EQ(viewer.Row(3), "LINE 3") << c.commandLine;
    }
    EXPECT_EQ(viewer.keysAfterScript, 0) << c.commandLine;
  }
}

TEST(CommandInterpreter, ShowsTheViewerOnTheMachinesTextScreen) {
  testing_support::TestMachine machine;
  machine.WriteFile("terrix.hlp", "WELCOME TO TERRIX\r\n");
  // Starting in graphics shows that the viewer switches to text mode itself.
  machine.machine->cga().SetMode(pc::ScreenMode::Graphics640x200);
  machine.frontend.queuedKeys = {kEscape};
  EXPECT_EQ(pc::RunCommandLine("READ TERRIX.HLP"), 0);
  pc::Cga& cga = machine.machine->cga();
  EXPECT_EQ(cga.mode(), pc::ScreenMode::Text80x25);
  EXPECT_EQ(cga.TextRow(1).substr(0, 17), "WELCOME TO TERRIX");
  EXPECT_EQ(cga.TextRow(25).substr(0, 50), "TERRIX.HLP  PAGE 1/1  SPACE=NEXT  B=BACK  ESC=QUIT");
}

TEST(HelpText, EveryLineFitsTheScreenAndEndsInCrLf) {
  std::ifstream in(std::string(TERRIX_SOURCE_DIR) + "/data/demo/TERRIX.HLP", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(text.empty());
  std::size_t start = 0;
  int lineNumber = 1;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    // Stopping here matters: with end at npos, end + 2 would wrap to 1 and the loop would start
    // over without end.
    ASSERT_NE(end, std::string::npos) << "line " << lineNumber << " has no CR LF";
    std::string line = text.substr(start, end - start);
    EXPECT_LE(line.size(), 80u) << "line " << lineNumber;
    // A stray CR or LF would split the line on screen, and a tab would make it wider than its size
    // tells.
    EXPECT_EQ(line.find_first_of("\r\n\t"), std::string::npos) << "line " << lineNumber;
    start = end + 2;
    ++lineNumber;
  }
}

}  // namespace

/*
 * Checks the DOS-style file helpers, the path check and the memory fill against a simulated PC.
 * Tests put files into the machine's host folder, then call the routines with DOS names and
 * compare the results. Yes and no are -1 and 0, while CountLines uses -1 for failure, so that an
 * empty file's 0 stays distinct. The path table needs no machine, as it judges text alone; the
 * fill is checked by reading the machine's memory back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pc/dos/dos_files.h"
#include "pc/machine.h"
#include "support/test_machine.h"
#include "util/file_routines.h"

namespace {

using testing_support::TestMachine;

// GoogleTest builds a new fixture for each test, so each starts with its own machine and no files
// from another.
class FileRoutinesTest : public ::testing::Test {
 protected:
  TestMachine pc;
};

TEST_F(FileRoutinesTest, FileExists) {
  pc.WriteFile("LOGO.SYS", "logo");
  pc.WriteFile(".secret", "hidden");  // listed as SECRET~1, hidden
  std::filesystem::create_directory(pc.folder / "MAPS");
  // The same file named through "." folders: 78 characters are the most the
  // name buffer takes.
  std::string dots78;
  for (int i = 0; i < 35; ++i) dots78 += ".\\";
  dots78 += "LOGO.SYS";
  // 35 times 2 characters plus 8 for the name. The case with one more backslash is 79 long and
  // must fail although it names the same file, so this length has to stay exact.
  ASSERT_EQ(dots78.size(), 78u);
  struct Case {
    std::string name;
    int expected;
  };
  // Wildcards count as found when some file matches, hidden files included; a folder is not a
  // file.
  const Case cases[] = {
      {"LOGO.SYS", -1},
      {dots78, -1},
      {"\\" + dots78, 0},
      {"logo.sys", -1},
      {"C:\\LOGO.SYS", -1},
      {"*.SYS", -1},
      {"L?GO.*", -1},
      {"SECRET~1", -1},
      {"MAPS", 0},
      {"NONE.SYS", 0},
      {"*.XYZ", 0},
      {"", 0},
      {std::string(79, 'A'), 0},
      {std::string("LOGO.SYS\0JUNK", 13), -1},  // the system reads the name up to its NUL
  };
  for (const Case& c : cases) EXPECT_EQ(FileExists(c.name), c.expected) << testing::PrintToString(c.name);
}

TEST_F(FileRoutinesTest, CountFiles) {
  EXPECT_EQ(CountFiles("*.INI"), 0);
  pc.WriteFile("A.INI", "");
  pc.WriteFile("b.ini", "");
  pc.WriteFile("C.INI", "");
  pc.WriteFile("D.LOG", "");
  EXPECT_EQ(CountFiles("*.INI"), 3);
  // D.LOG joins the three others here. Empty files count, and so do names in lower case on the
  // host.
  EXPECT_EQ(CountFiles("*.*"), 4);
  // A missing folder is no matches, not an error.
  EXPECT_EQ(CountFiles("NOWHERE\\*.INI"), 0);
  EXPECT_EQ(CountFiles(""), 0);
}

TEST_F(FileRoutinesTest, ListFilesWritesPaddedNamesInOrder) {
  pc.WriteFile("b.log", "");
  pc.WriteFile("A.LOG", "");
  pc.WriteFile("LONG.LOG", "");
  // Element 0 is the pattern and names go in from element 1. Twelve characters hold the longest
  // DOS name, 8 + 1 + 3; the 16 long element shows that what lies beyond them is left alone.
  std::vector<std::string> items = {"*.LOG", std::string(12, ' '), std::string(12, ' '), std::string(16, '#')};
  ListFiles(items);
  EXPECT_EQ(items[0], "*.LOG");
  EXPECT_EQ(items[1], "A.LOG       ");
  // The expected order is by the bytes of the host names: "A" and "L" come before the lower case
  // "b", although that name is listed as B.LOG.
  EXPECT_EQ(items[2], "LONG.LOG    ");
  EXPECT_EQ(items[3], "B.LOG       ####");  // the element keeps its length
}

TEST_F(FileRoutinesTest, ListFilesStopsAtAShortElementOrTheArrayEnd) {
  pc.WriteFile("A.LOG", "");
  pc.WriteFile("B.LOG", "");
  // The second element cannot hold 12 characters, so listing ends there and leaves it untouched.
  std::vector<std::string> shortSecond = {"*.LOG", std::string(12, ' '), "12345"};
  ListFiles(shortSecond);
  EXPECT_EQ(shortSecond[1], "A.LOG       ");
  EXPECT_EQ(shortSecond[2], "12345");

  // A file that appeared after the caller counted has no element to go to.
  std::vector<std::string> tooFew = {"*.LOG", std::string(12, ' ')};
  ListFiles(tooFew);
  EXPECT_EQ(tooFew.size(), 2u);
  EXPECT_EQ(tooFew[1], "A.LOG       ");

  std::vector<std::string> none = {"*.CGA", std::string(12, '-')};
  ListFiles(none);
  EXPECT_EQ(none[1], std::string(12, '-'));
  // Without even a pattern element, the call must return and add nothing.
  std::vector<std::string> empty;
  ListFiles(empty);
  EXPECT_TRUE(empty.empty());
}

TEST_F(FileRoutinesTest, CountLinesCountsCarriageReturns) {
  // Taken from the file system itself, so the boundary cases below move along if the piece size
  // changes.
  constexpr std::size_t kPiece = pc::DosFileSystem::kBulkReadBytes;
  struct Case {
    std::string bytes;
    int expected;
  };
  // The count is the number of CRs, plus one if anything but LFs follows the last CR. A file with
  // bytes but no CR is one line: "A\r\nB" gives 2, "A\r\n\n\n" gives 1.
  const Case cases[] = {
      {"", 0},
      {"A", 1},
      {"A\r\n", 1},
      {"A\r\nB", 2},
      {"A\r\n\n\n", 1},
      {"\n\n\n", 1},
      {"A\rB\r", 2},
      {"A\nB\nC\n", 1},  // lines are counted by their CRs only
      {std::string(255, 'A') + "\r\n", 1},  // the CR ends the first chunk, its LF fills the next
      {std::string(256, 'A') + "\n\n", 1},
      {std::string(255, 'A') + "\r" + std::string(300, '\n'), 1},
      // The same at the end of the system's first bulk piece.
      {std::string(kPiece - 1, 'A') + "\r\n", 1},
      {std::string(kPiece - 1, 'A') + "\r" + std::string(kPiece + 7, '\n'), 1},
      {std::string(kPiece, '\r'), int(kPiece)},
      {std::string(kPiece, 'A') + "\n\n", 1},
      {std::string(kPiece, 'A') + "\r\nB", 2},
  };
  for (const Case& c : cases) {
    pc.WriteFile("T.DAT", c.bytes);
    // 256 is the smallest buffer accepted, so a CR after 255 characters is the last byte of a
    // chunk.
    std::string workBuffer(256, ' ');
    EXPECT_EQ(CountLines("T.DAT", workBuffer), c.expected) << testing::PrintToString(c.bytes.substr(0, 20));
  }
}

TEST_F(FileRoutinesTest, CountLinesOfALargeFileWithAnyBuffer) {
  std::string text;
  for (int i = 0; i < 1000; ++i) text += "\"CITY\",1,2,3\r\n";
  text += "\"LAST\",1,2,3";
  pc.WriteFile("CITIES.DAT", text);
  // Each full line is 14 bytes, which divides neither 256 nor 257, so chunk ends fall at varying
  // places within lines. The last size holds the whole file of 14012 bytes at once.
  for (std::size_t size : {256u, 257u, 4096u, 100000u}) {
    std::string workBuffer(size, ' ');
    EXPECT_EQ(CountLines("CITIES.DAT", workBuffer), 1001) << size;
  }
}

TEST_F(FileRoutinesTest, CountLinesFailures) {
  pc.WriteFile("T.DAT", "A\r\n");
  std::string small(100, ' ');
  EXPECT_EQ(CountLines("T.DAT", small), -1);
  // One below the limit: the buffer is refused although the file is readable and tiny.
  std::string almost(255, ' ');
  EXPECT_EQ(CountLines("T.DAT", almost), -1);
  std::string workBuffer(4096, ' ');
  EXPECT_EQ(CountLines("MISSING.DAT", workBuffer), -1);
  EXPECT_EQ(CountLines("", workBuffer), -1);
  EXPECT_EQ(CountLines(std::string(79, 'A'), workBuffer), -1);
  std::filesystem::create_directory(pc.folder / "MAPS");
  EXPECT_EQ(CountLines("MAPS", workBuffer), -1);
}

TEST_F(FileRoutinesTest, CountLinesTurnsAReadFaultIntoMinusOneAndClosesTheFile) {
  if (!std::filesystem::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc";
  // Opening this file works, but reading it from offset 0 fails, since nothing is mapped at
  // address 0. That gives a fault after a successful open.
  std::filesystem::create_symlink("/proc/self/mem", pc.folder / "BAD.DAT");
  pc.WriteFile("GOOD.DAT", "A\r\nB\r\n");
  std::string workBuffer(4096, ' ');
  // More calls than the system has handles: a handle left open would show.
  for (int i = 0; i < 40; ++i) {
    ASSERT_EQ(CountLines("BAD.DAT", workBuffer), -1) << i;
    ASSERT_EQ(CountLines("GOOD.DAT", workBuffer), 2) << i;
  }
}

// A database of today holds more lines than 16 bits can count; the menu
// shows them all.
TEST_F(FileRoutinesTest, CountLinesCountsPast16Bits) {
  // Kept in a signed 16-bit number, 40000 would come out as -25536.
  pc.WriteFile("BIG.DAT", std::string(40000, '\r'));
  std::string workBuffer(4096, ' ');
  EXPECT_EQ(CountLines("BIG.DAT", workBuffer), 40000);
}

TEST(IsValidPath, Table) {
  struct Case {
    std::string text;
    int expected;
  };
  // Each part needs a name before its dot and may have one dot only. A drive is a single letter,
  // the path must end in a name, and 64 characters are allowed where 65 are not.
  const Case cases[] = {
      {"C:\\LOG\\TRIP.LOG", -1},
      {"TRIP.LOG", -1},
      {"Z:TRIP.LOG", -1},
      {"z:trip.log", -1},
      {"\\LOG\\TRIP.LOG", -1},
      {"A.B\\C.D", -1},
      {"TRIPLOGFILE.LOGBOOK", -1},  // lengths are not limited
      {"TRIP\x82.LOG", -1},
      {std::string(64, 'A'), -1},
      {"TRIP..LOG", 0},
      {".LOG", 0},
      {"A\\.LOG", 0},
      {"C:.LOG", 0},
      {"C:\\", 0},
      {"C:", 0},
      {"LOG\\", 0},
      {"A\\\\B.LOG", 0},
      {"TR P.LOG", 0},
      {"A:B:C", 0},
      {"1:X", 0},
      {"AB:C", 0},
      {"TRIP.LOG.LOG", 0},
      {"", 0},
      {std::string(65, 'A'), 0},
      {"A\tB", 0},
      {"A\"B", 0}, {"A/B", 0}, {"A[B", 0}, {"A]B", 0}, {"A*B", 0}, {"A?B", 0}, {"A|B", 0},
      {"A<B", 0},  {"A>B", 0}, {"A+B", 0}, {"A=B", 0}, {"A;B", 0}, {"A,B", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidPath(c.text), c.expected) << testing::PrintToString(c.text);
}

TEST_F(FileRoutinesTest, FillWordsStoresAscendingWords) {
  pc::Memory& memory = pc.machine->memory();
  memory.Write16(0x2000, 0, 0x1111);
  // A count of zero must write nothing, so the marker stays.
  FillWords(0x2000, 0, 0xABCD, 0);
  EXPECT_EQ(memory.Read16(0x2000, 0), 0x1111);
  // Three words fill offsets 2, 4 and 6; the words at 0 and 8 on either side must not change.
  FillWords(0x2000, 2, 0xABCD, 3);
  EXPECT_EQ(memory.Read16(0x2000, 0), 0x1111);
  EXPECT_EQ(memory.Read8(0x2000, 2), 0xCD);  // low byte first
  EXPECT_EQ(memory.Read16(0x2000, 6), 0xABCD);
  EXPECT_EQ(memory.Read16(0x2000, 8), 0);
  // The run goes on upwards past the end of its segment's offsets.
  FillWords(0x1000, 0xFFFE, 0x5555, 2);
  // 1000:FFFE is linear address 0x1FFFE, so the second word lands at 0x20000, which is 2000:0000.
  // Wrapping within the segment would have put it at 1000:0000 instead.
  EXPECT_EQ(memory.Read16(0x1000, 0xFFFE), 0x5555);
  EXPECT_EQ(memory.Read16(0x2000, 0x0000), 0x5555);
  EXPECT_EQ(memory.Read16(0x1000, 0x0000), 0);
}

}  // namespace

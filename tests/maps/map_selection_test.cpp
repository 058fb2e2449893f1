// Menu 1A: choosing a map picture and indexing its lines.
#include "maps/map_selection.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "map_actions_fixture.h"
#include "pc/dos/dos_files.h"
#include "state/shared_state.h"
#include "support/program_state.h"

namespace {

using maps_testing::IndexOf;

// Pictures built in the test go through IndexMapFile, or typed keys through SelectMapFile; the
// outcome is then read from the shared state and from the status messages in the trace.
class MapSelectionTest : public maps_testing::MapActionsTest {
 protected:
  // Indexes the file as the selected map.
  bool Index(const std::string& file) {
    machine.WriteFile("MAP.CGA", file);
    // The name is padded with blanks to twelve characters, the same form a map chosen from the
    // list is stored in.
    shared.mapFileName = "MAP.CGA     ";
    return IndexMapFile();
  }

  // The messages shown, without the one that announces the scan.
  std::vector<std::string> Refusals() const {
    // A scan that succeeds announces itself too, so its message is dropped here and an empty
    // result means that nothing was refused.
    std::vector<std::string> messages;
    for (const std::string& message : StatusMessages()) {
      if (message != "INDEXING MAP FILE ...") messages.push_back(message);
    }
    return messages;
  }
};

std::string Header(int lines, int widthBytes = 80) {
  return std::to_string(lines) + "\r\n" + std::to_string(widthBytes) + "\r\n";
}

// A picture line of `length` bytes, CR LF included, of printable run characters.
std::string LineOfLength(int length, int seed) {
  // The characters lie between 32 and 231, so no CR or LF can turn up inside a line and split it.
  // The length must be at least 2, which gives CR LF alone.
  std::string line;
  for (int k = 0; k < length - 2; ++k) line += char(32 + (seed * 31 + k * 7) % 200);
  return line + "\r\n";
}

TEST_F(MapSelectionTest, FirstPictureLineBeginsAfterTheTwoHeaderLines) {
  const std::string file = Header(2) + LineOfLength(5, 1) + LineOfLength(9, 2);
  ASSERT_TRUE(Index(file));
  EXPECT_EQ(shared.mapLineIndex, (std::vector<std::int32_t>{0, 8, 13, 22}));
  EXPECT_EQ(shared.mapLineCount, 2);

  // The example of a 175-line map: "175" and "80" take nine bytes.
  std::string big = Header(175);
  for (int k = 0; k < 175; ++k) big += LineOfLength(3 + k % 40, k);
  ASSERT_TRUE(Index(big));
  EXPECT_EQ(shared.mapLineIndex[1], 10);
  EXPECT_EQ(shared.mapLineIndex, IndexOf(big));
}

TEST_F(MapSelectionTest, HeaderOnlyFileHasNoPictureLine) {
  const std::string file = " 0 \r\n80\r\n";
  ASSERT_TRUE(Index(file));
  EXPECT_EQ(shared.mapLineCount, 0);
  // Blanks around the count are accepted. With no picture line, the one entry after the filler is
  // the end position: 9 bytes give 10.
  EXPECT_EQ(shared.mapLineIndex, (std::vector<std::int32_t>{0, std::int32_t(file.size() + 1)}));
}

TEST_F(MapSelectionTest, LinesAtChunkBoundariesAreRecordedOnceAtTheirTruePosition) {
  // Line ends near 4096-byte marks, after a header of 7 bytes ("3\r\n80\r\n").
  struct Case {
    const char* what;
    std::vector<int> lengths;  // CR LF included
  };
  // The marks are counted from the end of the header: 100 + 3996 = 4096 ends a line exactly there,
  // 3997 leaves its LF for the next chunk, and 3995 starts the next line on byte 4096.
  const Case cases[] = {
      {"a line ends with the chunk's last byte", {100, 3996, 50}},
      {"a CR is the chunk's last byte, its LF the next one's first", {100, 3997, 50}},
      {"a line begins on the chunk's last byte", {100, 3995, 50}},
      {"a line exactly a chunk long", {4096, 4096, 10}},
      {"one short chunk", {3, 3, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string file = Header(int(c.lengths.size()));
    for (std::size_t k = 0; k < c.lengths.size(); ++k) file += LineOfLength(c.lengths[k], int(k));
    // The index must not depend on the configured buffer size. The reset clears the whole shared
    // state, so the size has to be set after it and before indexing.
    for (int bufferSize : {512, 16384}) {
      testing_support::ResetProgramState();
      shared.fileBufferSize = std::int16_t(bufferSize);
      ASSERT_TRUE(Index(file));
      EXPECT_EQ(shared.mapLineIndex, IndexOf(file)) << "buffer " << bufferSize;
    }
  }
}

TEST_F(MapSelectionTest, ManyChunksOfMixedLinesGiveEveryLinesPosition) {
  std::string file = Header(600, 2048);
  // The unsigned product wraps and scatters the lengths over 2 to 4096, from an empty line to the
  // longest one accepted. The check below makes sure the mix really spans more than a hundred
  // chunks.
  for (int k = 0; k < 600; ++k) file += LineOfLength(2 + (k * 2654435761u) % 4095, k);
  ASSERT_GT(file.size(), 100u * 4096u);
  ASSERT_TRUE(Index(file));
  EXPECT_EQ(shared.mapLineIndex, IndexOf(file));
  EXPECT_EQ(shared.mapLineIndex.back(), std::int32_t(file.size() + 1));
}

// A map of 4000-byte lines whose line ends fall so that some line's CR is at
// the 1-based position crPosition; one short line follows it.
std::string MapWithCrAt(std::size_t crPosition) {
  const std::size_t headerBytes = Header(10, 2048).size();  // every map here has 10 to 99 lines
  // The LF stands at crPosition + 1, and the 10 header bytes come off. For a CR at 50000 that
  // leaves 49991 bytes: twelve lines of 4000 and one of 1991.
  std::size_t rest = crPosition + 1 - headerBytes;          // the lines up to that CR's LF
  std::vector<int> lengths;
  // Stopping at 4096 or less leaves a remainder of 97 to 4096 bytes, so the line holding the
  // wanted CR is itself never too long.
  for (; rest > 4096; rest -= 4000) lengths.push_back(4000);
  lengths.push_back(int(rest));
  lengths.push_back(30);
  std::string file = Header(int(lengths.size()), 2048);
  for (std::size_t k = 0; k < lengths.size(); ++k) file += LineOfLength(lengths[k], int(k));
  return file;
}

TEST_F(MapSelectionTest, LineEndsAndFaultsAtTheEdgeOfALargeReadAreTakenAsAnywhereElse) {
  constexpr std::size_t kBlock = pc::DosFileSystem::kBulkReadBytes;  // the bytes the scan reads at a time
  struct Case {
    const char* what;
    std::string file;
    const char* refusal;  // nullptr: indexed as a plain scan gives it
  };
  std::string crWithoutLf = MapWithCrAt(kBlock);
  crWithoutLf[kBlock] = 'X';  // the next read's first byte, where the LF should be
  std::string loneLf = MapWithCrAt(kBlock + 100);
  loneLf[kBlock] = '\n';
  std::string longLine = MapWithCrAt(kBlock + 2000);  // two lines made one, across the edge
  // The inner search skips the file's final CR LF and finds the end of the line before the short
  // one; the outer search finds the line end before that. Overwriting it joins 4000 bytes to at
  // least 97 more, which is over the limit of 4096, and the file keeps its size.
  const std::size_t joint = longLine.rfind("\r\n", longLine.rfind("\r\n", longLine.size() - 3) - 1);
  longLine.replace(joint, 2, "AB");
  std::string lastCr = MapWithCrAt(2 * kBlock + 7);  // the file ends on a CR after two reads
  // Cutting at the CR's own position takes away its LF and the short line, so the CR is the last
  // byte and no further read can complete the pair.
  lastCr.resize(2 * kBlock + 7);
  const Case cases[] = {
      {"a CR the read's last byte, its LF the next read's first", MapWithCrAt(kBlock), nullptr},
      {"a line ending with the read's last byte", MapWithCrAt(kBlock - 1), nullptr},
      {"a line beginning on the read's last byte", MapWithCrAt(kBlock - 2), nullptr},
      {"a line whose last byte before CR LF ends the read", MapWithCrAt(kBlock + 1), nullptr},
      {"a CR ending one read and another byte the next", crWithoutLf, "CR WITHOUT LF IN A LINE"},
      {"a lone LF opening the second read", loneLf, "LINE ENDED BY LF WITHOUT CR"},
      {"a line too long across the edge", longLine, "LINE LONGER THAN 4096 BYTES"},
      {"a file ending on a CR", lastCr, "LAST LINE NOT ENDED BY CR LF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::ResetProgramState();
    // Opening the trace again for each case leaves only that case's messages in it, so the lists
    // below can be compared whole.
    ASSERT_TRUE(traceFile.Open(machine.machine->trace(), tracePath));
    if (c.refusal == nullptr) {
      ASSERT_TRUE(Index(c.file));
      EXPECT_EQ(shared.mapLineIndex, IndexOf(c.file));
      EXPECT_EQ(Refusals(), std::vector<std::string>{});
    } else {
      EXPECT_FALSE(Index(c.file));
      EXPECT_EQ(Refusals(), std::vector<std::string>{std::string("MAP FILE REFUSED: ") + c.refusal});
    }
  }
}

TEST_F(MapSelectionTest, FilesTheLoaderCannotTrustAreRefused) {
  // Two sound lines, so that in the cases using them only the header can be at fault. The length
  // limit counts CR LF: 4097 bytes are refused below, while the chunk test accepts 4096.
  const std::string two = LineOfLength(4, 1) + LineOfLength(6, 2);
  struct Case {
    const char* what;
    std::string file;
    const char* message;
  } const cases[] = {
      {"last line without CR LF", Header(2) + LineOfLength(4, 1) + "AB", "LAST LINE NOT ENDED BY CR LF"},
      {"last line ended by a CR alone", Header(2) + LineOfLength(4, 1) + "AB\r", "LAST LINE NOT ENDED BY CR LF"},
      {"lines ended by LF alone", Header(2) + "AB\nCD\n", "LINE ENDED BY LF WITHOUT CR"},
      {"a line split by a lone LF, which the loader would draw as two", Header(1) + "AB\nCD\r\n",
       "LINE ENDED BY LF WITHOUT CR"},
      {"a lone LF in the header", "1\r\n8\n0\r\n" + LineOfLength(4, 1), "NO TWO HEADER LINES ENDED BY CR LF"},
      {"a CR followed by another byte", Header(1) + "AB\rXCD\r\n", "CR WITHOUT LF IN A LINE"},
      {"a line of 4095 bytes and CR LF", Header(1) + LineOfLength(4097, 1), "LINE LONGER THAN 4096 BYTES"},
      {"a first line without an end", std::string(5000, '1'), "LINE LONGER THAN 4096 BYTES"},
      {"a file of zeros", std::string(9000, '\0'), "LINE LONGER THAN 4096 BYTES"},
      {"a header line of 4097 bytes", "1\r\n" + std::string(4095, '8') + "\r\n" + LineOfLength(4, 1),
       "LINE LONGER THAN 4096 BYTES"},
      {"a line of 5000 bytes", Header(3) + LineOfLength(4, 1) + LineOfLength(5000, 2) + LineOfLength(4, 3),
       "LINE LONGER THAN 4096 BYTES"},
      {"more lines than H", Header(1) + two, "MORE PICTURE LINES THAN LINE 1 GIVES"},
      {"no line where H gives one", Header(0) + two, "MORE PICTURE LINES THAN LINE 1 GIVES"},
      {"fewer lines than H", Header(3) + two, "FEWER PICTURE LINES THAN LINE 1 GIVES"},
      {"H far beyond the file", Header(32767) + two, "FEWER PICTURE LINES THAN LINE 1 GIVES"},
      {"a word for H", "ABC\r\n80\r\n" + two, "FIRST LINE IS NOT A LINE COUNT"},
      {"an empty first line", "\r\n80\r\n" + two, "FIRST LINE IS NOT A LINE COUNT"},
      {"a negative H", "-2\r\n80\r\n" + two, "FIRST LINE IS NOT A LINE COUNT"},
      {"a fraction for H", "1.5\r\n80\r\n" + two, "FIRST LINE IS NOT A LINE COUNT"},
      {"H beyond 16 bits", "40000\r\n80\r\n" + two, "FIRST LINE IS NOT A LINE COUNT"},
      {"an empty file", "", "FIRST LINE IS NOT A LINE COUNT"},
      {"a single line", "2", "NO TWO HEADER LINES ENDED BY CR LF"},
      {"a file of LF lines", "2\n80\nAB\nCD\n", "NO TWO HEADER LINES ENDED BY CR LF"},
      {"a header whose second CR has no LF", "0\r\n80\r", "LAST LINE NOT ENDED BY CR LF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::ResetProgramState();
    // Without old entries in the index, the check that a refusal empties it would pass even if
    // nothing were cleared.
    shared.mapLineIndex = {0, 14, 20};  // an earlier selection
    ASSERT_TRUE(traceFile.Open(machine.machine->trace(), tracePath));
    EXPECT_FALSE(Index(c.file));
    EXPECT_EQ(Refusals(), std::vector<std::string>{std::string("MAP FILE REFUSED: ") + c.message});
    // A refused file must leave no half-made selection: name, index and line count all go, because
    // the map views work from them.
    EXPECT_EQ(shared.mapFileName, "");
    EXPECT_TRUE(shared.mapLineIndex.empty());
    EXPECT_EQ(shared.mapLineCount, 0);
    // The refusal path has to close file number 1 as well, not only the path that indexes the
    // whole file.
    EXPECT_FALSE(machine.machine->dos().IsOpen(1));
  }
}

TEST_F(MapSelectionTest, ScanAnnouncesItselfOnTheBottomRowWithoutAChime) {
  ASSERT_TRUE(Index(Header(1) + LineOfLength(4, 1)));
  EXPECT_EQ(Row(25).substr(0, 26), "--> INDEXING MAP FILE ... ");
  EXPECT_TRUE(machine.frontend.speaker.empty());
}

TEST_F(MapSelectionTest, PickedMapIsNamedAsListedAndIndexed) {
  // The two maps differ in line count, 10 against 3, so the count below shows which one was really
  // indexed. ZZ is written first but listed second, hence the key B.
  const std::string first = WriteMap("ZZ.CGA", 80, 10);
  WriteMap("AA.CGA", 100, 3);
  Type("B");
  SelectMapFile();
  EXPECT_EQ(shared.mapFileName, "ZZ.CGA      ");  // sorted: AA, then ZZ
  EXPECT_EQ(shared.mapLineCount, 10);
  EXPECT_EQ(shared.mapLineIndex, IndexOf(first));
  EXPECT_EQ(shared.markedRow, shared.menuTop + 1);
  EXPECT_EQ(shared.redrawMenu, -1);
  EXPECT_TRUE(shared.pickItems.empty());
}

TEST_F(MapSelectionTest, CancelledOrImpossibleChoiceLeavesNoMapSelected) {
  WriteMap("AA.CGA", 80, 3);
  // A map is already selected when Escape is typed: cancelling drops the old choice and does not
  // fall back to it.
  shared.mapFileName = "AA.CGA      ";
  Type("\x1b");
  SelectMapFile();
  EXPECT_EQ(shared.mapFileName, "");
  EXPECT_TRUE(Refusals().empty());

  // BAD.CGA sorts after AA.CGA, so B picks it. Its header promises five lines and the file holds
  // one.
  machine.WriteFile("BAD.CGA", Header(5) + LineOfLength(4, 1));
  Type("B");
  SelectMapFile();
  EXPECT_EQ(shared.mapFileName, "");
  EXPECT_EQ(Refusals(), std::vector<std::string>{"MAP FILE REFUSED: FEWER PICTURE LINES THAN LINE 1 GIVES"});
}

TEST_F(MapSelectionTest, NoMapFileFound) {
  // No key is queued here, so the choice has to end by itself, and the earlier selection must go
  // even though there was nothing to choose.
  shared.mapFileName = "OLD.CGA     ";
  SelectMapFile();
  EXPECT_EQ(Refusals(), std::vector<std::string>{"NO MAP FILE FOUND"});
  EXPECT_EQ(shared.mapFileName, "");
  EXPECT_EQ(shared.redrawMenu, -1);
}

}  // namespace

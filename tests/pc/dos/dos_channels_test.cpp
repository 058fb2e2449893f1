/*
 * Exercises numbered file channels with DOS rules on a real temporary folder of the host. A test
 * puts bytes into the folder, opens a channel on them, reads or writes, and compares the returned
 * codes, the channel position and the bytes in the host's file. A code of 0 means success, and
 * positions count from 1. A channel has to be closed before its number can be opened again. Text
 * input treats a Ctrl-Z at the very end of the file as the end, while binary access hands it over
 * as data.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "host/linux_file_system.h"
#include "pc/dos/dos_files.h"
#include "support/temp_folder.h"

namespace {

using TestFolder = testing_support::TempFolder;
using pc::ChannelMode;
using pc::DosFileSystem;
namespace error = pc::channel_error;

class DosChannelsTest : public ::testing::Test {
 protected:
  // Every line of a file read on channel 1 until the end.
  std::vector<std::string> Lines(const std::string& name, int bufferBytes) {
    std::vector<std::string> lines;
    if (dos.OpenChannel(1, name, ChannelMode::Input, bufferBytes) != 0) return {"<not opened>"};
    std::string line;
    // The end is asked for before each read, because reading a line at the end is an error and not
    // an empty line. After an error the loop stops, so a failing read cannot keep it running.
    while (!dos.AtEnd(1)) {
      if (dos.ReadLine(1, line) != 0) {
        lines.push_back("<error>");
        break;
      }
      lines.push_back(line);
    }
    dos.CloseChannel(1);
    return lines;
  }

  TestFolder folder;
  // Takes its root from the folder, which therefore has to be declared before it.
  DosFileSystem dos{host::TheLinuxFileSystem(), folder.path().string()};
};

TEST_F(DosChannelsTest, LinesEndAtCrCrLfOrALoneLfWhateverTheBuffer) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  // In A LF CR B the two characters are separate line ends, so an empty line lies between them; in
  // the order CR LF they count as one. A line end at the end of the file does not start another,
  // empty line.
  const Case cases[] = {
      {"A\r\nB\rC\nD", {"A", "B", "C", "D"}},
      {"AB\r\nCD\r\n", {"AB", "CD"}},
      {"\r\n\r\n", {"", ""}},
      {"A\n\rB", {"A", "", "B"}},
      {"A\r\nB\r\n\x1a", {"A", "B"}},  // an editor's Ctrl-Z ends the text
      {"A\x1a", {"A"}},
      {"A\x1a" "B\r\n", {"A\x1a" "B"}},  // inside the text it is a character
      {"", {}},
  };
  // Small buffers put the CR of a CR LF at a buffer's end and its LF in the next.
  for (int bufferBytes : {1, 2, 3, 4, 5, 512}) {
    for (const Case& c : cases) {
      folder.WriteFile("T.TXT", c.bytes);
      EXPECT_EQ(Lines("T.TXT", bufferBytes), c.lines) << "buffer " << bufferBytes << ": " << testing::PrintToString(c.bytes);
    }
  }
}

TEST_F(DosChannelsTest, ReadingPastTheEndIsError62) {
  folder.WriteFile("T.TXT", "ONLY\r\n");
  ASSERT_EQ(dos.OpenChannel(1, "T.TXT", ChannelMode::Input, 512), 0);
  std::string line;
  EXPECT_EQ(dos.ReadLine(1, line), 0);
  EXPECT_TRUE(dos.AtEnd(1));
  EXPECT_EQ(dos.ReadLine(1, line), error::kInputPastEnd);
  // The failed read empties the string, so the earlier line is not taken for a new one.
  EXPECT_EQ(line, "");
}

TEST_F(DosChannelsTest, OpeningRules) {
  folder.WriteFile("A.TXT", "a");
  folder.MakeFolder("MAPS");
  EXPECT_EQ(dos.OpenChannel(1, "MISSING.TXT", ChannelMode::Input, 512), error::kFileNotFound);
  EXPECT_FALSE(folder.Exists("MISSING.TXT"));
  EXPECT_EQ(dos.OpenChannel(1, "NOWHERE\\A.TXT", ChannelMode::Input, 512), error::kPathNotFound);
  EXPECT_EQ(dos.OpenChannel(1, "A.B.C", ChannelMode::Output, 512), error::kBadFileName);
  EXPECT_EQ(dos.OpenChannel(1, "MAPS", ChannelMode::Input, 512), error::kPathFileAccessError);
  // Channels run from 1 to 15; 0 and 16 are the first numbers outside.
  EXPECT_EQ(dos.OpenChannel(0, "A.TXT", ChannelMode::Input, 512), error::kBadFileNumber);
  EXPECT_EQ(dos.OpenChannel(16, "A.TXT", ChannelMode::Input, 512), error::kBadFileNumber);
  ASSERT_EQ(dos.OpenChannel(15, "A.TXT", ChannelMode::Input, 512), 0);
  EXPECT_EQ(dos.OpenChannel(15, "A.TXT", ChannelMode::Input, 512), error::kFileAlreadyOpen);
  // The other spelling names the same file, so the sharing rule goes by the file and not by the
  // text of its name. Two readers may share it, but an output may not join them.
  EXPECT_EQ(dos.OpenChannel(14, "a.txt", ChannelMode::Input, 512), 0);  // reading twice is fine
  EXPECT_EQ(dos.OpenChannel(13, "A.TXT", ChannelMode::Output, 512), error::kFileAlreadyOpen);
  EXPECT_EQ(folder.ReadFile("A.TXT"), "a");  // the refused output did not truncate it
  dos.CloseAllChannels();
  EXPECT_FALSE(dos.IsOpen(15));
  // Closing a channel that is already closed is no error as long as its number is in range; the
  // number 99 is refused in a later test.
  EXPECT_EQ(dos.CloseChannel(15), 0);
}

TEST_F(DosChannelsTest, OutputCreatesOrTruncatesAndAppendAdds) {
  folder.WriteFile("old.log", "OLD\r\n");
  ASSERT_EQ(dos.OpenChannel(2, "OLD.LOG", ChannelMode::Output, 512), 0);
  // The capitals in the name found the host's old.log and emptied it, and no second file was made
  // beside it.
  EXPECT_EQ(folder.ReadFile("old.log"), "");
  EXPECT_EQ(dos.WriteLine(2, "$GPRMC"), 0);
  dos.CloseChannel(2);
  ASSERT_EQ(dos.OpenChannel(2, "old.log", ChannelMode::Append, 512), 0);
  // Appending starts behind the 8 bytes of "$GPRMC" and its CR LF, at position 9.
  EXPECT_EQ(dos.ChannelPosition(2), 9);
  // WriteText adds no line end, so the next line continues right behind this text.
  EXPECT_EQ(dos.WriteText(2, "$NOTE"), 0);
  EXPECT_EQ(dos.WriteLine(2, "HERE"), 0);
  dos.CloseChannel(2);
  EXPECT_EQ(folder.ReadFile("old.log"), "$GPRMC\r\n$NOTEHERE\r\n");

  ASSERT_EQ(dos.OpenChannel(2, "trip.log", ChannelMode::Output, 512), 0);
  dos.CloseChannel(2);
  EXPECT_TRUE(folder.Exists("TRIP.LOG"));  // a new file gets its name in capitals
}

TEST_F(DosChannelsTest, EveryWriteReachesTheHostAtOnce) {
  // The buffer is far larger than what is written, so the bytes could be missing from the host's
  // file if writes waited for it to fill.
  ASSERT_EQ(dos.OpenChannel(2, "TRIP.LOG", ChannelMode::Output, 16384), 0);
  ASSERT_EQ(dos.WriteLine(2, "$GPGGA,1"), 0);
  EXPECT_EQ(folder.ReadFile("TRIP.LOG"), "$GPGGA,1\r\n");
  ASSERT_EQ(dos.WriteText(2, "$NOTE"), 0);
  EXPECT_EQ(folder.ReadFile("TRIP.LOG"), "$GPGGA,1\r\n$NOTE");
  // 8 characters, CR LF and 5 more make 15, counted while the channel is still open.
  EXPECT_EQ(dos.ChannelLength(2), 15);
  dos.CloseChannel(2);
}

TEST_F(DosChannelsTest, BinaryAccessByPosition) {
  folder.WriteFile("MAP.CGA", "0123456789");
  ASSERT_EQ(dos.OpenChannel(1, "MAP.CGA", ChannelMode::Binary, 4), 0);
  EXPECT_EQ(dos.ChannelLength(1), 10);
  EXPECT_EQ(dos.ChannelPosition(1), 1);
  std::string bytes;
  // Position 3 is the third byte, the character 2. Five bytes on from there the position is 3 + 5
  // = 8.
  ASSERT_EQ(dos.SeekChannel(1, 3), 0);
  ASSERT_EQ(dos.ReadBytes(1, 5, bytes), 0);
  EXPECT_EQ(bytes, "23456");
  EXPECT_EQ(dos.ChannelPosition(1), 8);
  // Position 4 is the character 3, so "ab" replaces 3 and 4. The read that follows must give the
  // new bytes and not the ones buffered earlier.
  ASSERT_EQ(dos.SeekChannel(1, 4), 0);
  ASSERT_EQ(dos.WriteText(1, "ab"), 0);  // over bytes already in the read buffer
  ASSERT_EQ(dos.SeekChannel(1, 1), 0);
  ASSERT_EQ(dos.ReadBytes(1, 10, bytes), 0);
  EXPECT_EQ(bytes, "012ab56789");
  EXPECT_TRUE(dos.AtEnd(1));
  ASSERT_EQ(dos.SeekChannel(1, 9), 0);
  // Two bytes are left from position 9. They are handed over together with the error, so a caller
  // has to look at both.
  EXPECT_EQ(dos.ReadBytes(1, 5, bytes), error::kInputPastEnd);
  EXPECT_EQ(bytes, "89");  // what there was
  EXPECT_EQ(dos.SeekChannel(1, 0), error::kBadRecordNumber);
  EXPECT_EQ(dos.ReadBytes(1, -1, bytes), error::kIllegalFunctionCall);
  dos.CloseChannel(1);
}

// A log replayed while it is still written grows under the open channel: the
// bytes added are read, through the buffer and past it alike.
TEST_F(DosChannelsTest, AFileThatGrowsWhileOpenIsReadToItsNewEnd) {
  folder.WriteFile("TRIP.LOG", std::string(10, 'a'));
  // With a buffer of 4, a read of 2 bytes fits into it and a read of 8 does not, which covers both
  // ways of reading.
  for (int count : {2, 8}) {
    SCOPED_TRACE(count);
    // The pass before left the file at 20 bytes, so it has to be set back to 10.
    folder.WriteFile("TRIP.LOG", std::string(10, 'a'));
    ASSERT_EQ(dos.OpenChannel(1, "TRIP.LOG", ChannelMode::Binary, 4), 0);
    std::string bytes;
    ASSERT_EQ(dos.SeekChannel(1, 7), 0);
    // Reads bytes 7 to 10 and stops exactly at the end of the file. That end must not be
    // remembered, since the file is longer by the next read.
    ASSERT_EQ(dos.ReadBytes(1, 4, bytes), 0);
    EXPECT_EQ(bytes, "aaaa");
    folder.WriteFile("TRIP.LOG", std::string(10, 'a') + "bcdefghijk");
    ASSERT_EQ(dos.ReadBytes(1, count, bytes), 0);
    EXPECT_EQ(bytes, std::string("bcdefghijk").substr(0, std::size_t(count)));
    dos.CloseChannel(1);
  }
}

TEST_F(DosChannelsTest, ReadInPiecesHandsOnTheBytesAskedForAndFollowsWithThePosition) {
  // Sizes are given relative to the largest piece, so the cases stay on both sides of the limit if
  // that constant changes.
  constexpr std::int64_t kPiece = DosFileSystem::kBulkReadBytes;
  struct Case {
    const char* what;
    std::int64_t size;
    ChannelMode mode;
    std::int64_t from;   // 1-based position to start at
    std::int64_t count;  // bytes asked for
    int result;
    std::int64_t handed;  // bytes given to the reader
  };
  const Case cases[] = {
      {"all of a file one piece long", kPiece, ChannelMode::Binary, 1, kPiece, 0, kPiece},
      {"all of a file a byte longer", kPiece + 1, ChannelMode::Binary, 1, kPiece + 1, 0, kPiece + 1},
      {"part of a file, from inside it", 2 * kPiece + 9, ChannelMode::Binary, 5, kPiece + 3, 0, kPiece + 3},
      {"more than the file holds", kPiece + 10, ChannelMode::Binary, 1, kPiece + 20, error::kInputPastEnd, kPiece + 10},
      {"nothing", 10, ChannelMode::Binary, 1, 0, 0, 0},
      {"from past the end", 10, ChannelMode::Binary, 20, 5, error::kInputPastEnd, 0},
      {"a text ended by Ctrl-Z, without it", 100, ChannelMode::Input, 1, 100, error::kInputPastEnd, 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string file(std::size_t(c.size), ' ');
    // The letters repeat after 23 bytes and neighbours differ, so a piece that is lost, doubled or
    // shifted by a few bytes changes the text.
    for (std::size_t k = 0; k < file.size(); ++k) file[k] = char('A' + k * 7 % 23);
    if (c.mode == ChannelMode::Input) file.back() = '\x1a';
    folder.WriteFile("P.DAT", file);
    ASSERT_EQ(dos.OpenChannel(1, "P.DAT", c.mode, 512), 0);
    ASSERT_EQ(dos.SeekChannel(1, c.from), 0);
    std::string got;
    std::size_t largest = 0;
    EXPECT_EQ(dos.ReadChannelInPieces(1, c.count, [&](const char* bytes, std::size_t count) {
      got.append(bytes, count);
      largest = std::max(largest, count);
      return true;
    }), c.result);
    // The start is held to the file's size because substr throws beyond it: from position 20 in a
    // file of 10 bytes the expected text is empty.
    EXPECT_EQ(got, file.substr(std::min(file.size(), std::size_t(c.from - 1)), std::size_t(c.handed)));
    EXPECT_LE(largest, std::size_t(kPiece));
    // The position moves by the bytes handed over, not by those asked for: the Ctrl-Z case ends at
    // 1 + 99 = 100. Starting past the end leaves it at 20.
    EXPECT_EQ(dos.ChannelPosition(1), c.from + c.handed);
    // The channel's own buffered reading goes on from there (an ending Ctrl-Z is no byte of a text).
    const std::size_t after = std::size_t(c.from - 1 + c.handed);
    std::string next = after < file.size() ? file.substr(after, 1) : "";
    if (c.mode == ChannelMode::Input && next == "\x1a") next.clear();
    std::string read;
    // The result is not looked at, because at the end of the file this read fails; the empty
    // string is what counts then.
    dos.ReadBytes(1, 1, read);
    EXPECT_EQ(read, next);
    dos.CloseChannel(1);
  }
}

TEST_F(DosChannelsTest, ReadInPiecesStopsWhenTheReaderSaysSoAndRefusesAClosedChannel) {
  folder.WriteFile("P.DAT", std::string(3 * DosFileSystem::kBulkReadBytes, 'x'));
  ASSERT_EQ(dos.OpenChannel(1, "P.DAT", ChannelMode::Binary, 512), 0);
  int pieces = 0;
  // Returning false ends the reading after the piece just given. That is no error, and the
  // position stands behind that piece.
  EXPECT_EQ(dos.ReadChannelInPieces(1, 3 * DosFileSystem::kBulkReadBytes, [&](const char*, std::size_t) {
    ++pieces;
    return false;
  }), 0);
  EXPECT_EQ(pieces, 1);
  EXPECT_EQ(dos.ChannelPosition(1), DosFileSystem::kBulkReadBytes + 1);
  dos.CloseChannel(1);
  // A closed channel is refused before the reader is called, so the count of pieces stays at 1.
  EXPECT_EQ(dos.ReadChannelInPieces(1, 10, [&](const char*, std::size_t) { return ++pieces, true; }),
            error::kBadFileNumber);
  EXPECT_EQ(pieces, 1);
}

TEST_F(DosChannelsTest, ACtrlZIsDataInBinaryMode) {
  folder.WriteFile("W.DAT", std::string("AB\x1a", 3));
  ASSERT_EQ(dos.OpenChannel(1, "W.DAT", ChannelMode::Binary, 512), 0);
  std::string bytes;
  EXPECT_EQ(dos.ReadBytes(1, 3, bytes), 0);
  EXPECT_EQ(bytes, std::string("AB\x1a", 3));
  dos.CloseChannel(1);
}

TEST_F(DosChannelsTest, WrongDirectionIsBadFileMode) {
  folder.WriteFile("A.TXT", "a\r\n");
  ASSERT_EQ(dos.OpenChannel(1, "A.TXT", ChannelMode::Input, 512), 0);
  ASSERT_EQ(dos.OpenChannel(2, "B.TXT", ChannelMode::Output, 512), 0);
  std::string line;
  EXPECT_EQ(dos.WriteLine(1, "x"), error::kBadFileMode);
  EXPECT_EQ(dos.ReadLine(2, line), error::kBadFileMode);
  // An output channel counts as being at its end, so a read loop started on it by mistake stops at
  // once.
  EXPECT_TRUE(dos.AtEnd(2));
  dos.CloseAllChannels();
}

TEST_F(DosChannelsTest, ChannelsThatAreNotOpen) {
  std::string text = "left";
  EXPECT_EQ(dos.ReadLine(3, text), error::kBadFileNumber);
  EXPECT_EQ(dos.ReadBytes(3, 1, text), error::kBadFileNumber);
  EXPECT_EQ(dos.WriteLine(3, "x"), error::kBadFileNumber);
  EXPECT_EQ(dos.SeekChannel(3, 1), error::kBadFileNumber);
  EXPECT_TRUE(dos.AtEnd(3));  // a read loop on a closed channel ends
  // An open channel starts at position 1, so 0 cannot be mistaken for a real place in a file.
  EXPECT_EQ(dos.ChannelPosition(3), 0);
  EXPECT_EQ(dos.ChannelLength(3), 0);
  EXPECT_EQ(dos.CloseChannel(99), error::kBadFileNumber);
}

TEST_F(DosChannelsTest, ReadOnlyFilesAreReadButNotWritten) {
  folder.WriteFile("MAP.CGA", "175\r\n");
  folder.MakeReadOnly("MAP.CGA");
  EXPECT_EQ(dos.OpenChannel(1, "MAP.CGA", ChannelMode::Output, 512), error::kPathFileAccessError);
  EXPECT_EQ(dos.OpenChannel(1, "MAP.CGA", ChannelMode::Append, 512), error::kPathFileAccessError);
  // Binary mode opens the file although it cannot be written; the refusal comes with the write
  // itself.
  ASSERT_EQ(dos.OpenChannel(1, "MAP.CGA", ChannelMode::Binary, 512), 0);
  std::string bytes;
  EXPECT_EQ(dos.ReadBytes(1, 3, bytes), 0);
  EXPECT_EQ(bytes, "175");
  EXPECT_EQ(dos.WriteText(1, "9"), error::kPathFileAccessError);
  dos.CloseChannel(1);
  EXPECT_EQ(folder.ReadFile("MAP.CGA"), "175\r\n");
}

TEST_F(DosChannelsTest, BuiltInProgramCannotBeReadButWritingMakesAFile) {
  dos.AddVirtualFile("READ.COM", 0x21);
  EXPECT_EQ(dos.OpenChannel(1, "READ.COM", ChannelMode::Input, 512), error::kPathFileAccessError);
  // Input on the built-in name is refused, but output creates a real file of that name in the
  // folder.
  ASSERT_EQ(dos.OpenChannel(1, "READ.COM", ChannelMode::Output, 512), 0);
  dos.CloseChannel(1);
  EXPECT_TRUE(folder.Exists("READ.COM"));
}

TEST_F(DosChannelsTest, HostIoErrorsBecomeDeviceErrors) {
  if (!std::filesystem::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc";
  // Linux lets a process open its own memory as a file, but nothing is mapped at address 0, so
  // reading or writing at the start fails with an I/O error. That gives a file that opens well and
  // then breaks.
  folder.Link("bad.dat", "/proc/self/mem");
  std::string text;
  ASSERT_EQ(dos.OpenChannel(1, "BAD.DAT", ChannelMode::Input, 512), 0);
  EXPECT_EQ(dos.ReadLine(1, text), error::kDeviceIoError);
  EXPECT_TRUE(dos.AtEnd(1));  // a loop reading to the end stops
  dos.CloseChannel(1);
  ASSERT_EQ(dos.OpenChannel(1, "BAD.DAT", ChannelMode::Binary, 512), 0);
  EXPECT_EQ(dos.ReadBytes(1, 4, text), error::kDeviceIoError);
  EXPECT_EQ(dos.WriteText(1, "x"), error::kDeviceIoError);
  dos.CloseChannel(1);
}

}  // namespace

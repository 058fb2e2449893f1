/*
 * Exercises DosFileSystem against real files in a temporary host folder that stands for the DOS
 * drive. Tests put files, folders and links there with host calls, then look at them through DOS
 * names by directory search, numbered handles, channels and HostPathOf. Searches, handles and
 * channels return 0 for success; the first two fail with dos_error numbers, channels with
 * channel_error numbers. A search keeps its state in a DosFind that FindFirst fills and FindNext
 * advances, while open files belong to the DosFileSystem until they are closed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "host/linux_file_system.h"
#include "pc/dos/dos_files.h"
#include "support/temp_folder.h"

namespace {

using TestFolder = testing_support::TempFolder;
using pc::DosFileSystem;
using pc::DosFind;

// Googletest builds a new fixture for each TEST_F, so no handle, channel or virtual file carries
// over between tests. The member order matters: dos is initialised from folder.path(), so folder
// must be declared first, and it is then also destroyed last.
class DosFilesTest : public ::testing::Test {
 protected:
  // Names found for a pattern, in the order the search gives them.
  std::vector<std::string> Found(const std::string& pattern, std::uint8_t mask = 0x27) {
    std::vector<std::string> names;
    DosFind search;
    // Any non-zero result ends the loop, so a pattern that is refused and one that matches nothing
    // both come back as an empty list.
    for (int result = dos.FindFirst(pattern, mask, search); result == 0; result = dos.FindNext(search)) {
      names.push_back(search.current.name);
    }
    return names;
  }
  // The whole file read through a handle; empty when it cannot be opened.
  std::string ReadThroughHandle(const std::string& name) {
    int handle = -1;
    // The marker tells a failed open apart from a file that opens but holds no bytes.
    if (dos.OpenHandle(name, 0, handle) != 0) return "<not opened>";
    std::string bytes;
    // Seven bytes is less than some test files hold, so the loop has to join pieces: the 19 bytes
    // of "read through a link" come as 7, 7 and 5. The next read succeeds with done at 0, which
    // ends the loop.
    char chunk[7];
    int done = 0;
    while (dos.ReadHandle(handle, chunk, int(sizeof chunk), done) == 0 && done > 0) bytes.append(chunk, std::size_t(done));
    dos.CloseHandle(handle);
    return bytes;
  }

  TestFolder folder;
  DosFileSystem dos{host::TheLinuxFileSystem(), folder.path().string()};
};

TEST_F(DosFilesTest, NamesMatchHostFilesWithoutRegardToCase) {
  folder.WriteFile("trip.log", "abc");
  folder.WriteFile("Cities.Dat", "x");
  EXPECT_EQ(Found("*.*"), (std::vector<std::string>{"CITIES.DAT", "TRIP.LOG"}));
  // The drive letter in either case, a leading backslash and no prefix at all lead to the same
  // root folder.
  for (const char* name : {"TRIP.LOG", "trip.LOG", "C:TRIP.LOG", "c:\\Trip.Log", "\\TRIP.LOG"}) {
    EXPECT_EQ(ReadThroughHandle(name), "abc") << name;
  }
  // The result carries the host's own spelling, since the host file system may hold TRIP.LOG and
  // trip.log as two files.
  EXPECT_EQ(dos.HostPathOf("TRIP.LOG"), folder.path().string() + "/trip.log");
}

TEST_F(DosFilesTest, LongHostNamesAreListedAndOpenedUnderTheirAlias) {
  folder.WriteFile("longfilename.txt", "long");
  folder.WriteFile("longfilenames.txt", "longer");
  folder.WriteFile("notes.inix", "not an INI file");
  // Both names shorten to the stem LONGFI, so the number alone tells them apart; longfilename.txt
  // sorts before longfilenames.txt and gets ~1.
  EXPECT_EQ(Found("*.TXT"), (std::vector<std::string>{"LONGFI~1.TXT", "LONGFI~2.TXT"}));
  EXPECT_EQ(ReadThroughHandle("LONGFI~2.TXT"), "longer");
  EXPECT_EQ(ReadThroughHandle("longfi~1.txt"), "long");
  // A four-letter extension is not cut to three to make an alias. If it were, notes.inix would
  // turn up here as an INI file.
  EXPECT_TRUE(Found("*.INI").empty());
  EXPECT_EQ(dos.HostPathOf("LONGFI~1.TXT"), folder.path().string() + "/longfilename.txt");
}

TEST_F(DosFilesTest, AttributeMaskDecidesWhatTheSearchShows) {
  folder.WriteFile("plain.txt", "12345");
  folder.WriteFile(".secret", "s");
  folder.WriteFile("ro.txt", "r");
  folder.MakeReadOnly("ro.txt");
  folder.MakeFolder("MAPS");
  // Read-only files are shown even with an empty mask; hidden files and folders need their own
  // bits, 0x02 and 0x10.
  EXPECT_EQ(Found("*.*", 0x00), (std::vector<std::string>{"PLAIN.TXT", "RO.TXT"}));
  // 0x27 has the hidden bit but not the folder bit, so SECRET~1 appears and MAPS does not. The
  // order is that of the host names: ".secret" sorts before "plain.txt", though SECRET~1 would
  // come last by DOS name.
  EXPECT_EQ(Found("*.*", 0x27), (std::vector<std::string>{"SECRET~1", "PLAIN.TXT", "RO.TXT"}));
  EXPECT_EQ(Found("*.*", 0x10), (std::vector<std::string>{"MAPS", "PLAIN.TXT", "RO.TXT"}));

  DosFind search;
  ASSERT_EQ(dos.FindFirst("PLAIN.TXT", 0x27, search), 0);
  EXPECT_EQ(search.current.attributes, pc::dos_attribute::kArchive);
  EXPECT_EQ(search.current.size, 5u);
  ASSERT_EQ(dos.FindFirst("RO.TXT", 0x27, search), 0);
  EXPECT_EQ(search.current.attributes, pc::dos_attribute::kArchive | pc::dos_attribute::kReadOnly);
  // The leading dot of the host name is what makes the file hidden. It can be searched for only by
  // its alias, as a DOS name cannot begin with a dot.
  ASSERT_EQ(dos.FindFirst("SECRET~1", 0x27, search), 0);
  EXPECT_TRUE(search.current.attributes & pc::dos_attribute::kHidden);
  ASSERT_EQ(dos.FindFirst("MAPS", 0x10, search), 0);
  EXPECT_EQ(search.current.attributes, pc::dos_attribute::kDirectory);
}

TEST_F(DosFilesTest, SearchFailuresGiveTheirDosErrors) {
  folder.WriteFile("A.INI", "");
  DosFind search;
  // A good folder without a match gives kFileNotFound. The four cases after it fail on the path
  // itself: a missing folder, a wildcard in the folder part, 79 characters, and no name at all.
  EXPECT_EQ(dos.FindFirst("*.LOG", 0x27, search), pc::dos_error::kFileNotFound);
  EXPECT_EQ(dos.FindFirst("NOWHERE\\*.*", 0x27, search), pc::dos_error::kPathNotFound);
  EXPECT_EQ(dos.FindFirst("*\\A.INI", 0x27, search), pc::dos_error::kPathNotFound);
  EXPECT_EQ(dos.FindFirst(std::string(79, 'A'), 0x27, search), pc::dos_error::kPathNotFound);
  EXPECT_EQ(dos.FindFirst("", 0x27, search), pc::dos_error::kPathNotFound);
  ASSERT_EQ(dos.FindFirst("*.INI", 0x27, search), 0);
  // Running out after a match has its own number, different from a first search that finds
  // nothing. Asking again gives the same answer, so a finished search stays finished.
  EXPECT_EQ(dos.FindNext(search), pc::dos_error::kNoMoreFiles);
  EXPECT_EQ(dos.FindNext(search), pc::dos_error::kNoMoreFiles);
}

TEST_F(DosFilesTest, SearchesInFoldersAndOpensThere) {
  folder.MakeFolder("Maps/Alps");
  folder.WriteFile("Maps/Alps/north.cga", "N");
  EXPECT_EQ(Found("MAPS\\ALPS\\*.CGA"), (std::vector<std::string>{"NORTH.CGA"}));
  EXPECT_EQ(ReadThroughHandle("C:\\MAPS\\ALPS\\NORTH.CGA"), "N");
  int handle = -1;
  // MAPS exists and lacks only the file, whereas ROADS below does not exist, so the two opens give
  // different errors.
  EXPECT_EQ(dos.OpenHandle("MAPS\\NORTH.CGA", 0, handle), pc::dos_error::kFileNotFound);
  EXPECT_EQ(dos.OpenHandle("ROADS\\NORTH.CGA", 0, handle), pc::dos_error::kPathNotFound);
}

TEST_F(DosFilesTest, NothingReachesAboveTheFolder) {
  folder.MakeFolder("inside");
  // The file really exists beside the drive folder, so a refusal below cannot come from a missing
  // target. The process number keeps test runs at the same time from sharing one name.
  std::string outside = folder.path().string() + "/../terrix-outside-" + std::to_string(::getpid()) + ".txt";
  // The temporary stream is destroyed at the end of the statement, which writes the text out and
  // closes the file before the names are tried.
  std::ofstream(outside) << "secret";
  std::string outsideName = std::filesystem::path(outside).filename().string();
  int handle = -1;
  // The second name enters an existing folder and then climbs two levels, so looking only at the
  // start of a path would not catch it.
  for (const std::string& name : {"..\\" + outsideName, "INSIDE\\..\\..\\" + outsideName, std::string("..")}) {
    EXPECT_EQ(dos.OpenHandle(name, 0, handle), pc::dos_error::kPathNotFound) << name;
    EXPECT_EQ(dos.CreateHandle(name, handle), pc::dos_error::kPathNotFound) << name;
    EXPECT_EQ(dos.OpenChannel(1, name, pc::ChannelMode::Output, 512), pc::channel_error::kBadFileName) << name;
    // An empty string is how HostPathOf says that a name has no host file.
    EXPECT_EQ(dos.HostPathOf(name), "") << name;
  }
  EXPECT_EQ(dos.OpenHandle(outside, 0, handle), pc::dos_error::kPathNotFound);  // a host path is no DOS name
  // The checks above are EXPECTs, which let the test go on after a failure, so this removal is
  // still reached. The error_code overload reports trouble there instead of throwing.
  std::error_code ignored;
  std::filesystem::remove(outside, ignored);
}

TEST_F(DosFilesTest, NamesOfNoneOrMoreThan78CharactersAreRefused) {
  std::string hostPath;
  std::string dosPath;
  // Seven folders of nine characters give 63, and ABCDEFGH.TXT adds 12 to make 75. The prefixes
  // below add three or four, for 78 and 79. The "." parts lengthen the name without changing the
  // file it leads to.
  for (int i = 0; i < 7; ++i) {
    hostPath += "ABCDEFGH/";
    dosPath += "ABCDEFGH\\";
  }
  folder.MakeFolder(hostPath);
  folder.WriteFile(hostPath + "ABCDEFGH.TXT", "deep");
  std::string name78 = "\\.\\" + dosPath + "ABCDEFGH.TXT";
  std::string name79 = ".\\.\\" + dosPath + "ABCDEFGH.TXT";  // the same file, one character longer
  ASSERT_EQ(name78.size(), 78u);
  ASSERT_EQ(name79.size(), 79u);
  EXPECT_EQ(ReadThroughHandle(name78), "deep");
  EXPECT_EQ(ReadThroughHandle(name79), "<not opened>");
  DosFind search;
  EXPECT_EQ(dos.FindFirst(name79, 0x27, search), pc::dos_error::kPathNotFound);
  EXPECT_EQ(dos.OpenChannel(1, name79, pc::ChannelMode::Input, 512), pc::channel_error::kBadFileName);
  EXPECT_EQ(dos.OpenChannel(1, "", pc::ChannelMode::Input, 512), pc::channel_error::kBadFileName);
  int handle = -1;
  EXPECT_EQ(dos.OpenHandle("", 0, handle), pc::dos_error::kPathNotFound);
}

TEST_F(DosFilesTest, BuiltInProgramIsSeenButAHostFileWins) {
  dos.AddVirtualFile("READ.COM", 0x20);
  DosFind search;
  ASSERT_EQ(dos.FindFirst("READ.COM", 0x27, search), 0);
  EXPECT_EQ(search.current.attributes, pc::dos_attribute::kArchive | pc::dos_attribute::kReadOnly);
  EXPECT_EQ(search.current.size, 0u);
  // The drive folder is still empty, so the built-in program alone makes this search succeed.
  EXPECT_EQ(dos.FindFirst("*.*", 0x27, search), 0);
  EXPECT_EQ(dos.FindFirst("SUB\\READ.COM", 0x27, search), pc::dos_error::kPathNotFound);
  int handle = -1;
  // The name is present but has no contents to open, hence access denied and not file not found.
  EXPECT_EQ(dos.OpenHandle("READ.COM", 0, handle), pc::dos_error::kAccessDenied);
  EXPECT_EQ(dos.HostPathOf("READ.COM"), "");

  folder.WriteFile("read.com", "MZ..");
  ASSERT_EQ(dos.FindFirst("READ.COM", 0x27, search), 0);
  EXPECT_EQ(search.current.size, 4u);
  // The host file replaces the built-in entry, so a search lists the name once and not twice.
  EXPECT_EQ(dos.FindNext(search), pc::dos_error::kNoMoreFiles);
  EXPECT_EQ(ReadThroughHandle("READ.COM"), "MZ..");
}

TEST_F(DosFilesTest, HandlesReadWriteAndSeek) {
  int handle = -1;
  ASSERT_EQ(dos.CreateHandle("new.dat", handle), 0);
  EXPECT_GE(handle, DosFileSystem::kFirstHandle);
  EXPECT_TRUE(folder.Exists("NEW.DAT"));  // created as given, in capitals
  int done = 0;
  ASSERT_EQ(dos.WriteHandle(handle, "HELLO WORLD", 11, done), 0);
  EXPECT_EQ(done, 11);
  std::int64_t position = -1;
  // Origin 2 counts from the end of the file: 11 - 5 = 6, the W of WORLD.
  ASSERT_EQ(dos.SeekHandle(handle, -5, 2, position), 0);
  EXPECT_EQ(position, 6);
  char bytes[8] = {};
  // Eight bytes are asked for and five remain; a short read is a success, and done tells how many
  // arrived. It also shows that a created handle can be read as well as written.
  ASSERT_EQ(dos.ReadHandle(handle, bytes, 8, done), 0);
  EXPECT_EQ(std::string(bytes, std::size_t(done)), "WORLD");
  ASSERT_EQ(dos.ReadHandle(handle, bytes, 8, done), 0);
  EXPECT_EQ(done, 0);  // the end of a file is no error
  // Origin 0 counts from the start. The empty write then cuts the file at position 5, leaving
  // HELLO.
  ASSERT_EQ(dos.SeekHandle(handle, 5, 0, position), 0);
  ASSERT_EQ(dos.WriteHandle(handle, "", 0, done), 0);  // a write of nothing sets the length
  EXPECT_EQ(dos.CloseHandle(handle), 0);
  EXPECT_EQ(folder.ReadFile("NEW.DAT"), "HELLO");
  EXPECT_EQ(dos.CloseHandle(handle), pc::dos_error::kInvalidHandle);
  EXPECT_EQ(dos.ReadHandle(handle, bytes, 1, done), pc::dos_error::kInvalidHandle);
}

TEST_F(DosFilesTest, CreatingAnExistingNameTruncatesThatFile) {
  folder.WriteFile("trip.log", "old contents");
  int handle = -1;
  ASSERT_EQ(dos.CreateHandle("TRIP.LOG", handle), 0);
  dos.CloseHandle(handle);
  EXPECT_EQ(folder.ReadFile("trip.log"), "");
  EXPECT_FALSE(folder.Exists("TRIP.LOG"));  // no second file beside the one the name matched
}

TEST_F(DosFilesTest, HandleRefusals) {
  folder.WriteFile("ro.txt", "r");
  folder.MakeReadOnly("ro.txt");
  folder.MakeFolder("MAPS");
  folder.WriteFile("A.TXT", "a");
  int handle = -1;
  // Access codes are 0 for reading, 1 for writing and 2 for both. A read-only file refuses both
  // codes that include writing, and cannot be truncated by a creation either.
  EXPECT_EQ(dos.OpenHandle("RO.TXT", 1, handle), pc::dos_error::kAccessDenied);
  EXPECT_EQ(dos.OpenHandle("RO.TXT", 2, handle), pc::dos_error::kAccessDenied);
  EXPECT_EQ(dos.CreateHandle("RO.TXT", handle), pc::dos_error::kAccessDenied);
  EXPECT_EQ(dos.OpenHandle("MAPS", 0, handle), pc::dos_error::kAccessDenied);
  EXPECT_EQ(dos.OpenHandle("A.TXT", 3, handle), pc::dos_error::kInvalidAccessCode);
  EXPECT_EQ(dos.OpenHandle("A*.TXT", 0, handle), pc::dos_error::kPathNotFound);
  // The byte 0x82 is accepted by NormalizeDosName, yet no new file is created under such a name.
  EXPECT_EQ(dos.CreateHandle("CAF\x82.TXT", handle), pc::dos_error::kPathNotFound);

  ASSERT_EQ(dos.OpenHandle("A.TXT", 0, handle), 0);
  int done = 0;
  EXPECT_EQ(dos.WriteHandle(handle, "x", 1, done), pc::dos_error::kAccessDenied);
  std::int64_t position = 0;
  // Origins run from 0 to 2, so 3 is refused, as is a position before the start of the file in the
  // next check.
  EXPECT_EQ(dos.SeekHandle(handle, 0, 3, position), pc::dos_error::kInvalidFunction);
  EXPECT_EQ(dos.SeekHandle(handle, -1, 0, position), pc::dos_error::kInvalidFunction);
  dos.CloseHandle(handle);
}

TEST_F(DosFilesTest, HandlesRunOutAndComeBack) {
  folder.WriteFile("A.TXT", "a");
  std::vector<int> handles;
  int handle = -1;
  // Opening one file again and again is allowed, and each open takes a handle of its own until all
  // kHandleCount are in use.
  for (int i = 0; i < DosFileSystem::kHandleCount; ++i) {
    ASSERT_EQ(dos.OpenHandle("A.TXT", 0, handle), 0);
    handles.push_back(handle);
  }
  EXPECT_EQ(dos.OpenHandle("A.TXT", 0, handle), pc::dos_error::kTooManyOpenFiles);
  // With all others still in use, this is the one free handle, so the next open must return it.
  ASSERT_EQ(dos.CloseHandle(handles[3]), 0);
  ASSERT_EQ(dos.OpenHandle("A.TXT", 0, handle), 0);
  EXPECT_EQ(handle, handles[3]);  // the lowest free handle, as DOS gives it
  dos.CloseAllHandles();
  EXPECT_EQ(dos.CloseHandle(handles[0]), pc::dos_error::kInvalidHandle);
}

TEST_F(DosFilesTest, HostReadErrorBecomesAnErrorNumber) {
  // Reading the process's own memory file at address 0 fails with EIO: a disk
  // that stops answering in the middle of the file.
  if (!std::filesystem::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc";
  // The link gives the memory file a name on the drive; opening follows it, and only the read
  // fails.
  folder.Link("bad.dat", "/proc/self/mem");
  int handle = -1;
  ASSERT_EQ(dos.OpenHandle("BAD.DAT", 0, handle), 0);
  char byte = 0;
  // Starting from -1 shows that a failed read sets the count to 0 itself.
  int done = -1;
  EXPECT_EQ(dos.ReadHandle(handle, &byte, 1, done), pc::dos_error::kReadFault);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(dos.CloseHandle(handle), 0);
}

TEST_F(DosFilesTest, ReadToEndHandsOnTheRestOfTheFileInBulkPieces) {
  constexpr std::size_t kPiece = DosFileSystem::kBulkReadBytes;
  struct Case {
    std::size_t size;
    int alreadyRead;  // bytes read through the handle before
  };
  // The sizes lie on both sides of one full piece. With {kPiece + 3, 3} exactly one piece is left
  // after the first read, and with {10, 10} nothing is left.
  const Case cases[] = {
      {0, 0}, {1, 0}, {kPiece - 1, 0}, {kPiece, 0}, {kPiece + 1, 0}, {2 * kPiece + 5, 0}, {kPiece + 3, 3}, {10, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " bytes, " + std::to_string(c.alreadyRead) + " read before");
    std::string file(c.size, ' ');
    // The pattern repeats only after 251 bytes (0, 131, 11, ...), so lost, doubled or shifted
    // bytes show up in the comparison.
    for (std::size_t k = 0; k < c.size; ++k) file[k] = char(k * 131 % 251);
    folder.WriteFile("bulk.dat", file);
    int handle = -1;
    ASSERT_EQ(dos.OpenHandle("BULK.DAT", 0, handle), 0);
    std::vector<char> before(std::size_t(c.alreadyRead) + 1);
    int done = 0;
    if (c.alreadyRead > 0) {
      ASSERT_EQ(dos.ReadHandle(handle, before.data(), c.alreadyRead, done), 0);
    }
    std::string got;
    std::vector<std::size_t> pieces;
    ASSERT_EQ(dos.ReadHandleToEnd(handle, [&](const char* bytes, std::size_t count) {
      got.append(bytes, count);
      pieces.push_back(count);
    }), 0);
    EXPECT_EQ(got, file.substr(std::size_t(c.alreadyRead)));
    // Pieces before the last must be full: 2 * kPiece + 5 bytes come as kPiece, kPiece and 5.
    // Writing k + 1 < size() avoids size() - 1, which would wrap round when there are no pieces.
    for (std::size_t k = 0; k + 1 < pieces.size(); ++k) EXPECT_EQ(pieces[k], kPiece) << k;
    // Together with the comparison above this means that nothing is handed on when no bytes
    // remain, not even an empty piece.
    if (!pieces.empty()) {
      EXPECT_GT(pieces.back(), 0u);
    }
    std::int64_t position = -1;
    // Moving by 0 from origin 1, the current position, reports the position without changing it.
    ASSERT_EQ(dos.SeekHandle(handle, 0, 1, position), 0);
    EXPECT_EQ(position, std::int64_t(c.size));  // the handle's position followed the reads
    EXPECT_EQ(dos.CloseHandle(handle), 0);
  }
}

TEST_F(DosFilesTest, ReadToEndGivesTheHandlesErrors) {
  int pieces = 0;
  const auto count = [&](const char*, std::size_t) { ++pieces; };
  // No handle has been opened yet, so even the first number is invalid.
  EXPECT_EQ(dos.ReadHandleToEnd(DosFileSystem::kFirstHandle, count), pc::dos_error::kInvalidHandle);
  int handle = -1;
  ASSERT_EQ(dos.CreateHandle("OUT.DAT", handle), 0);
  int done = 0;
  ASSERT_EQ(dos.WriteHandle(handle, "AB", 2, done), 0);
  ASSERT_EQ(dos.CloseHandle(handle), 0);
  ASSERT_EQ(dos.OpenHandle("OUT.DAT", 1, handle), 0);  // for writing only
  EXPECT_EQ(dos.ReadHandleToEnd(handle, count), pc::dos_error::kAccessDenied);
  EXPECT_EQ(dos.CloseHandle(handle), 0);
  if (std::filesystem::exists("/proc/self/mem")) {
    folder.Link("bad.dat", "/proc/self/mem");
    ASSERT_EQ(dos.OpenHandle("BAD.DAT", 0, handle), 0);
    EXPECT_EQ(dos.ReadHandleToEnd(handle, count), pc::dos_error::kReadFault);
    EXPECT_EQ(dos.CloseHandle(handle), 0);
  }
  // None of the failures may call the function, so a caller never gets bytes from a read that was
  // refused at the start.
  EXPECT_EQ(pieces, 0);
}

TEST_F(DosFilesTest, BrokenLinksAndPipesAreNotFiles) {
  folder.Link("gone.txt", folder.path().string() + "/never-there");
  // A plain open of a pipe for reading waits until something opens it for writing. The refusals
  // below therefore have to come without such an open, or the test would hang.
  ASSERT_EQ(::mkfifo((folder.path().string() + "/pipe.txt").c_str(), 0666), 0);
  EXPECT_TRUE(Found("*.TXT").empty());
  int handle = -1;
  EXPECT_EQ(dos.OpenHandle("PIPE.TXT", 0, handle), pc::dos_error::kFileNotFound);
  EXPECT_EQ(dos.OpenChannel(1, "PIPE.TXT", pc::ChannelMode::Input, 512), pc::channel_error::kFileNotFound);
}

// Links the user placed are read through, but a new file is never made
// through a link, over a name something already has, or outside the drive.
TEST_F(DosFilesTest, NewFilesAreMadeOnlyUnderFreeNamesWithinTheDrive) {
  // A second temporary folder plays the part of a place outside the drive.
  TestFolder elsewhere;
  elsewhere.WriteFile("there.txt", "read through a link");
  folder.Link("DANG.LOG", elsewhere.path().string() + "/NEW");  // dangling
  folder.Link("OUT", elsewhere.path().string());                // a folder outside the drive
  folder.Link("ROOT", "/");
  folder.MakeFolder("logs");
  folder.Link("IN", folder.path().string() + "/logs");          // a folder of the drive, through a link
  EXPECT_EQ(ReadThroughHandle("OUT\\THERE.TXT"), "read through a link");
  const std::string inTmp = "/tmp/TERRIXQZ.LOG";
  // If the file were already there, its presence later would prove nothing about the creations
  // below.
  ASSERT_FALSE(std::filesystem::exists(inTmp));

  struct Case {
    const char* name;
    // A dangling link takes its name although its target does not exist. OUT\X.LOG is not taken,
    // yet it may not be made, because its folder lies outside the drive.
    bool taken;
    std::string made;  // the host file a creation makes, empty when none may be made
    std::string refused;  // the host file it must not make
  };
  const Case cases[] = {
      {"DANG.LOG", true, "", elsewhere.path().string() + "/NEW"},
      {"OUT\\X.LOG", false, "", elsewhere.path().string() + "/X.LOG"},
      {"ROOT\\TMP\\TERRIXQZ.LOG", false, "", inTmp},
      {"IN\\X.LOG", false, folder.path().string() + "/logs/X.LOG", ""},
      {"FRESH.LOG", false, folder.path().string() + "/FRESH.LOG", ""},
  };
  // The same cases run through each way of making a file. The refusal differs because channels and
  // handles have separate error numbers.
  struct Way {
    const char* how;
    std::function<int(DosFileSystem&, const std::string&)> create;
    int refusal;
  };
  const Way ways[] = {
      {"output channel", [](DosFileSystem& d, const std::string& n) { return d.OpenChannel(1, n, pc::ChannelMode::Output, 512); },
       pc::channel_error::kPathFileAccessError},
      {"append channel", [](DosFileSystem& d, const std::string& n) { return d.OpenChannel(1, n, pc::ChannelMode::Append, 512); },
       pc::channel_error::kPathFileAccessError},
      {"binary channel", [](DosFileSystem& d, const std::string& n) { return d.OpenChannel(1, n, pc::ChannelMode::Binary, 512); },
       pc::channel_error::kPathFileAccessError},
      {"handle",
       [](DosFileSystem& d, const std::string& n) {
         int handle = -1;
         int result = d.CreateHandle(n, handle);
         // Closed at once, so that no handle stays open when the file is removed below.
         if (result == 0) d.CloseHandle(handle);
         return result;
       },
       pc::dos_error::kAccessDenied},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dos.NameTaken(c.name), c.taken) << c.name;
    for (const Way& way : ways) {
      int result = way.create(dos, c.name);
      // The three channel ways all use channel 1, so it has to be free again before the next one.
      dos.CloseAllChannels();
      if (c.made.empty()) {
        EXPECT_EQ(result, way.refusal) << c.name << " by " << way.how;
        EXPECT_FALSE(std::filesystem::exists(c.refused)) << c.name << " by " << way.how;
      } else {
        EXPECT_EQ(result, 0) << c.name << " by " << way.how;
        EXPECT_TRUE(std::filesystem::exists(c.made)) << c.name << " by " << way.how;
        // Without this the next way would open an existing file and no longer test a creation.
        std::filesystem::remove(c.made);
      }
    }
  }
  std::filesystem::remove(inTmp);  // only there should the test have failed
}

// Uses no fixture, because the root folder must be missing. Constructing the object still works;
// the failures come from the calls, and a failed channel open leaves channel 1 closed.
TEST(DosFileSystem, MissingRootFolderGivesFailuresOnly) {
  DosFileSystem dos(host::TheLinuxFileSystem(), "/nonexistent-terrix-folder/drive-c");
  DosFind search;
  EXPECT_EQ(dos.FindFirst("*.*", 0x27, search), pc::dos_error::kPathNotFound);
  int handle = -1;
  EXPECT_NE(dos.OpenHandle("A.TXT", 0, handle), 0);
  EXPECT_NE(dos.CreateHandle("A.TXT", handle), 0);
  EXPECT_NE(dos.OpenChannel(1, "A.TXT", pc::ChannelMode::Output, 512), 0);
  EXPECT_FALSE(dos.IsOpen(1));
}

}  // namespace

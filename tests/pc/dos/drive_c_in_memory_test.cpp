// Drive C: on a folder the test gives the PC: every DOS call reaches the host
// only through its file system, so a folder in memory serves as well as a
// disk, and host failures can be made to order.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "pc/dos/dos_codes.h"
#include "pc/dos/dos_files.h"
#include "pc/dos/dos_rename.h"
#include "pc/machine.h"
#include "support/memory_file_system.h"
#include "support/test_machine.h"

namespace {

using testing_support::MemoryFileSystem;

// Each test gets a fresh folder and a fresh DOS file system over it, so added files and forced
// failures never reach another test. The last argument makes locked.res the protected file.
class DriveCInMemoryTest : public ::testing::Test {
 protected:
  DriveCInMemoryTest() {
    files.AddFile("cities.dat", "BERLIN\r\n");
    files.AddFile("Trip Log.nmea", "$GPRMC\r\n");
    files.AddFolder("maps");
    files.AddFile("maps/Alps.cga", "175\r\n80\r\n");
    files.AddFile("locked.res", "1\r\n", true);
  }

  // Collects names until a call returns something other than 0. A failed first call and the plain
  // end of the matches both stop the loop, so an empty result does not tell them apart.
  std::vector<std::string> Found(const std::string& pattern, std::uint8_t mask = 0x27) {
    std::vector<std::string> names;
    pc::DosFind search;
    for (int result = dos.FindFirst(pattern, mask, search); result == 0; result = dos.FindNext(search)) {
      names.push_back(search.current.name);
    }
    return names;
  }

  // Uses channel 1 and frees it before returning, so it can be called repeatedly, but not while a
  // test holds that channel itself.
  std::string FirstLine(const std::string& name) {
    std::string line;
    if (dos.OpenChannel(1, name, pc::ChannelMode::Input, 512) != 0) return "(not opened)";
    dos.ReadLine(1, line);
    dos.CloseChannel(1);
    return line;
  }

  // Must stand before dos, which is built from it: members are constructed in the order declared.
  // The constructor's body fills the folder after dos exists, so dos has to look at the folder
  // when it is called, not when it is made.
  MemoryFileSystem files;
  pc::DosFileSystem dos{files, files.root()};
};

TEST_F(DriveCInMemoryTest, NamesAreFoundAndOpenedWithoutRegardToCase) {
  // In the order of the host names; folders only when the mask asks.
  EXPECT_EQ(Found("*.*"), (std::vector<std::string>{"TRIPLO~1", "CITIES.DAT", "LOCKED.RES"}));
  // 0x37 is 0x27 with the bit 0x10 added, and MAPS is the one entry this brings in. The order goes
  // by the bytes of the host names, so the capital T of "Trip Log.nmea" comes before the small c
  // of "cities.dat".
  EXPECT_EQ(Found("*.*", 0x37), (std::vector<std::string>{"TRIPLO~1", "CITIES.DAT", "LOCKED.RES", "MAPS"}));
  EXPECT_EQ(Found("MAPS\\*.CGA"), std::vector<std::string>{"ALPS.CGA"});
  const struct {
    const char* name;
    const char* line;
  } cases[] = {
      {"CITIES.DAT", "BERLIN"},
      {"cities.dat", "BERLIN"},
      {"CiTiEs.DaT", "BERLIN"},
      {"triplo~1", "$GPRMC"},
      {"maps\\ALPS.CGA", "175"},
      {"ALPS.CGA", "(not opened)"},  // not in the top folder
      {"MAPS", "(not opened)"},      // a folder
  };
  for (const auto& c : cases) EXPECT_EQ(FirstLine(c.name), c.line) << c.name;
}

TEST_F(DriveCInMemoryTest, WrittenFilesLandInTheGivenFolder) {
  ASSERT_EQ(dos.OpenChannel(2, "TRIP.LOG", pc::ChannelMode::Output, 512), 0);
  EXPECT_EQ(dos.WriteLine(2, "$GPGGA"), 0);
  EXPECT_EQ(dos.CloseChannel(2), 0);
  EXPECT_EQ(files.Bytes("TRIP.LOG"), "$GPGGA\r\n");
  // Appending adds to the end; a protected file is read but never written.
  ASSERT_EQ(dos.OpenChannel(2, "cities.dat", pc::ChannelMode::Append, 512), 0);
  EXPECT_EQ(dos.WriteLine(2, "PARIS"), 0);
  dos.CloseChannel(2);
  EXPECT_EQ(files.Bytes("cities.dat"), "BERLIN\r\nPARIS\r\n");
  // Output mode replaces a file's contents, so the refusal has to come before anything is emptied;
  // the bytes are compared for that reason.
  EXPECT_EQ(dos.OpenChannel(2, "LOCKED.RES", pc::ChannelMode::Output, 512), pc::channel_error::kPathFileAccessError);
  EXPECT_EQ(files.Bytes("locked.res"), "1\r\n");
}

TEST_F(DriveCInMemoryTest, ANewFileOnlyGoesUnderANameNothingHas) {
  files.AddOther("taken.gpx");  // a dangling link, say: no file DOS shows
  files.AddOther("TAKEN.KML");
  EXPECT_TRUE(Found("TAKEN.*").empty());
  EXPECT_TRUE(dos.NameTaken("TAKEN.GPX"));
  EXPECT_FALSE(dos.NameTaken("FRESH.GPX"));
  // No search lists this entry, yet it blocks the name: the check must cover what the host holds,
  // not just the files DOS shows.
  EXPECT_EQ(dos.OpenNewChannel(3, "TAKEN.KML", 512), pc::channel_error::kPathFileAccessError);
  EXPECT_EQ(dos.OpenNewChannel(3, "CITIES.DAT", 512), pc::channel_error::kPathFileAccessError);
  EXPECT_EQ(files.Bytes("cities.dat"), "BERLIN\r\n");
  // Channel 3 opens here after two refusals, so a failed open must not leave the channel in use.
  ASSERT_EQ(dos.OpenNewChannel(3, "FRESH.GPX", 512), 0);
  dos.CloseChannel(3);
  EXPECT_TRUE(files.Has("FRESH.GPX"));
}

TEST_F(DriveCInMemoryTest, HostFailuresBecomeTheLanguagesErrorNumbers) {
  const struct {
    int hostError;
    int channelError;
  } cases[] = {
      {ENOSPC, pc::channel_error::kDiskFull},
      {EDQUOT, pc::channel_error::kDiskFull},
      {EFBIG, pc::channel_error::kDiskFull},  // a file-size limit is a full disk, not a killed program
      {EIO, pc::channel_error::kDeviceIoError},
  };
  for (const auto& c : cases) {
    files.writeError = c.hostError;
    // The open succeeds with the write error already set, so the failure shows at WriteLine. The
    // close below frees channel 4 for the next case.
    ASSERT_EQ(dos.OpenChannel(4, "OUT.TXT", pc::ChannelMode::Output, 512), 0) << c.hostError;
    EXPECT_EQ(dos.WriteLine(4, "RECORD"), c.channelError) << c.hostError;
    dos.CloseChannel(4);
  }
}

TEST_F(DriveCInMemoryTest, AFolderThatCannotBeReadHasNoFiles) {
  files.folderReadError = EIO;
  EXPECT_EQ(dos.OpenChannel(1, "CITIES.DAT", pc::ChannelMode::Input, 512), pc::channel_error::kPathNotFound);
  // Creating a file is refused too, and nothing may appear on the host.
  EXPECT_EQ(dos.OpenChannel(1, "NEW.TXT", pc::ChannelMode::Output, 512), pc::channel_error::kPathNotFound);
  EXPECT_FALSE(files.Has("NEW.TXT"));
  pc::DosFind search;
  EXPECT_EQ(dos.FindFirst("*.*", 0x27, search), pc::dos_error::kPathNotFound);
}

TEST_F(DriveCInMemoryTest, AnUnchangedFolderIsReadOnceAndAChangeIsSeen) {
  for (int call = 0; call < 10; ++call) FirstLine("CITIES.DAT");
  EXPECT_EQ(files.foldersRead, 1);
  files.AddFile("later.dat", "NEW\r\n");
  EXPECT_EQ(FirstLine("LATER.DAT"), "NEW");
  EXPECT_EQ(files.foldersRead, 2);
}

TEST_F(DriveCInMemoryTest, ReplacingAFileRenamesItInTheGivenFolder) {
  files.AddFile("trip.$$$", "NEW\r\n");
  EXPECT_EQ(pc::ReplaceDosFile(dos, "TRIP.$$$", "CITIES.DAT"), 0);
  EXPECT_FALSE(files.Has("trip.$$$"));
  EXPECT_EQ(FirstLine("CITIES.DAT"), "NEW");
  EXPECT_EQ(pc::ReplaceDosFile(dos, "GONE.$$$", "CITIES.DAT"), pc::dos_error::kFileNotFound);
}

TEST(MachineOnAGivenFolder, TheMachinesDriveCIsThatFolder) {
  MemoryFileSystem files("/drive");
  files.AddFile("terrix.ini", "COM2\r\n");
  testing_support::TestClock clock;
  testing_support::TestFrontend frontend;
  // The machine is handed the clock, the frontend and the files, so they are declared first and
  // outlive it.
  pc::Machine machine(clock, frontend, files, files.root());
  pc::DosFileSystem& dos = machine.dos();
  std::string line;
  ASSERT_EQ(dos.OpenChannel(1, "TERRIX.INI", pc::ChannelMode::Input, 512), 0);
  dos.ReadLine(1, line);
  dos.CloseChannel(1);
  EXPECT_EQ(line, "COM2");
}

}  // namespace

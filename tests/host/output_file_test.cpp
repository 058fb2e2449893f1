/*
 * Runs host::OutputFile against real files, mostly in a temporary folder that the test makes for
 * itself. A write goes from Open on the target through stream() to Commit, which puts the contents
 * in place; WriteOutputFile takes the whole contents in one call, and CommitTogether finishes two
 * opened files as a pair. After each outcome the tests look at the target's contents, kind or
 * permissions, and count the folder's entries to catch a temporary copy left behind.
 */
#include "host/output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>

#include "support/temp_folder.h"

namespace {

using testing_support::TempFolder;

// Counts the entries directly in the folder, whatever their kind: subfolders, links and device
// nodes count as one each, and what lies inside a subfolder is not counted. A temporary copy left
// beside the target therefore raises the number by one.
size_t FilesIn(const TempFolder& folder) {
  size_t count = 0;
  for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(folder.path())) ++count;
  return count;
}

TEST(OutputFileTest, ReplacesTheFileOnlyWhenComplete) {
  TempFolder folder("output-file");
  folder.WriteFile("out.txt", "old");
  host::OutputFile file;
  ASSERT_TRUE(file.Open(folder.Path("out.txt")));
  std::fputs("new contents", file.stream());
  EXPECT_EQ(folder.ReadFile("out.txt"), "old");  // not yet in place
  ASSERT_TRUE(file.Commit()) << file.error();
  EXPECT_EQ(folder.ReadFile("out.txt"), "new contents");
  // Only out.txt itself may remain; a second entry would be a temporary copy that Commit did not
  // move or remove.
  EXPECT_EQ(FilesIn(folder), 1u);
}

TEST(OutputFileTest, AnAbandonedWriteLeavesTheOldFileAndNoTemporaryCopy) {
  TempFolder folder("output-file");
  folder.WriteFile("out.txt", "old");
  {
    // The inner block ends the object's life without a Commit, so its destructor has run before
    // the folder is examined below.
    host::OutputFile file;
    ASSERT_TRUE(file.Open(folder.Path("out.txt")));
    std::fputs("half", file.stream());
  }
  EXPECT_EQ(folder.ReadFile("out.txt"), "old");
  EXPECT_EQ(FilesIn(folder), 1u);
}

TEST(OutputFileTest, AFolderUnderTheNameIsRefusedBeforeAnythingIsWritten) {
  TempFolder folder("output-file");
  folder.MakeFolder("out.txt");
  host::OutputFile file;
  EXPECT_FALSE(file.Open(folder.Path("out.txt")));
  EXPECT_NE(file.error().find("out.txt: a folder, not replaced"), std::string::npos) << file.error();
  // The one entry is the folder out.txt itself, so the refused Open has created nothing beside it.
  EXPECT_EQ(FilesIn(folder), 1u);
}

// Two files that belong together: both in place, or, when the second cannot
// take its place (a folder made there meanwhile), the first as it was before,
// whether something stood under its name or not.
TEST(OutputFileTest, TwoFilesCommittedTogetherTakeTheirPlacesBothOrNeither) {
  for (bool firstExisted : {true, false}) {
    SCOPED_TRACE(firstExisted ? "first replaces a file" : "first is new");
    TempFolder folder("output-file");
    if (firstExisted) folder.WriteFile("map.cga", "old map");
    host::OutputFile first, second;
    ASSERT_TRUE(first.Open(folder.Path("map.cga")));
    ASSERT_TRUE(second.Open(folder.Path("map.res")));
    std::fputs("new map", first.stream());
    std::fputs("new calibration", second.stream());
    // This has to come after both Opens, because Open already refuses a name that a folder holds.
    // Made here, the obstacle is met only when the second file is to take its place, which is the
    // case where the first must be undone.
    folder.MakeFolder("map.res");
    EXPECT_FALSE(host::CommitTogether(first, second));
    EXPECT_NE(second.error().find("map.res: cannot put the file in place"), std::string::npos) << second.error();
    EXPECT_EQ(folder.Exists("map.cga"), firstExisted);
    if (firstExisted) {
      EXPECT_EQ(folder.ReadFile("map.cga"), "old map");
    }
    // The folder map.res counts as one entry, and the old map.cga, where there was one, as the
    // other.
    EXPECT_EQ(FilesIn(folder), firstExisted ? 2u : 1u) << "no temporary copy is left";

    // With the obstacle gone, a fresh pair on the same names must succeed, which also shows that
    // the failed attempt left nothing that blocks a later one.
    std::filesystem::remove(folder.Path("map.res"));
    host::OutputFile again, beside;
    ASSERT_TRUE(again.Open(folder.Path("map.cga")));
    ASSERT_TRUE(beside.Open(folder.Path("map.res")));
    std::fputs("new map", again.stream());
    std::fputs("new calibration", beside.stream());
    ASSERT_TRUE(host::CommitTogether(again, beside)) << again.error() << beside.error();
    EXPECT_EQ(folder.ReadFile("map.cga"), "new map");
    EXPECT_EQ(folder.ReadFile("map.res"), "new calibration");
    EXPECT_EQ(FilesIn(folder), 2u);
  }
}

TEST(OutputFileTest, AFolderThatIsNotThereIsReported) {
  std::string error;
  EXPECT_FALSE(host::WriteOutputFile("/nonexistent-folder/x.png", "x", error));
  EXPECT_NE(error.find("/nonexistent-folder/x.png"), std::string::npos) << error;
}

TEST(OutputFileTest, AWriteThatFailsIsAFailureAndLeavesNothing) {
  // A descriptor that refuses the data at the end, as a full disk does.
  TempFolder folder("output-file");
  host::OutputFile file;
  ASSERT_TRUE(file.Open(folder.Path("out.txt")));
  std::fputs("data", file.stream());
  ::close(::fileno(file.stream()));
  // The descriptor under the stream is already closed, so the data cannot be written out any more,
  // and Commit has to report that rather than put an incomplete file in place.
  EXPECT_FALSE(file.Commit());
  EXPECT_NE(file.error().find("write failed"), std::string::npos) << file.error();
  EXPECT_FALSE(std::filesystem::exists(folder.Path("out.txt")));
  EXPECT_EQ(FilesIn(folder), 0u);
}

TEST(OutputFileTest, TheFileGetsTheUsualPermissions) {
  TempFolder folder("output-file");
  std::string error;
  // Fixes the umask so that the expected mode does not depend on the environment the test runs in:
  // 0666 without the bits of 022 is 0644.
  mode_t mask = ::umask(022);
  ASSERT_TRUE(host::WriteOutputFile(folder.Path("out.txt"), "x", error)) << error;
  ::umask(mask);
  struct stat info{};
  ASSERT_EQ(::stat(folder.Path("out.txt").c_str(), &info), 0);
  // The mask 0777 drops the file type bits that st_mode also holds.
  EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST(OutputFileTest, AReplacedFileKeepsItsPermissions) {
  TempFolder folder("output-file");
  folder.WriteFile("out.txt", "old");
  ::chmod(folder.Path("out.txt").c_str(), 0600);
  // 0600 differs from the 0644 a new file gets under a umask of 022, so a mode carried over from
  // the old file can be told from a fresh one.
  std::string error;
  ASSERT_TRUE(host::WriteOutputFile(folder.Path("out.txt"), "new", error)) << error;
  struct stat info{};
  ASSERT_EQ(::stat(folder.Path("out.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// Renaming over a link would remove the link: the file it names is replaced
// instead, and a link to nothing is left alone.
TEST(OutputFileTest, ALinkIsFollowedAndKept) {
  TempFolder folder("output-file");
  std::filesystem::create_directory(folder.path() / "real");
  folder.WriteFile("real/out.txt", "old");
  // The link targets are relative and are resolved from the folder that holds the link, so they
  // work wherever the temporary folder lies.
  std::filesystem::create_symlink("real/out.txt", folder.path() / "link.txt");
  std::filesystem::create_symlink("real/missing.txt", folder.path() / "dangling.txt");
  std::string error;
  ASSERT_TRUE(host::WriteOutputFile(folder.Path("link.txt"), "new", error)) << error;
  EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "link.txt"));
  EXPECT_EQ(folder.ReadFile("real/out.txt"), "new");

  EXPECT_FALSE(host::WriteOutputFile(folder.Path("dangling.txt"), "new", error));
  EXPECT_NE(error.find("dangling.txt: a link to nothing"), std::string::npos) << error;
  EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "dangling.txt"));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "real/missing.txt"));
  // The three entries are real, link.txt and dangling.txt.
  EXPECT_EQ(FilesIn(folder), 3u);
}

// Renaming over a device would replace the node: a device is written
// directly, and a failed write to it removes nothing. The nodes are the
// test's own copies where it may make them.
TEST(OutputFileTest, ADeviceIsWrittenDirectlyAndNeverReplaced) {
  TempFolder folder("output-file");
  // Making a device node usually needs privileges. Where mknod fails, the path of the system's own
  // device is returned instead, and the test runs on that. Major number 1 with minor 3 is the null
  // device on Linux, and with minor 7 the full one.
  auto device = [&folder](const char* name, const char* system, unsigned minor) {
    const std::string own = folder.Path(name);
    return ::mknod(own.c_str(), S_IFCHR | 0666, ::makedev(1, minor)) == 0 ? own : std::string(system);
  };
  const std::string null = device("null", "/dev/null", 3);
  const std::string full = device("full", "/dev/full", 7);
  if (!std::filesystem::is_character_file(full)) GTEST_SKIP() << "no /dev/full";
  std::string error;
  EXPECT_TRUE(host::WriteOutputFile(null, "bytes", error)) << error;
  EXPECT_TRUE(std::filesystem::is_character_file(null));
  // The full device refuses written data with "No space left on device", which gives a real write
  // error without filling a disk.
  EXPECT_FALSE(host::WriteOutputFile(full, "bytes", error));
  EXPECT_NE(error.find(full + ": write failed: No space left on device"), std::string::npos) << error;
  EXPECT_TRUE(std::filesystem::is_character_file(full));
  // The count makes sense only if the nodes were made in the folder; with the system's devices the
  // folder is not where the writes went.
  if (null != "/dev/null") {
    EXPECT_EQ(FilesIn(folder), 2u);  // no temporary copies beside them
  }
}

}  // namespace

#include "host/output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/temp_folder.h"

namespace {

using testing_support::TempFolder;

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
  EXPECT_EQ(FilesIn(folder), 1u);
}

TEST(OutputFileTest, AnAbandonedWriteLeavesTheOldFileAndNoTemporaryCopy) {
  TempFolder folder("output-file");
  folder.WriteFile("out.txt", "old");
  {
    host::OutputFile file;
    ASSERT_TRUE(file.Open(folder.Path("out.txt")));
    std::fputs("half", file.stream());
  }
  EXPECT_EQ(folder.ReadFile("out.txt"), "old");
  EXPECT_EQ(FilesIn(folder), 1u);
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
  EXPECT_FALSE(file.Commit());
  EXPECT_NE(file.error().find("write failed"), std::string::npos) << file.error();
  EXPECT_FALSE(std::filesystem::exists(folder.Path("out.txt")));
  EXPECT_EQ(FilesIn(folder), 0u);
}

TEST(OutputFileTest, TheFileGetsTheUsualPermissions) {
  TempFolder folder("output-file");
  std::string error;
  mode_t mask = ::umask(022);
  ASSERT_TRUE(host::WriteOutputFile(folder.Path("out.txt"), "x", error)) << error;
  ::umask(mask);
  struct stat info{};
  ASSERT_EQ(::stat(folder.Path("out.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
}

}  // namespace

// A killed run's temporary copy is removed by the next run that writes the
// same output, and nothing else is: not a file without our mark, not a copy
// a living run still writes, not another output's, not a link.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/output_file.h"
#include "support/temp_folder.h"

namespace {

using testing_support::TempFolder;

constexpr char kMark[] = "user.terrix.temporary";

bool Mark(const std::string& path) { return ::setxattr(path.c_str(), kMark, "1", 1, 0) == 0; }

TEST(LeftoverTemporaries, OnlyACopyOfOursThatNoRunHoldsIsRemoved) {
  TempFolder folder("leftovers");
  folder.WriteFile("OUT.LOG", "old");
  folder.WriteFile("OUT.LOG.tmp-AbC123", "killed run");
  if (!Mark(folder.Path("OUT.LOG.tmp-AbC123"))) GTEST_SKIP() << "no extended attributes in " << folder.path();
  const struct {
    const char* name;
    bool marked;
  } kept[] = {
      {"OUT.LOG.tmp-XyZ789", false},    // the user's own, whatever its name
      {"OTHER.LOG.tmp-AbC123", true},   // another output's
      {"OUT.LOG.tmp-toolong7", true},   // no name mkstemp gives
      {"OUT.LOG.tmp-Held12", true},     // a living run's, locked below
  };
  for (const auto& k : kept) {
    folder.WriteFile(k.name, "keep");
    if (k.marked) {
      ASSERT_TRUE(Mark(folder.Path(k.name)));
    }
  }
  const int held = ::open(folder.Path("OUT.LOG.tmp-Held12").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  std::filesystem::create_symlink(folder.Path("OTHER.LOG.tmp-AbC123"), folder.path() / "OUT.LOG.tmp-Link12");

  host::OutputFile file;
  ASSERT_TRUE(file.Open(folder.Path("OUT.LOG"))) << file.error();
  EXPECT_FALSE(folder.Exists("OUT.LOG.tmp-AbC123"));
  for (const auto& k : kept) EXPECT_EQ(folder.ReadFile(k.name), "keep") << k.name;
  EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "OUT.LOG.tmp-Link12"));
  ::close(held);

  // The copy being written is ours and locked: a second writer leaves it.
  host::OutputFile second;
  ASSERT_TRUE(second.Open(folder.Path("OUT.LOG"))) << second.error();
  std::fputs("new", file.stream());
  ASSERT_TRUE(file.Commit()) << file.error();
  EXPECT_EQ(folder.ReadFile("OUT.LOG"), "new");
  // In place, the output bears no mark of its temporary past.
  char value[2];
  EXPECT_LT(::getxattr(folder.Path("OUT.LOG").c_str(), kMark, value, sizeof value), 0);
}

}  // namespace

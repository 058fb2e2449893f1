// The folder a run starts in (--demo, --user-folder) and the installed parts
// found from the program's own folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/installed_parts.h"
#include "host/start_folder.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one test, or unsets it (nullptr).
class EnvironmentSetting {
 public:
  EnvironmentSetting(const char* name, const char* value) : name_(name) {
    // The old value is copied before the change because setenv may invalidate the pointer getenv
    // returned. had_ keeps a variable that was unset apart from one that was set but empty, so
    // that each is restored as it was.
    if (const char* old = ::getenv(name)) old_ = old;
    had_ = ::getenv(name) != nullptr;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  // Two settings of one variable in the same scope undo in reverse order, so the first one made
  // puts back the value from before the test.
  ~EnvironmentSetting() { had_ ? ::setenv(name_, old_.c_str(), 1) : ::unsetenv(name_); }

 private:
  // Just the pointer is kept, so the name has to outlive this object; the tests pass string
  // literals.
  const char* name_;
  std::string old_;
  bool had_ = false;
};

// The tail is what remains once the program name and the folder options are taken out, joined by
// single blanks. With both options given, as in the fourth case, the user folder is chosen and
// neither word reaches the tail.
TEST(StartArguments, TheFolderOptionsAreWholeArgumentsLeftOutOfTheCommandTail) {
  const struct {
    std::vector<const char*> arguments;
    host::StartFolder folder;
    const char* tail;
  } cases[] = {
      {{"terrix", "/N", "/P"}, host::StartFolder::kCurrent, "/N /P"},
      {{"terrix", "--demo", "/N"}, host::StartFolder::kDemo, "/N"},
      {{"terrix", "/L", "--user-folder"}, host::StartFolder::kUser, "/L"},
      {{"terrix", "--demo", "--user-folder"}, host::StartFolder::kUser, ""},
      // Only whole arguments: a DOS tail that happens to hold the word stays one.
      {{"terrix", "x--demo", "--demo=1"}, host::StartFolder::kCurrent, "x--demo --demo=1"},
  };
  for (const auto& c : cases) {
    // Built to have the argument type of main. The pointers lead to string literals, so nothing
    // may write through them, and no null pointer closes the list: the count alone bounds it.
    std::vector<char*> argv;
    for (const char* argument : c.arguments) argv.push_back(const_cast<char*>(argument));
    const host::StartArguments read = host::ReadStartArguments(int(argv.size()), argv.data());
    EXPECT_EQ(read.folder, c.folder) << c.tail;
    EXPECT_EQ(read.commandTail, c.tail);
  }
}

TEST(UserDataFolder, FollowsTheXdgBaseDirectories) {
  const struct {
    const char* dataHome;
    const char* home;
    const char* folder;
  } cases[] = {
      {"/data", "/home/u", "/data/terrix"},
      {nullptr, "/home/u", "/home/u/.local/share/terrix"},
      {"", "/home/u", "/home/u/.local/share/terrix"},
      // A relative XDG_DATA_HOME is to be ignored.
      {"relative", "/home/u", "/home/u/.local/share/terrix"},
      {nullptr, nullptr, ""},
  };
  for (const auto& c : cases) {
    // Both settings end with the loop body, so a case does not inherit the values of the one
    // before.
    EnvironmentSetting data("XDG_DATA_HOME", c.dataHome);
    EnvironmentSetting home("HOME", c.home);
    EXPECT_EQ(host::UserDataFolder(), c.folder) << (c.dataHome ? c.dataHome : "(unset)");
  }
}

TEST(CopyMissingFiles, CopiesOnlyWhatIsMissingAndNeverOverwrites) {
  testing_support::TempFolder temp{"terrix-demo-copy"};
  fs::create_directories(temp.Path("demo/MAPS"));
  temp.WriteFile("demo/BALTIC.INI", "1A\n");
  temp.WriteFile("demo/WORLD.DAT", "coast");
  temp.WriteFile("demo/MAPS/A.CGA", "map");
  // Neither this folder nor its parents exist yet; the first copy has to make them, MAPS included.
  const std::string target = temp.Path("user/terrix/demo");
  std::string error;
  ASSERT_TRUE(host::CopyMissingFiles(temp.Path("demo"), target, error)) << error;
  EXPECT_EQ(temp.ReadFile("user/terrix/demo/BALTIC.INI"), "1A\n");
  EXPECT_EQ(temp.ReadFile("user/terrix/demo/MAPS/A.CGA"), "map");

  // One file is changed and another removed before the second copy, so a single call shows both
  // that it keeps and that it restores.
  temp.WriteFile("user/terrix/demo/BALTIC.INI", "MY OWN\n");
  fs::remove(temp.Path("user/terrix/demo/WORLD.DAT"));
  ASSERT_TRUE(host::CopyMissingFiles(temp.Path("demo"), target, error)) << error;
  EXPECT_EQ(temp.ReadFile("user/terrix/demo/BALTIC.INI"), "MY OWN\n") << "a changed file is kept";
  EXPECT_EQ(temp.ReadFile("user/terrix/demo/WORLD.DAT"), "coast") << "a missing one comes back";

  // A link the user put in a file's place is left alone, even a dangling one.
  fs::remove(temp.Path("user/terrix/demo/WORLD.DAT"));
  // A check that follows links, such as fs::exists, reports a dangling link as missing. The copy
  // must look at the link itself, or it would write WORLD.DAT where the link leads.
  fs::create_symlink("nowhere", temp.Path("user/terrix/demo/WORLD.DAT"));
  ASSERT_TRUE(host::CopyMissingFiles(temp.Path("demo"), target, error)) << error;
  EXPECT_TRUE(fs::is_symlink(temp.Path("user/terrix/demo/WORLD.DAT")));

  // A missing source is a failure, and the message has to name it.
  EXPECT_FALSE(host::CopyMissingFiles(temp.Path("nosuch"), target, error));
  EXPECT_NE(error.find("nosuch"), std::string::npos) << error;
}

TEST(PrepareStartFolder, TheUserFolderIsMadeOnFirstStart) {
  testing_support::TempFolder temp{"terrix-user-folder"};
  // The temporary string lasts only for this statement, which is enough because setenv copies the
  // value.
  EnvironmentSetting data("XDG_DATA_HOME", temp.Path("data").c_str());
  std::string folder;
  std::string error;
  ASSERT_TRUE(host::PrepareStartFolder(host::StartFolder::kUser, folder, error)) << error;
  EXPECT_EQ(folder, temp.Path("data/terrix"));
  EXPECT_TRUE(fs::is_directory(folder));
  ASSERT_TRUE(host::PrepareStartFolder(host::StartFolder::kCurrent, folder, error));
  EXPECT_EQ(folder, ".");
  // Hides the setting above until the end of the test. With HOME gone as well, no user folder can
  // be worked out, and the error has to mention HOME.
  EnvironmentSetting noData("XDG_DATA_HOME", nullptr);
  EnvironmentSetting noHome("HOME", nullptr);
  EXPECT_FALSE(host::PrepareStartFolder(host::StartFolder::kUser, folder, error));
  EXPECT_NE(error.find("HOME"), std::string::npos) << error;
}

TEST(InstalledParts, TheInstalledPlaceFirstThenBesideTheProgram) {
  testing_support::TempFolder temp{"terrix-installed"};
  fs::create_directories(temp.Path("usr/bin"));
  fs::create_directories(temp.Path("usr/libexec/terrix"));
  fs::create_directories(temp.Path("usr/share/doc/terrix"));
  temp.WriteFile("usr/libexec/terrix/terrix-window.so", "");
  // A decoy with the right name beside the program: finding the libexec file instead proves that
  // the installed place is searched first.
  temp.WriteFile("usr/bin/terrix-window.so", "another package's");
  temp.WriteFile("usr/bin/README.md", "");
  // Stands for the program's own folder. The installed places are reached from it, here
  // ../libexec/terrix and ../share/doc/terrix.
  const std::string bin = temp.Path("usr/bin");
  using host::InstalledPart;
  EXPECT_EQ(host::FindInstalledPart(InstalledPart::kPrivateProgram, "terrix-window.so", bin),
            temp.Path("usr/libexec/terrix/terrix-window.so"));
  EXPECT_EQ(host::FindInstalledPart(InstalledPart::kDocument, "README.md", bin), temp.Path("usr/bin/README.md"))
      << "a build folder has its parts beside the program";
  // The same search now gives another answer: once the installed copy exists, it wins over the one
  // in usr/bin.
  temp.WriteFile("usr/share/doc/terrix/README.md", "");
  EXPECT_EQ(host::FindInstalledPart(InstalledPart::kDocument, "README.md", bin),
            temp.Path("usr/share/doc/terrix/README.md"));
  // The search also runs the other way: from libexec/terrix, a program is looked for two levels up
  // in usr/bin. Until the file is written there, the result is empty.
  EXPECT_EQ(host::FindInstalledPart(InstalledPart::kProgram, "terrix-tool", temp.Path("usr/libexec/terrix")), "");
  temp.WriteFile("usr/bin/terrix-tool", "");
  EXPECT_EQ(host::FindInstalledPart(InstalledPart::kProgram, "terrix-tool", temp.Path("usr/libexec/terrix")),
            temp.Path("usr/bin/terrix-tool"));
  EXPECT_EQ(host::FindInstalledPart(InstalledPart::kData, "demo", ""), "");
}

}  // namespace

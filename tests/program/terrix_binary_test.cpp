// The terrix executable as a script or a CI job starts it: settings from the
// environment, switches from the command line, results in files and on stdout.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/screen/png_image.h"
#include "state/maker.h"
#include "support/refusing_folder.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace {

class TerrixBinary : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return folder.Path(name); }
  void WriteFile(const std::string& name, const std::string& text) const { folder.WriteFile(name, text); }
  std::string ReadFile(const std::string& name) const { return folder.ReadFile(name); }

  // Runs terrix in the folder with these keys, extra environment and arguments;
  // returns its exit status.
  int Run(const std::string& keys, const std::string& arguments, const std::string& environment = "") {
    WriteFile("keys.txt", keys);
    std::string command = "cd '" + folder.path().string() + "' && " + Terrix(arguments, environment) +
                          " >stdout.txt 2>stderr.txt";
    return testing_support::ExitCodeOf(command);
  }

  // The same with no file allowed to grow beyond 0 bytes (ulimit -f 0), as on
  // a full disk. The shell either leaves the size signal to TERRIX (killed,
  // as it was before TERRIX ignored the signal itself) or ignores it; either
  // way each write now fails with EFBIG. Standard output is dropped; standard
  // error reaches stderr.txt through a pipe, which the limit does not bind.
  int RunWithoutSpace(const std::string& keys, bool killed) {
    WriteFile("keys.txt", keys);
    std::string command = "cd '" + folder.path().string() + "' && { (ulimit -f 0; " +
                          (killed ? "" : "trap '' XFSZ; ") + "exec " + Terrix("/N", "") +
                          ") 2>&1 >/dev/null; echo $? >status.txt; } | cat >stderr.txt";
    // The shell's own status says nothing: terrix's is in status.txt.
    if (std::system(command.c_str()) == -1) return -1;
    return std::stoi("0" + ReadFile("status.txt"));
  }

  std::string Terrix(const std::string& arguments, const std::string& environment) const {
    return std::string("env -u DISPLAY -u WAYLAND_DISPLAY") +
           " TERRIX_VIDEO=headless TERRIX_CLOCK=virtual TERRIX_KEYS=keys.txt" +
           " TERRIX_SCREENSHOT=screen.png TERRIX_SCREENTEXT=screen.txt TERRIX_TRACE=trace.txt " + environment +
           " '" + TERRIX_BINARY + "' " + arguments;
  }

  // Names in the folder other than the given ones: temporary copies left behind.
  std::vector<std::string> OtherFiles(const std::vector<std::string>& known) const {
    std::vector<std::string> others;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
      const std::string name = entry.path().filename().string();
      if (std::find(known.begin(), known.end(), name) == known.end()) others.push_back(name);
    }
    return others;
  }

  testing_support::TempFolder folder{"terrix-bin"};
};

TEST_F(TerrixBinary, ExitPrintsTheClosingLineAndWritesTheRunsFiles) {
  EXPECT_EQ(Run("6", "/N"), 0);
  EXPECT_EQ(ReadFile("stdout.txt"), "Thank you for using TERRIX...\n");
  std::string text = ReadFile("screen.txt");
  EXPECT_EQ(text.substr(0, text.find('\n')), "Thank you for using TERRIX...");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 25);
  std::vector<std::uint8_t> pixels;
  int width = 0, height = 0;
  ASSERT_TRUE(host::ReadPng(Path("screen.png"), pixels, width, height));
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 200);
  std::string trace = ReadFile("trace.txt");
  EXPECT_NE(trace.find(" key 6\n"), std::string::npos);
  EXPECT_NE(trace.find(" text 1 1 Thank you for using TERRIX...\n"), std::string::npos);
}

TEST_F(TerrixBinary, RunWhoseKeysAreUsedUpEndsWithItsOwnStatus) {
  EXPECT_EQ(Run("4", "/N"), 3);
  EXPECT_EQ(ReadFile("stdout.txt"), "");
  EXPECT_NE(ReadFile("screen.txt").find("4. PREFERENCES"), std::string::npos);
}

TEST_F(TerrixBinary, SwitchesAreFoundAnywhereInTheCommandLine) {
  WriteFile("TRIP.INI", "6\r\n");
  EXPECT_EQ(Run("6", "some/nthing"), 0) << "\"/n\" inside a word still counts";
  EXPECT_EQ(ReadFile("trace.txt").find("INI-FILES"), std::string::npos);
}

TEST_F(TerrixBinary, BadSettingsAreRefusedWithAMessage) {
  EXPECT_EQ(Run("6", "", "TERRIX_CLOCK=sundial"), 2);
  EXPECT_NE(ReadFile("stderr.txt").find("TERRIX_CLOCK"), std::string::npos);
  EXPECT_EQ(Run("\\q", ""), 2);
  EXPECT_NE(ReadFile("stderr.txt").find("key script"), std::string::npos);
}

TEST_F(TerrixBinary, WithoutADisplayOrAKeyScriptItSaysHowToRunHeadlessAndEnds) {
  const struct {
    const char* environment;
    const char* said;
  } cases[] = {
      {"TERRIX_VIDEO=auto TERRIX_KEYS=", "no display to open a window on"},
      {"TERRIX_VIDEO=window TERRIX_KEYS=", "no display to open a window on"},
  };
  for (const auto& c : cases) {
    // A run that waited for a key would be ended by the time-out, with status 124.
    EXPECT_EQ(Run("", "/N", std::string(c.environment) + " timeout 20"), 2) << c.environment;
    const std::string errors = ReadFile("stderr.txt");
    EXPECT_NE(errors.find(c.said), std::string::npos) << c.environment << ": " << errors;
    EXPECT_NE(errors.find("TERRIX_VIDEO=headless"), std::string::npos) << c.environment << ": " << errors;
    EXPECT_NE(errors.find("TERRIX_KEYS"), std::string::npos) << c.environment << ": " << errors;
    EXPECT_EQ(ReadFile("stdout.txt"), "") << c.environment;
  }
  // With a key script the same run goes ahead without a window.
  EXPECT_EQ(Run("6", "/N", "TERRIX_VIDEO=auto"), 0) << ReadFile("stderr.txt");
  EXPECT_EQ(ReadFile("stderr.txt").find("no display"), std::string::npos) << ReadFile("stderr.txt");
}

TEST_F(TerrixBinary, AHeadlessRunLoadsNoWindowLibrary) {
  // The window and SDL2 are a module loaded when a window opens; the
  // executable itself must not need them.
  const std::string command = std::string("ldd '") + TERRIX_BINARY + "' > '" + Path("libraries.txt") + "'";
  ASSERT_EQ(testing_support::ExitCodeOf(command), 0);
  const std::string libraries = ReadFile("libraries.txt");
  EXPECT_NE(libraries.find("libc.so"), std::string::npos) << libraries;
  EXPECT_EQ(libraries.find("libSDL2"), std::string::npos) << libraries;
}

// The files a run writes at its end and as it goes.
const char* const kRunFiles[] = {"screen.png", "screen.txt", "trace.txt"};

TEST_F(TerrixBinary, OutputFilesInAFolderThatRefusesThemAreReportedAndTheOldOnesKept) {
  std::filesystem::create_directory(folder.path() / "out");
  for (const char* name : kRunFiles) WriteFile(std::string("out/") + name, "old");
  testing_support::RefusingFolder refusing(folder.path() / "out");
  if (!refusing.refused()) GTEST_SKIP() << "this machine lets every folder be written";
  const int status = Run("\\[2]6", "/N",
                         "TERRIX_SCREENSHOT=out/screen.png TERRIX_SCREENTEXT=out/screen.txt TERRIX_TRACE=out/trace.txt "
                         "TERRIX_SNAPSHOTS=1:out/snap.png");
  EXPECT_NE(status, 0);
  const std::string errors = ReadFile("stderr.txt");
  for (const char* name : {"screen.png", "screen.txt", "trace.txt", "snap.png"}) {
    EXPECT_NE(errors.find(std::string("out/") + name), std::string::npos) << name << " not named in: " << errors;
  }
  for (const char* name : kRunFiles) EXPECT_EQ(ReadFile(std::string("out/") + name), "old") << name;
}

// A device that refuses every write as a full disk does: a node of /dev/full's
// own in the test folder where the test may make one (as root, when a fault
// would otherwise remove the machine's /dev/full), else /dev/full itself.
std::string FullDevice(const std::filesystem::path& folder) {
  const std::filesystem::path own = folder / "full";
  if (::mknod(own.c_str(), S_IFCHR | 0666, ::makedev(1, 7)) == 0) return own.string();
  return "/dev/full";
}

TEST_F(TerrixBinary, OutputToDevFullFailsWithAMessageAndLeavesTheDevice) {
  if (!std::filesystem::is_character_file("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const std::string full = FullDevice(folder.path());
  const struct {
    const char* variable;
    const char* what;
  } cases[] = {{"TERRIX_SCREENTEXT", "screen text"},
               {"TERRIX_TRACE", "trace"},
               {"TERRIX_SCREENSHOT", "screenshot"},
               {"TERRIX_SNAPSHOTS=1:", "screenshot"}};
  for (const auto& c : cases) {
    const std::string setting = std::string(c.variable) + (c.variable[std::strlen(c.variable) - 1] == ':' ? "" : "=");
    EXPECT_NE(Run("\\[2]6", "/N", setting + full), 0) << c.variable;
    EXPECT_NE(ReadFile("stderr.txt").find("cannot write the " + std::string(c.what) + ": " + full), std::string::npos)
        << c.variable << ": " << ReadFile("stderr.txt");
    EXPECT_TRUE(std::filesystem::is_character_file(full)) << c.variable;
  }
  // The closing screen on standard output counts as well.
  WriteFile("keys.txt", "6");
  const std::string command = "cd '" + folder.path().string() + "' && " + Terrix("/N", "") + " >/dev/full 2>stderr.txt";
  EXPECT_NE(testing_support::ExitCodeOf(command), 0);
  EXPECT_NE(ReadFile("stderr.txt").find("standard output"), std::string::npos) << ReadFile("stderr.txt");
}

TEST_F(TerrixBinary, OnAFullDiskTheOldFilesStayAndTheRunFails) {
  for (const char* name : kRunFiles) WriteFile(name, "old");
  EXPECT_NE(RunWithoutSpace("6", false), 0);
  const std::string errors = ReadFile("stderr.txt");
  for (const char* name : kRunFiles) {
    EXPECT_EQ(ReadFile(name), "old") << name;
    EXPECT_NE(errors.find(std::string(name) + ": write failed"), std::string::npos) << name << ": " << errors;
  }
  EXPECT_EQ(OtherFiles({"screen.png", "screen.txt", "trace.txt", "keys.txt", "status.txt", "stderr.txt"}),
            std::vector<std::string>{});
}

TEST_F(TerrixBinary, ARunKilledWhileWritingLeavesTheOldFilesWhole) {
  for (const char* name : kRunFiles) WriteFile(name, "old");
  EXPECT_NE(RunWithoutSpace("6", true), 0);
  for (const char* name : kRunFiles) EXPECT_EQ(ReadFile(name), "old") << name;
}

TEST_F(TerrixBinary, OutputFilesReplaceTheOldOnesThroughLinksAndLeaveNoCopies) {
  std::filesystem::create_directory(folder.path() / "real");
  WriteFile("real/screen.txt", "old");
  std::filesystem::create_symlink("real/screen.txt", folder.path() / "screen.txt");
  ASSERT_EQ(Run("6", "/N"), 0) << ReadFile("stderr.txt");
  EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "screen.txt"));
  EXPECT_EQ(ReadFile("real/screen.txt").substr(0, 29), "Thank you for using TERRIX...");
  EXPECT_EQ(OtherFiles({"screen.png", "screen.txt", "trace.txt", "keys.txt", "stdout.txt", "stderr.txt", "real"}),
            std::vector<std::string>{});
}

// --help and --version answer on standard output and start nothing, even
// beside switches and with settings that would stop a run; only whole
// arguments count, since the command tail is scanned for its switches anywhere.
TEST_F(TerrixBinary, HelpAndVersionAnswerWithoutStarting) {
  const struct {
    const char* arguments;
    const char* environment;
    std::string starts;  // of standard output
  } cases[] = {
      {"--help", "", "usage: terrix [--demo | --user-folder] [/L] [/P] [/N] [/A]\n"},
      {"/N --help /L", "TERRIX_CLOCK=sundial", "usage: terrix [--demo | --user-folder] [/L] [/P] [/N] [/A]\n"},
      {"-h", "", "usage: terrix [--demo | --user-folder] [/L] [/P] [/N] [/A]\n"},
      {"--version", "", std::string("terrix ") + kVersion + "\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run("", c.arguments, c.environment), 0) << c.arguments;
    const std::string out = ReadFile("stdout.txt");
    EXPECT_EQ(out.rfind(c.starts, 0), 0u) << out;
    EXPECT_EQ(ReadFile("stderr.txt"), "");
    EXPECT_FALSE(folder.Exists("screen.png")) << c.arguments << " started the program";
    EXPECT_FALSE(folder.Exists("trace.txt")) << c.arguments << " started the program";
  }
  EXPECT_EQ(Run("", "--help"), 0);
  const std::string help = ReadFile("stdout.txt");
  for (const char* word : {"/L", "/P", "/N", "TERRIX_VIDEO", "TERRIX_CLOCK", "TERRIX_KEYS", "TERRIX_COM1",
                           "TERRIX_TALKER", "TERRIX_FONT", "README.md"}) {
    EXPECT_NE(help.find(word), std::string::npos) << word;
  }
  EXPECT_EQ(Run("6", "x--help"), 0) << "a word holding --help is the command tail's";
  EXPECT_TRUE(folder.Exists("screen.png"));
}

TEST_F(TerrixBinary, HelpNamesTheSwitchThatChangesMaps) {
  EXPECT_EQ(Run("", "--help"), 0);
  const std::string help = ReadFile("stdout.txt");
  const std::size_t at = help.find("\n  /A  ");
  ASSERT_NE(at, std::string::npos) << help;
  EXPECT_NE(help.find("map view (2B)", at), std::string::npos);
}

}  // namespace

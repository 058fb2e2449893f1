// The terrix executable as a script or a CI job starts it: settings from the
// environment, switches from the command line, results in files and on stdout.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/png_image.h"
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
    std::string command = "cd '" + folder.path().string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY" +
                          " TERRIX_VIDEO=headless TERRIX_CLOCK=virtual TERRIX_KEYS=keys.txt" +
                          " TERRIX_SCREENSHOT=screen.png TERRIX_SCREENTEXT=screen.txt TERRIX_TRACE=trace.txt " +
                          environment + " '" + TERRIX_BINARY + "' " + arguments + " >stdout.txt 2>stderr.txt";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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

}  // namespace

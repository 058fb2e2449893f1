#pragma once
// Runs TERRIX headless on a virtual clock in a fresh folder, driven by a key
// script, and gives the screen, the trace and the tones to the test.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/screen/png_image.h"
#include "host/session.h"
#include "menu/startup.h"
#include "support/temp_folder.h"

namespace program_testing {

inline std::filesystem::path DemoFolder() { return std::filesystem::path(TERRIX_SOURCE_DIR) / "data" / "demo"; }
inline std::filesystem::path GoldenFolder() {
  return std::filesystem::path(TERRIX_SOURCE_DIR) / "tests" / "program" / "golden";
}

class ProgramRun : public ::testing::Test {
 protected:
  void CopyDemo(const std::string& name) const {
    std::filesystem::copy_file(DemoFolder() / name, folder_ / name,
                               std::filesystem::copy_options::overwrite_existing);
  }
  void WriteFile(const std::string& name, const std::string& bytes) const { temp_.WriteFile(name, bytes); }
  std::string ReadFile(const std::string& name) const { return temp_.ReadFile(name); }

  // Runs TERRIX with this key script and command line.
  host::SessionResult Run(const std::string& keys, const std::string& commandLine = "",
                          const std::string& snapshots = "") {
    host::SessionOptions options;
    options.folder = folder_.string();
    options.commandLine = commandLine;
    options.video = host::SessionOptions::Video::kHeadless;
    options.virtualClock = true;
    options.keysText = keys.empty() ? std::string("\\[0]") : keys;
    options.tracePath = (folder_ / "trace.txt").string();
    options.snapshots = snapshots;
    options.serial = serial_;
    result_ = host::RunSession(options, [](const std::string& line) { RunTerrix(line); });
    std::ifstream trace(options.tracePath);
    trace_.clear();
    for (std::string line; std::getline(trace, line);) trace_.push_back(line);
    return result_;
  }

  // Row 1..25 of the final text grid (UTF-8, trailing blanks removed).
  std::string Row(int row) const { return result_.textRows.at(std::size_t(row - 1)); }
  // The text at a row and column of the final text grid, `length` characters.
  std::string TextAt(int row, int column, std::size_t length) const {
    std::string text = Row(row);
    text.resize(std::max(text.size(), std::size_t(column - 1 + length)), ' ');
    return text.substr(std::size_t(column - 1), length);
  }

  const std::vector<std::string>& Trace() const { return trace_; }
  // Trace lines (without their tick) that contain `part`.
  std::vector<std::string> TraceWith(const std::string& part) const {
    std::vector<std::string> found;
    for (const std::string& line : trace_) {
      if (line.find(part) != std::string::npos) found.push_back(line.substr(line.find(' ') + 1));
    }
    return found;
  }
  // The status messages shown ("--> " on row 25), without the start-up's "PLEASE WAIT".
  std::vector<std::string> StatusMessages() const {
    std::vector<std::string> messages;
    for (const std::string& line : TraceWith("text 25 1 --> ")) {
      if (line.find("PLEASE WAIT") == std::string::npos) messages.push_back(line.substr(std::string("text 25 1 ").size()));
    }
    return messages;
  }
  // The tick of the first trace line holding `part` at or after line `from`; -1 if none.
  long TickOf(const std::string& part, std::size_t from = 0) const {
    for (std::size_t i = from; i < trace_.size(); ++i) {
      if (trace_[i].find(part) != std::string::npos) return std::stol(trace_[i]);
    }
    return -1;
  }
  std::size_t IndexOf(const std::string& part, std::size_t from = 0) const {
    for (std::size_t i = from; i < trace_.size(); ++i) {
      if (trace_[i].find(part) != std::string::npos) return i;
    }
    return trace_.size();
  }

  // Compares the final screen with a reviewed golden image: a missing golden
  // is written (and the test fails, to be looked at); a mismatch writes
  // NAME-ACTUAL.png beside it.
  void ExpectScreenMatchesGolden(const std::string& name) const { ExpectMatchesGolden(name, result_.pixels); }
  // The same for a screenshot the run wrote.
  void ExpectShotMatchesGolden(const std::string& name, const std::string& shotFile) const {
    std::vector<std::uint8_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(host::ReadPng((folder_ / shotFile).string(), pixels, width, height)) << shotFile;
    ExpectMatchesGolden(name, pixels);
  }
  void ExpectMatchesGolden(const std::string& name, const std::vector<std::uint8_t>& pixels) const {
    std::filesystem::path golden = GoldenFolder() / (name + ".png");
    std::filesystem::path actual = GoldenFolder() / (name + "-ACTUAL.png");
    std::vector<std::uint8_t> expected;
    int width = 0, height = 0;
    if (!host::ReadPng(golden.string(), expected, width, height)) {
      host::WritePng(golden.string(), pixels, 640, 200);
      ADD_FAILURE() << "no golden screen " << golden << ": written from this run, look at it";
      return;
    }
    if (width != 640 || height != 200 || expected != pixels) {
      host::WritePng(actual.string(), pixels, 640, 200);
      ADD_FAILURE() << "screen differs from " << golden << "; see " << actual;
    } else {
      std::filesystem::remove(actual);
    }
  }

  testing_support::TempFolder temp_{"terrix-run"};
  const std::filesystem::path& folder_ = temp_.path();  // drive C: of the runs
  host::SerialOptions serial_;  // COM1 and COM2 with nothing connected, unless a test says otherwise
  host::SessionResult result_;
  std::vector<std::string> trace_;
};

}  // namespace program_testing

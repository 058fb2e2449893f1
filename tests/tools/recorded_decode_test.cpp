// terrix-tool decode on every recorded receiver log gives the expected output
// kept beside it (NAME.log.chk), whole: a change of any value parsed from any
// line shows as a failure naming the log and the first line that differs.
// scripts/rebuild-decode-expectations.sh rebuilds the expectations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_command.h"
#include "support/temp_folder.h"

namespace {

std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// "line N: expected ... / decoded ..." for the first line where the two differ.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
  std::istringstream e(expected), a(actual);
  std::string le, la;
  for (int number = 1;; ++number) {
    const bool moreE = static_cast<bool>(std::getline(e, le));
    const bool moreA = static_cast<bool>(std::getline(a, la));
    if (!moreE && !moreA) return "the same lines, different line ends";
    if (!moreE) le = "(end of expectation)";
    if (!moreA) la = "(end of output)";
    if (le != la || !moreE || !moreA) {
      return "line " + std::to_string(number) + ":\n  expected " + le + "\n  decoded  " + la;
    }
  }
}

TEST(RecordedDecode, EveryLogDecodesToItsExpectation) {
  const std::filesystem::path folder = std::filesystem::path(TERRIX_TEST_DATA_DIR) / "nmea";
  std::vector<std::filesystem::path> logs;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() == ".log") logs.push_back(entry.path());
  }
  std::sort(logs.begin(), logs.end());
  ASSERT_GT(logs.size(), 20u) << folder;

  testing_support::TempFolder work{"terrix-decode"};
  for (const auto& log : logs) {
    const std::filesystem::path expectation = log.string() + ".chk";
    ASSERT_TRUE(std::filesystem::exists(expectation))
        << expectation << " is missing: run scripts/rebuild-decode-expectations.sh";
    const std::string out = work.Path("out.csv");
    const std::string command = std::string("'") + TERRIX_TOOL_BINARY + "' decode '" + log.string() + "' >'" +
                                out + "' 2>'" + work.Path("err.txt") + "'";
    ASSERT_EQ(testing_support::ExitCodeOf(command), 0) << log << ": " << work.ReadFile("err.txt");
    const std::string expected = ReadWhole(expectation);
    const std::string actual = work.ReadFile("out.csv");
    EXPECT_TRUE(actual == expected) << log.filename().string() << ", " << FirstDifference(expected, actual);
  }
}

}  // namespace

// A terrix process killed outright while the display writes its log: the log
// keeps every record written before, and at most the one being written is
// incomplete.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "program/display_test_map.h"
#include "support/temp_folder.h"

namespace {

using namespace std::chrono_literals;
using namespace display_run_testing;

TEST(DisplayKilled, LogKeepsEveryRecordButTheOneBeingWritten) {
  testing_support::TempFolder folder("terrix-kill");
  folder.WriteFile("TEST.CGA", TestMapPicture());
  folder.WriteFile("TEST.RES", TestMapCalibration());
  // A receiver with far more sentences than the run gets through before the kill.
  constexpr int kRecords = 40000;
  std::string script;
  for (int i = 0; i < kRecords; ++i) script += std::to_string(100 + 18 * i) + " " + TripRecord(i) + "\n";
  folder.WriteFile("receiver.txt", script);
  // 1E a log of every sentence, 1A the map, 2B; the display never ends by itself.
  folder.WriteFile("keys.txt", "1ETRIP\\r0\\r1AA2B");

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::chdir(folder.path().c_str()) != 0) ::_exit(127);
    int quiet = ::open("/dev/null", O_WRONLY);
    ::dup2(quiet, 1);
    ::dup2(quiet, 2);
    ::setenv("TERRIX_VIDEO", "headless", 1);
    ::setenv("TERRIX_CLOCK", "virtual", 1);
    ::setenv("TERRIX_KEYS", "keys.txt", 1);
    ::setenv("TERRIX_COM1", "script:receiver.txt", 1);
    ::unsetenv("DISPLAY");
    ::execl(TERRIX_BINARY, "terrix", "/N", nullptr);
    ::_exit(127);
  }
  // Killed once the log has grown to some records, in the middle of writing.
  const std::filesystem::path log = folder.path() / "TRIP.LOG";
  const auto until = std::chrono::steady_clock::now() + 60s;
  std::error_code error;
  while (std::chrono::steady_clock::now() < until &&
         (!std::filesystem::exists(log) || std::filesystem::file_size(log, error) < 20000)) {
    std::this_thread::sleep_for(1ms);
  }
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the run was still writing when it was killed";

  const std::string text = folder.ReadFile("TRIP.LOG");
  ASSERT_GE(text.size(), 20000u);
  std::size_t at = 0;
  int records = 0;
  for (std::size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
    ASSERT_EQ(text.substr(at, end - at), TripRecord(records)) << "record " << records;
    ++records;
  }
  // What follows the last complete record is at most the start of the next one.
  const std::string rest = text.substr(at);
  EXPECT_EQ(rest, (TripRecord(records) + "\r\n").substr(0, rest.size()));
  EXPECT_LT(records, kRecords) << "killed before the receiver's sentences ran out";
}

}  // namespace

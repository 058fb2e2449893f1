// A converter ended by Ctrl-C or a kill removes its temporary files and ends
// with the signal; what stood under the output names before is untouched.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "raster_files.h"
#include "support/wait_for.h"
#include "tool_folder.h"

namespace {

class SignalCleanup : public tools_testing::ToolFolderTest {
 protected:
  // terrix-tool with these arguments, started in the folder; its pid.
  pid_t Start(const std::vector<std::string>& arguments) {
    const pid_t child = ::fork();
    if (child == 0) {
      if (::chdir(folder.path().c_str()) != 0) ::_exit(126);
      const int quiet = ::open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(quiet, 1);
      ::dup2(quiet, 2);
      std::vector<char*> argv{const_cast<char*>(TERRIX_TOOL_BINARY)};
      for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      ::execv(TERRIX_TOOL_BINARY, argv.data());
      ::_exit(127);
    }
    return child;
  }

  // The temporary copies beside the outputs ("NAME.tmp-XXXXXX").
  std::vector<std::string> Temporaries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
      const std::string name = entry.path().filename().string();
      if (name.find(".tmp-") != std::string::npos) names.push_back(name);
    }
    return names;
  }

  // Waits until the converter has made `count` temporary files, stops it
  // there, and ends it with the signal; how it ended. Nothing when it was
  // through before it could be stopped (a fast machine, a slow test).
  std::optional<int> EndWhileWriting(pid_t child, std::size_t count, int signalNumber) {
    // Made and marked as the converter's own (a copy is created first and
    // marked a moment later).
    EXPECT_TRUE(testing_support::WaitFor([&] { return Temporaries().size() >= count && AllMarked(); },
                                         std::chrono::seconds(60)))
        << "no temporary files; " << Err();
    // Stopped, it cannot finish between the look and the signal. The stop
    // is only sure once waitpid reports it: kill returns before the child,
    // running on another core, has taken it.
    ::kill(child, SIGSTOP);
    int status = 0;
    ::waitpid(child, &status, WUNTRACED);
    if (!WIFSTOPPED(status)) return std::nullopt;  // through before it could be stopped
    // Stopped inside putting its outputs in place, it holds the signal back
    // until they are all in place: that run shows nothing of the cleanup.
    const bool writing = Temporaries().size() == count && !HoldsBack(child, signalNumber);
    ::kill(child, writing ? signalNumber : SIGKILL);
    ::kill(child, SIGCONT);
    ::waitpid(child, &status, 0);
    if (!writing) {
      // Killed, it left its temporary files: gone before the next try, which
      // would otherwise count them as its own.
      for (const std::string& name : Temporaries()) std::filesystem::remove(folder.path() / name);
      return std::nullopt;
    }
    return status;
  }

  // Whether every temporary copy carries the mark of a converter's own copy,
  // where the file system keeps marks at all.
  bool AllMarked() const {
    for (const std::string& name : Temporaries()) {
      char value[8];
      const ssize_t got = ::getxattr((folder.path() / name).c_str(), "user.terrix.temporary", value, sizeof value);
      if (got < 0 && errno != ENOTSUP) return false;
    }
    return true;
  }

  // Whether the process blocks the signal now (the SigBlk mask of
  // /proc/PID/status, bit N-1 for signal N).
  static bool HoldsBack(pid_t process, int signalNumber) {
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("SigBlk:", 0) != 0) continue;
      const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
      return (mask >> (signalNumber - 1)) & 1u;
    }
    return false;
  }

  // Runs the converter until a run is caught writing (a few tries); how
  // that run ended.
  int RunAndEnd(const std::vector<std::string>& arguments, std::size_t count, int signalNumber,
                const std::function<void()>& before = [] {}) {
    for (int attempt = 0; attempt < 5; ++attempt) {
      before();
      if (std::optional<int> status = EndWhileWriting(Start(arguments), count, signalNumber)) return *status;
    }
    ADD_FAILURE() << "every run was through before it could be stopped";
    return 0;
  }
};

constexpr int kSignals[] = {SIGINT, SIGTERM};

// mklog reading a receiver's stream from a pipe that stays open.
TEST_F(SignalCleanup, MklogRemovesItsTemporaryLog) {
  std::string sentences;
  while (sentences.size() < 8192) sentences += "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n";
  const std::string pipe = Path("receiver.nmea");
  int writer = -1;
  for (int signalNumber : kSignals) {
    SCOPED_TRACE(strsignal(signalNumber));
    const int status = RunAndEnd({"mklog", "receiver.nmea", "KEEP.LOG"}, 1, signalNumber, [&] {
      WriteFile("KEEP.LOG", "EARLIER");
      if (writer >= 0) ::close(writer);
      ::unlink(pipe.c_str());
      ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
      writer = ::open(pipe.c_str(), O_RDWR);  // open for both: never blocks, never an end
      ASSERT_GE(writer, 0);
      ASSERT_EQ(::write(writer, sentences.data(), sentences.size()), ssize_t(sentences.size()));
    });
    ::close(writer);
    writer = -1;
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status << ": " << Err();
    EXPECT_EQ(WTERMSIG(status), signalNumber);
    EXPECT_EQ(Temporaries(), std::vector<std::string>{});
    EXPECT_EQ(ReadFile("KEEP.LOG"), "EARLIER");
  }
}

// After SIGKILL nothing could be done; the next run that writes the same
// output finds the killed run's copy by its mark and its free lock, and
// removes it.
TEST_F(SignalCleanup, TheNextRunRemovesWhatAKilledRunLeft) {
  WriteFile("probe", "");
  if (::setxattr(Path("probe").c_str(), "user.terrix.probe", "1", 1, 0) != 0) {
    GTEST_SKIP() << "no extended attributes in " << folder.path() << ": no copy is marked, none removed";
  }
  ::unlink(Path("probe").c_str());
  std::string sentences;
  while (sentences.size() < 8192) sentences += "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n";
  WriteFile("KEEP.LOG", "EARLIER");
  WriteFile("receiver.log", sentences);
  const std::string pipe = Path("receiver.nmea");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const int writer = ::open(pipe.c_str(), O_RDWR);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::write(writer, sentences.data(), sentences.size()), ssize_t(sentences.size()));
  const int status = EndWhileWriting(Start({"mklog", "receiver.nmea", "KEEP.LOG"}), 1, SIGKILL).value_or(0);
  ::close(writer);
  ASSERT_TRUE(WIFSIGNALED(status));
  const std::vector<std::string> left = Temporaries();
  ASSERT_EQ(left.size(), 1u) << "a killed run leaves its copy";
  WriteFile("KEEP.LOG.tmp-Us3r01", "the user's own");
  ASSERT_EQ(Tool("mklog receiver.log KEEP.LOG"), 0) << Err();
  EXPECT_EQ(Temporaries(), std::vector<std::string>{"KEEP.LOG.tmp-Us3r01"});
  EXPECT_EQ(ReadFile("KEEP.LOG").substr(0, 6), "$GPRMC");
}

// mkmap writing a map and its calibration from a large picture.
TEST_F(SignalCleanup, MkmapRemovesBothTemporaryFiles) {
  tools_testing::Raster noise{8000, 3000, {std::vector<std::uint8_t>(8000 * 3000)}, {}, 0};
  for (std::size_t i = 0; i < noise.bands[0].size(); ++i) noise.bands[0][i] = std::uint8_t((i * 2654435761u) >> 13);
  ASSERT_TRUE(tools_testing::WriteRaster(Path("big.png"), "PNG", noise));
  for (int signalNumber : kSignals) {
    SCOPED_TRACE(strsignal(signalNumber));
    const int status = RunAndEnd({"mkmap", "big.png", "BIG.CGA", "--bounds", "7,46.5,8,47.2"}, 2, signalNumber, [&] {
      WriteFile("BIG.CGA", "EARLIER MAP");
      WriteFile("BIG.RES", "EARLIER CALIBRATION");
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status << ": " << Err();
    EXPECT_EQ(WTERMSIG(status), signalNumber);
    EXPECT_EQ(Temporaries(), std::vector<std::string>{});
    EXPECT_EQ(ReadFile("BIG.CGA"), "EARLIER MAP");
    EXPECT_EQ(ReadFile("BIG.RES"), "EARLIER CALIBRATION");
  }
}

}  // namespace

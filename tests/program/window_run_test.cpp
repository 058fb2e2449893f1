// TERRIX in a real SDL window, on a virtual X server (Xvfb) of the test's own:
// the window opens, takes scripted keys and ends through exit. Skipped where
// Xvfb is not installed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/temp_folder.h"
#include "support/peers.h"

namespace {

class VirtualXServer {
 public:
  VirtualXServer() {
    // A display number unlikely to be in use, different for each test process.
    display_ = ":" + std::to_string(200 + ::getpid() % 500);
    pid_ = ::fork();
    if (pid_ == 0) {
      // Where /dev/null cannot be opened the server's chatter goes to the test's output.
      if (std::freopen("/dev/null", "w", stdout) == nullptr || std::freopen("/dev/null", "w", stderr) == nullptr) {
        std::perror("freopen");
      }
      ::execlp("Xvfb", "Xvfb", display_.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
              nullptr);
      ::_exit(127);
    }
    std::string socket = "/tmp/.X11-unix/X" + display_.substr(1);
    for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  ~VirtualXServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& display() const { return display_; }

 private:
  std::string display_;
  pid_t pid_ = -1;
};

TEST(WindowRun, OpensTakesKeysAndEndsThroughExit) {
#ifndef TERRIX_WITH_SDL
  GTEST_SKIP() << "built without the SDL window";
#endif
  REQUIRE_PEER("Xvfb");
  VirtualXServer server;
  testing_support::TempFolder temp{"terrix-window"};
  const std::filesystem::path& folder = temp.path();
  std::ofstream(folder / "keys.txt") << "4A\\[10]6";
  std::string command = "cd '" + folder.string() + "' && DISPLAY=" + server.display() +
                        " TERRIX_VIDEO=window TERRIX_KEYS=keys.txt TERRIX_TRACE=trace.txt timeout 60 '" +
                        TERRIX_BINARY + "' /N >stdout.txt 2>stderr.txt";
  int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::ifstream out(folder / "stdout.txt");
  std::string first;
  std::getline(out, first);
  EXPECT_EQ(first, "Thank you for using TERRIX...");
  std::ifstream err(folder / "stderr.txt");
  std::string errors((std::istreambuf_iterator<char>(err)), {});
  EXPECT_EQ(errors.find("running headless"), std::string::npos) << "the window must have opened";
  // A machine without a sound card says so in one line of its own.
  EXPECT_EQ(errors.find("ALSA lib"), std::string::npos) << errors;
  std::ifstream trace(folder / "trace.txt");
  std::string traced((std::istreambuf_iterator<char>(trace)), {});
  EXPECT_NE(traced.find("--> MAP WILL BE INVERTED"), std::string::npos);
}

}  // namespace

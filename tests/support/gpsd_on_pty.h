#pragma once
// A real gpsd serving a recorded log, for the tests against gpsd: the test
// plays the receiver on a pseudo-terminal, and gpsd is started with that
// device on its command line (-n: opened at once, -b: never written to), so
// the device is there from gpsd's start and nothing has to add it later.
// gpsd runs in a process group of its own, gone with the object.
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/peers.h"

namespace testing_support {

// gpsd's full name: on PATH, or where Debian puts it, outside a user's PATH.
inline std::string GpsdProgram() {
  std::string found = FindOnPath("gpsd");
  if (found.empty() && ::access("/usr/sbin/gpsd", X_OK) == 0) found = "/usr/sbin/gpsd";
  return found;
}

// Whether something listens on the TCP port of this machine, read from the
// kernel's socket tables rather than by connecting, which would make the
// test a client of the server.
inline bool IsListening(int port) {
  char wanted[16];
  std::snprintf(wanted, sizeof wanted, ":%04X ", unsigned(port));
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::ifstream in(table);
    for (std::string line; std::getline(in, line);) {
      // sl local_address rem_address st ...: the local address's port, state 0A is LISTEN.
      std::istringstream fields(line);
      std::string slot, local, remote, state;
      fields >> slot >> local >> remote >> state;
      if ((local + " ").find(wanted) != std::string::npos && state == "0A") return true;
    }
  }
  return false;
}

class GpsdOnPty {
 public:
  // Serves the sentences of `log` on `port` of the loopback interface, one
  // every `cycleSeconds`, from the first again after the last.
  GpsdOnPty(int port, const std::string& log, double cycleSeconds) : cycle_(cycleSeconds) {
    std::ifstream in(log, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty() && (line[0] == '$' || line[0] == '!')) sentences_.push_back(line + "\r\n");
    }
    const std::string program = GpsdProgram();
    char name[128];
    termios raw{};
    ::cfmakeraw(&raw);
    if (sentences_.empty() || program.empty() || ::openpty(&receiverEnd_, &deviceEnd_, name, &raw, nullptr) != 0) return;
    ::fcntl(receiverEnd_, F_SETFL, ::fcntl(receiverEnd_, F_GETFL) | O_NONBLOCK | O_CLOEXEC);
    ::fcntl(deviceEnd_, F_SETFD, FD_CLOEXEC);
    devicePath_ = name;
    const std::string portText = std::to_string(port);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setpgid(0, 0);
      int quiet = ::open("/dev/null", O_WRONLY);
      ::dup2(quiet, 1);
      ::dup2(quiet, 2);
      ::execl(program.c_str(), "gpsd", "-N", "-n", "-b", "-S", portText.c_str(), devicePath_.c_str(), nullptr);
      ::_exit(127);
    }
    if (pid_ > 0) ::setpgid(pid_, pid_);
    feeder_ = std::thread([this] { Feed(); });
    // gpsd takes a moment, and on a busy machine seconds, before it listens:
    // a test's own time starts once it does.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (pid_ > 0 && !(listening_ = IsListening(port)) && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  ~GpsdOnPty() { Stop(); }
  GpsdOnPty(const GpsdOnPty&) = delete;
  GpsdOnPty& operator=(const GpsdOnPty&) = delete;

  // Whether gpsd came to listen on the port.
  bool listening() const { return listening_; }
  const std::string& devicePath() const { return devicePath_; }

  // gpsd gone, and the receiver with it.
  void Stop() {
    stop_ = true;
    if (feeder_.joinable()) feeder_.join();
    if (pid_ > 0) {
      using namespace std::chrono_literals;
      ::kill(-pid_, SIGTERM);
      for (int i = 0; i < 300 && ::waitpid(pid_, nullptr, WNOHANG) != pid_; ++i) std::this_thread::sleep_for(10ms);
      ::kill(-pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
    for (int* fd : {&receiverEnd_, &deviceEnd_}) {
      if (*fd >= 0) ::close(*fd);
      *fd = -1;
    }
  }

 private:
  void Feed() {
    auto next = std::chrono::steady_clock::now();
    const auto cycle = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(cycle_));
    for (std::size_t at = 0; !stop_; at = (at + 1) % sentences_.size()) {
      // What the device end does not take is lost, as on a wire.
      if (::write(receiverEnd_, sentences_[at].data(), sentences_[at].size()) < 0) {
      }
      next += cycle;
      std::this_thread::sleep_until(next);
    }
  }

  double cycle_;
  std::vector<std::string> sentences_;
  int receiverEnd_ = -1;
  int deviceEnd_ = -1;  // held, so that the line is up before gpsd opens it
  std::string devicePath_;
  pid_t pid_ = -1;
  bool listening_ = false;
  std::atomic<bool> stop_{false};
  std::thread feeder_;
};

}  // namespace testing_support

// Ends the current test unless gpsd is there (see TERRIX_MISSING_PEER).
#define REQUIRE_GPSD()                                                   \
  do {                                                                   \
    if (::testing_support::GpsdProgram().empty()) {                      \
      TERRIX_MISSING_PEER(std::string("gpsd (not on PATH nor in /usr/sbin)")); \
    }                                                                    \
  } while (false)

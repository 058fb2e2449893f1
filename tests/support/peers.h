#pragma once
// Helpers for tests against real peers on this machine: a free loopback port,
// gpsfake (with the gpsd it starts) as a child, reading a descriptor with a limit.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace testing_support {

inline const char* kGpsfake = "/usr/bin/gpsfake";

inline int FreeLoopbackPort() {
  int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(probe, reinterpret_cast<sockaddr*>(&address), length);
  ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(probe);
  return ntohs(address.sin_port);
}

// gpsfake and the gpsd it starts, in a process group of their own, gone with
// the object. `cycleSeconds` is the time between two sentences of the log.
class Gpsfake {
 public:
  Gpsfake(int port, const std::string& log, const char* cycleSeconds) {
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setpgid(0, 0);
      int quiet = ::open("/dev/null", O_WRONLY);
      ::dup2(quiet, 1);
      ::dup2(quiet, 2);
      std::string portText = std::to_string(port);
      ::execl(kGpsfake, "gpsfake", "-q", "-P", portText.c_str(), "-c", cycleSeconds, log.c_str(), nullptr);
      ::_exit(127);
    }
    if (pid_ > 0) ::setpgid(pid_, pid_);
  }
  ~Gpsfake() { Stop(); }
  Gpsfake(const Gpsfake&) = delete;
  Gpsfake& operator=(const Gpsfake&) = delete;

  void Stop() {
    if (pid_ <= 0) return;
    using namespace std::chrono_literals;
    ::kill(-pid_, SIGTERM);
    for (int i = 0; i < 300 && ::waitpid(pid_, nullptr, WNOHANG) != pid_; ++i) std::this_thread::sleep_for(10ms);
    ::kill(-pid_, SIGKILL);
    ::waitpid(pid_, nullptr, WNOHANG);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

// Reads from fd until `count` bytes came or `milliseconds` passed.
inline std::string ReadBytesFrom(int fd, std::size_t count, int milliseconds = 5000) {
  std::string bytes;
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (bytes.size() < count && std::chrono::steady_clock::now() < until) {
    pollfd watched{fd, POLLIN, 0};
    if (::poll(&watched, 1, 50) <= 0) continue;
    char buffer[256];
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) bytes.append(buffer, std::size_t(got));
  }
  return bytes;
}

}  // namespace testing_support

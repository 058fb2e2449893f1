#pragma once
// Helpers for tests against real peers on this machine: finding a peer on PATH
// (a missing one skips the test, or fails it where TERRIX_REQUIRE_PEERS=1), a free
// loopback port, reading a descriptor with a limit. gpsd is started by
// support/gpsd_on_pty.h.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

namespace testing_support {

// The full name of an executable program found on PATH, or empty.
inline std::string FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string_view folders = path != nullptr ? path : "";
  while (true) {
    const std::size_t colon = folders.find(':');
    std::string folder(folders.substr(0, colon));
    if (folder.empty()) folder = ".";
    const std::string candidate = folder + "/" + program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    if (colon == std::string_view::npos) return {};
    folders.remove_prefix(colon + 1);
  }
}

// A machine set up by the install script has every peer: there (in CI and in
// the README's test command) a missing one is a missing install step, not a
// reason to skip.
inline bool PeersRequired() {
  const char* required = std::getenv("TERRIX_REQUIRE_PEERS");
  return required != nullptr && std::string_view(required) == "1";
}

// For a check against a peer inside a longer test: whether `program` is on
// PATH; a missing one fails the test where peers are required.
inline bool PeerPresent(const std::string& program) {
  if (!FindOnPath(program).empty()) return true;
  if (PeersRequired()) ADD_FAILURE() << program << " (not on PATH) is missing, and TERRIX_REQUIRE_PEERS=1 needs it";
  return false;
}

}  // namespace testing_support

// Ends the current test when `what` (a text naming the missing peer) is
// missing: skipped on a developer's machine, failed where peers are required.
#define TERRIX_MISSING_PEER(what)                                                      \
  do {                                                                                 \
    if (::testing_support::PeersRequired()) {                                          \
      GTEST_FAIL() << (what) << " is missing, and TERRIX_REQUIRE_PEERS=1 needs it";    \
    }                                                                                  \
    GTEST_SKIP() << (what) << " is missing";                                           \
  } while (false)

// Ends the current test unless `program` is on PATH (see TERRIX_MISSING_PEER).
#define REQUIRE_PEER(program)                                                                \
  do {                                                                                       \
    if (::testing_support::FindOnPath(program).empty()) {                                    \
      TERRIX_MISSING_PEER(std::string(program) + " (not on PATH)");                          \
    }                                                                                        \
  } while (false)

namespace testing_support {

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

#pragma once
// A TCP server on a free loopback port that plays a misbehaving peer: each
// connection, one at a time, is handed to the test's `serve` on a thread of
// the peer's own, until the peer is destroyed.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "support/loopback_listener.h"

namespace testing_support {

class LoopbackPeer {
 public:
  // `serve` gets the connected socket and whether the peer is being destroyed;
  // the socket is closed when it returns.
  explicit LoopbackPeer(std::function<void(int fd, const std::atomic<bool>& stopping)> serve)
      : serve_(std::move(serve)) {
    listener_ = ListenOnLoopback(port_);
    if (listener_ >= 0) thread_ = std::thread([this] { Accept(); });
  }
  ~LoopbackPeer() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) ::close(listener_);
  }
  LoopbackPeer(const LoopbackPeer&) = delete;
  LoopbackPeer& operator=(const LoopbackPeer&) = delete;

  bool ok() const { return listener_ >= 0; }
  int port() const { return port_; }
  // Connections accepted so far, and those served to their end.
  int accepted() const { return accepted_; }
  int ended() const { return ended_; }

 private:
  void Accept() {
    while (!stopping_) {
      pollfd waiting{listener_, POLLIN, 0};
      if (::poll(&waiting, 1, 50) <= 0) continue;
      int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      ++accepted_;
      serve_(fd, stopping_);
      ::close(fd);
      ++ended_;
    }
  }

  std::function<void(int, const std::atomic<bool>&)> serve_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> accepted_{0};
  std::atomic<int> ended_{0};
  std::thread thread_;
};

// Sends `line` over and over as fast as the far end takes it, until it hangs
// up or the peer stops; the bytes it took.
inline std::size_t Flood(int fd, const std::string& line, const std::atomic<bool>& stopping) {
  std::string block;
  while (block.size() < 64 * 1024) block += line;
  std::size_t sent = 0;
  while (!stopping) {
    pollfd writable{fd, POLLOUT, 0};
    if (::poll(&writable, 1, 50) <= 0) continue;
    if (writable.revents & (POLLERR | POLLHUP)) break;
    ssize_t wrote = ::send(fd, block.data(), block.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (wrote < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (wrote <= 0) break;
    sent += std::size_t(wrote);
  }
  return sent;
}

}  // namespace testing_support

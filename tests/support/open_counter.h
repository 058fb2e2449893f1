#pragma once
// Counts how often a file or device is opened, by anyone, through inotify:
// the way to see that a program leaves a device alone rather than opening it
// again and again (each opening raises DTR, which resets many boards).
#include <sys/inotify.h>
#include <unistd.h>

#include <string>

namespace testing_support {

class OpenCounter {
 public:
  explicit OpenCounter(const std::string& path) {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // Closings are watched too: inotify merges an event with an unread one
    // just like it, and an opening then follows a closing.
    if (fd_ >= 0 && ::inotify_add_watch(fd_, path.c_str(), IN_OPEN | IN_CLOSE) < 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~OpenCounter() {
    if (fd_ >= 0) ::close(fd_);
  }
  OpenCounter(const OpenCounter&) = delete;
  OpenCounter& operator=(const OpenCounter&) = delete;

  bool ok() const { return fd_ >= 0; }
  // Openings since the counter was made.
  int Count() {
    alignas(inotify_event) char buffer[4096];
    for (ssize_t got; fd_ >= 0 && (got = ::read(fd_, buffer, sizeof buffer)) > 0;) {
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->mask & IN_OPEN) ++opens_;
        at += ssize_t(sizeof(inotify_event) + event->len);
      }
    }
    return opens_;
  }

 private:
  int fd_ = -1;
  int opens_ = 0;
};

}  // namespace testing_support

/*
 * Carries NMEA over a TCP connection in place of a serial cable. Opening resolves the host name
 * and tries its addresses in turn, each with a bounded wait that a stop request can cut short. For
 * gpsd, a watch command is then sent, and the incoming bytes are gathered into lines so that only
 * NMEA sentences pass; a partial line is kept between calls, because TCP may split the stream
 * anywhere.
 */
#include "host/receivers/serial_network.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace host {

namespace {

constexpr int kConnectMilliseconds = 3000;
constexpr std::size_t kLongestGpsdLine = 4096;  // longer lines are not NMEA and are dropped

// A connection attempt that gives up after kConnectMilliseconds or when
// stopFd becomes readable.
int ConnectOne(const addrinfo& address, int stopFd, std::string& error) {
  // Non-blocking, so that connect returns at once and the poll below sets the time limit and also
  // watches stopFd.
  int fd = ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address.ai_protocol);
  if (fd < 0) {
    error = std::strerror(errno);
    return -1;
  }
  if (::connect(fd, address.ai_addr, address.ai_addrlen) == 0) return fd;
  if (errno != EINPROGRESS) {
    error = std::strerror(errno);
    ::close(fd);
    return -1;
  }
  pollfd watched[2] = {{fd, POLLOUT, 0}, {stopFd, POLLIN, 0}};
  int ready = ::poll(watched, 2, kConnectMilliseconds);
  // The socket turns writable when the attempt ends, whether it succeeded or failed; only SO_ERROR
  // tells which.
  int failure = 0;
  socklen_t length = sizeof failure;
  if (ready <= 0 || !(watched[0].revents & (POLLOUT | POLLERR | POLLHUP))) {
    error = ready == 0 ? "no answer" : "stopped";
  } else if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &failure, &length) != 0 || failure != 0) {
    error = std::strerror(failure ? failure : errno);
  } else {
    return fd;
  }
  ::close(fd);
  return -1;
}

}  // namespace

// "[::1]:2947" gives host "::1" and port "2947": the brackets keep the address's own colons from
// being taken for the separator.
bool SplitHostPort(const std::string& text, const char* defaultPort, std::string& host, std::string& port) {
  std::size_t colon = std::string::npos;
  if (!text.empty() && text[0] == '[') {
    std::size_t close = text.find(']');
    if (close == std::string::npos) return false;
    host = text.substr(1, close - 1);
    if (close + 1 < text.size()) {
      if (text[close + 1] != ':') return false;
      colon = close + 1;
    }
  } else {
    colon = text.rfind(':');
    host = text.substr(0, colon);
  }
  port = colon == std::string::npos ? std::string(defaultPort ? defaultPort : "") : text.substr(colon + 1);
  return !host.empty() && !port.empty();
}

int TcpConnector::Open(std::string& error, int stopFd) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  int status = ::getaddrinfo(host_.c_str(), port_.c_str(), &hints, &found);
  if (status != 0) {
    error = ::gai_strerror(status);
    return -1;
  }
  int fd = -1;
  // The first address that answers ends the loop; if none does, the error of the last one tried is
  // reported.
  for (addrinfo* address = found; address && fd < 0; address = address->ai_next) {
    fd = ConnectOne(*address, stopFd, error);
  }
  ::freeaddrinfo(found);
  if (fd < 0) error = "cannot connect (" + error + ")";
  return fd;
}

bool TcpConnector::Write(int fd, std::uint8_t byte) { return ::send(fd, &byte, 1, MSG_NOSIGNAL) == 1; }

void GpsdConnector::Opened(int fd) {
  std::size_t length = std::strlen(kWatchCommand);
  // A fresh socket takes this much at once; should it not, the next
  // connection asks again.
  if (::send(fd, kWatchCommand, length, MSG_NOSIGNAL) != ssize_t(length)) return;
}

void GpsdConnector::Filter(const char* bytes, std::size_t count, std::string& passed) {
  for (std::size_t i = 0; i < count; ++i) {
    char c = bytes[i];
    if (c != '\n') {
      // An overlong line stops growing at the limit, and that size is what gets it discarded at
      // its LF.
      if (line_.size() < kLongestGpsdLine) line_.push_back(c);
      continue;
    }
    if (!line_.empty() && (line_[0] == '$' || line_[0] == '!') && line_.size() < kLongestGpsdLine) {
      // Every line passed on ends in CR LF, even if it came with LF alone.
      if (line_.back() != '\r') line_.push_back('\r');
      passed += line_;
      passed.push_back('\n');
    }
    line_.clear();
  }
}

}  // namespace host

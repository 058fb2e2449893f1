#include "host/stream_back_end.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace host {

namespace {

// How often the reader looks at the modem inputs when nothing arrives (ms).
constexpr int kModemPollMilliseconds = 200;

}  // namespace

void StreamConnector::Close(int fd) { ::close(fd); }

bool StreamConnector::Write(int fd, std::uint8_t byte) { return ::write(fd, &byte, 1) == 1; }

StreamBackEnd::StreamBackEnd(std::string portName, std::unique_ptr<StreamConnector> connector,
                             std::function<void()> wake)
    : portName_(std::move(portName)), connector_(std::move(connector)), wake_(std::move(wake)) {
  stopFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  roomFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  reader_ = std::thread([this] { Run(); });
}

StreamBackEnd::~StreamBackEnd() {
  stopping_ = true;
  std::uint64_t one = 1;
  if (::write(stopFd_, &one, sizeof one) < 0) {
    // The thread still sees stopping_ within one poll interval.
  }
  if (reader_.joinable()) reader_.join();
  if (fd_ >= 0) connector_->Close(fd_);
  ::close(stopFd_);
  ::close(roomFd_);
}

void StreamBackEnd::Notice(const std::string& text) const {
  std::fprintf(stderr, "terrix: %s %s\n", portName_.c_str(), text.c_str());
}

bool StreamBackEnd::WaitBeforeRetry() {
  pollfd stop{stopFd_, POLLIN, 0};
  ::poll(&stop, 1, kRetrySeconds * 1000);
  return !stopping_;
}

void StreamBackEnd::Drop(const std::string& reason) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    connector_->Close(fd_);
    fd_ = -1;
    modemInputs_ = pc::ModemInputs{};
  }
  connected_ = false;
  connector_->Closed();
  Notice(connector_->Describe() + ": " + reason + "; trying again every " + std::to_string(kRetrySeconds) + " s");
  if (wake_) wake_();
}

bool StreamBackEnd::QueueBytes(const char* bytes, std::size_t count) {
  bool wasEmpty = queue_.empty();
  queue_.insert(queue_.end(), bytes, bytes + count);
  if (queue_.size() > kQueueLimit) queue_.erase(queue_.begin(), queue_.end() - std::ptrdiff_t(kQueueLimit));
  return wasEmpty;
}

bool StreamBackEnd::HasRoomForRead() {
  std::lock_guard<std::mutex> lock(mutex_);
  readerWaitsForRoom_ = queue_.size() + kReadSize > kQueueLimit;
  return !readerWaitsForRoom_;
}

void StreamBackEnd::Run() {
  bool down = false;  // a notice of the failure has been given
  std::string passed;
  char buffer[kReadSize];
  while (!stopping_) {
    if (!connected_) {
      std::string error;
      int fd = connector_->Open(error, stopFd_);
      if (stopping_) {
        if (fd >= 0) connector_->Close(fd);
        break;
      }
      if (fd < 0) {
        if (!down) Notice(connector_->Describe() + ": " + error + "; trying again every " + std::to_string(kRetrySeconds) + " s");
        down = true;
        if (!WaitBeforeRetry()) break;
        continue;
      }
      {
        std::lock_guard<std::mutex> lock(mutex_);
        fd_ = fd;
        connector_->Configure(fd_, settings_, dataTerminalReady_, requestToSend_);
        modemInputs_ = connector_->ModemInputsOf(fd_);
      }
      connected_ = true;
      if (down) Notice(connector_->Describe() + " is back");
      down = false;
      connector_->Opened(fd);
      if (wake_) wake_();
    }

    // A full queue leaves the far end out of the poll (a descriptor of -1 is
    // not watched); the modem lines are still looked at.
    bool reading = HasRoomForRead();
    pollfd watched[3] = {{reading ? fd_ : -1, POLLIN, 0}, {stopFd_, POLLIN, 0}, {roomFd_, POLLIN, 0}};
    int ready = ::poll(watched, 3, kModemPollMilliseconds);
    if (stopping_) break;
    if (ready > 0 && (watched[2].revents & POLLIN)) {
      std::uint64_t signals = 0;
      if (::read(roomFd_, &signals, sizeof signals) < 0) {
        // Nothing to clear: another pass finds the room by itself.
      }
    }
    if (ready < 0 && errno != EINTR) {
      Drop(std::string("poll failed (") + std::strerror(errno) + ")");
      down = true;
      if (!WaitBeforeRetry()) break;
      continue;
    }
    bool changed = false;
    if (ready > 0 && (watched[0].revents & (POLLIN | POLLHUP | POLLERR))) {
      // Short of a full read by what the talker adapter may still hold from
      // the last one, so that what a read passes on fits the room made for it.
      ssize_t count = ::read(fd_, buffer, sizeof buffer - TalkerAdapter::kMostHeld);
      if (count > 0) {
        passed.clear();
        connector_->Filter(buffer, std::size_t(count), passed);
        talker_.Adapt(passed);
        if (!passed.empty()) {
          std::lock_guard<std::mutex> lock(mutex_);
          changed = QueueBytes(passed.data(), passed.size());
        }
      } else if (count == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        Drop(count == 0 ? "closed" : std::string("lost (") + std::strerror(errno) + ")");
        down = true;
        if (!WaitBeforeRetry()) break;
        continue;
      }
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      pc::ModemInputs inputs = connector_->ModemInputsOf(fd_);
      if (!(inputs == modemInputs_)) changed = true;
      modemInputs_ = inputs;
    }
    if (changed && wake_) wake_();
  }
}

pc::Cycles StreamBackEnd::NextByteTime(pc::Cycles) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A queued byte came in at some moment since the UART last looked, which
  // is as early as the UART can place it.
  return queue_.empty() ? kNever : 0;
}

std::uint8_t StreamBackEnd::TakeByte() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (queue_.empty()) return 0;
  std::uint8_t byte = queue_.front();
  queue_.pop_front();
  if (readerWaitsForRoom_ && queue_.size() + kReadSize <= kQueueLimit) {
    readerWaitsForRoom_ = false;
    std::uint64_t one = 1;
    if (::write(roomFd_, &one, sizeof one) < 0) {
      // The reader still finds the room at its next modem poll.
    }
  }
  return byte;
}

void StreamBackEnd::Send(std::uint8_t byte) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (fd_ < 0) return;
  // Non-blocking: a far end that does not read loses what it does not take,
  // rather than stopping the program.
  connector_->Write(fd_, byte);
}

void StreamBackEnd::SetLineSettings(const pc::LineSettings& settings) {
  std::lock_guard<std::mutex> lock(mutex_);
  settings_ = settings;
  if (fd_ >= 0) connector_->Configure(fd_, settings_, dataTerminalReady_, requestToSend_);
}

void StreamBackEnd::SetModemOutputs(bool dataTerminalReady, bool requestToSend) {
  std::lock_guard<std::mutex> lock(mutex_);
  dataTerminalReady_ = dataTerminalReady;
  requestToSend_ = requestToSend;
  if (fd_ >= 0) connector_->Configure(fd_, settings_, dataTerminalReady_, requestToSend_);
}

pc::ModemInputs StreamBackEnd::GetModemInputs() {
  std::lock_guard<std::mutex> lock(mutex_);
  return modemInputs_;
}

}  // namespace host

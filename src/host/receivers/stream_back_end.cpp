#include "host/receivers/stream_back_end.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <vector>

#include "pc/devices/uart8250.h"

namespace host {

namespace {

// How often the reader looks at the modem inputs when nothing arrives (ms),
// on a connection that has them; without them it sleeps until data comes.
constexpr int kModemPollMilliseconds = 200;
constexpr int kNoTimeOut = -1;

}  // namespace

void StreamConnector::Close(int fd) { ::close(fd); }

bool StreamConnector::Write(int fd, std::uint8_t byte) { return ::write(fd, &byte, 1) == 1; }

StreamBackEnd::StreamBackEnd(std::string portName, std::unique_ptr<StreamConnector> connector,
                             std::function<void()> wake, TalkerAdapter talker)
    : portName_(std::move(portName)), connector_(std::move(connector)), wake_(std::move(wake)) {
  talker_ = std::move(talker);
  stopFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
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
}

void StreamBackEnd::Notice(const std::string& text) const {
  std::fprintf(stderr, "terrix: %s %s\n", portName_.c_str(), text.c_str());
}

bool StreamBackEnd::WaitBeforeRetry() {
  pollfd stop{stopFd_, POLLIN, 0};
  ::poll(&stop, 1, kRetrySeconds * 1000);
  return !stopping_;
}

void StreamBackEnd::Drop(const std::string& reason, bool tell) {
  lineEnds_ = SentenceLineEnds();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    connector_->Close(fd_);
    fd_ = -1;
    modemInputs_ = pc::ModemInputs{};
    // What was sent of a sentence that will never end is not spliced onto
    // the first sentence of the next connection.
    scheduler_.EndOfStream();
  }
  connected_ = false;
  connector_->Closed();
  if (tell) Notice(connector_->Describe() + ": " + reason + "; trying again every " + std::to_string(kRetrySeconds) + " s");
  if (wake_) wake_();
}

double StreamBackEnd::HostSeconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

pc::Cycles StreamBackEnd::EmulatedTimeOf(double hostSeconds, pc::Cycles now) const {
  // The program's clock and ours run at the same pace; only their origins
  // differ, and the emulated time now is known.
  // A moment still to come is one the scheduler holds a sentence back for.
  const double ahead = hostSeconds - HostSeconds();
  pc::Cycles at = now;
  if (ahead >= 0) {
    at = now + pc::Cycles(ahead * pc::kTimerInputHz);
  } else {
    const auto cycles = pc::Cycles(-ahead * pc::kTimerInputHz);
    at = cycles >= now ? 0 : now - cycles;
  }
  // An idle line counts as looked at once a clock tick: what came during a
  // tick goes down the line from the tick's start. A receiver that hands
  // over its second at once then has its RMC read early enough that the
  // display's blink of 16 ticks ends before the next second's RMC begins.
  return pc::TicksToCycles(pc::CyclesToTicks(at));
}

std::size_t StreamBackEnd::ReadAvailable(std::vector<char>& buffer, std::string& failure) {
  std::size_t filled = 0;
  while (filled < buffer.size()) {
    const ssize_t count = ::read(fd_, buffer.data() + filled, buffer.size() - filled);
    if (count > 0) {
      filled += std::size_t(count);
      continue;
    }
    if (count == 0) {
      failure = "closed";
    } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      failure = std::string("lost (") + std::strerror(errno) + ")";
    } else if (filled >= kFloodBytes) {
      // A tty hands over about 4 KB a read, however much its writer has
      // queued: a source that floods is given a moment to fill it again, so
      // that a backlog is taken in reads of kReadSize through a
      // pseudo-terminal as through TCP.
      pollfd watched{fd_, POLLIN, 0};
      if (::poll(&watched, 1, kRefillMilliseconds) > 0) continue;
    }
    break;
  }
  return filled;
}

void StreamBackEnd::Run() {
  bool down = false;  // a notice of the failure has been given
  std::string passed;
  std::vector<char> buffer(kReadSize);
  double lastRead = -1e9;
  int pollMilliseconds = kModemPollMilliseconds;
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
        pollMilliseconds = connector_->HasModemLines(fd_) ? kModemPollMilliseconds : kNoTimeOut;
      }
      connected_ = true;
      connector_->Opened(fd);
      if (wake_) wake_();
    }

    pollfd watched[2] = {{fd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
    int ready = ::poll(watched, 2, pollMilliseconds);
    if (stopping_) break;
    if (ready < 0 && errno != EINTR) {
      Drop(std::string("poll failed (") + std::strerror(errno) + ")", !down);
      down = true;
      if (!WaitBeforeRetry()) break;
      continue;
    }
    bool changed = false;
    std::size_t readCount = 0;
    if (ready > 0 && (watched[0].revents & (POLLIN | POLLHUP | POLLERR))) {
      std::string failure;
      readCount = ReadAvailable(buffer, failure);
      if (readCount > 0) {
        // A far end that opens and goes at once, every time, stays down: it
        // is back once it delivers.
        if (down) Notice(connector_->Describe() + " is back");
        down = false;
        passed.clear();
        connector_->Filter(buffer.data(), readCount, passed);
        talker_.Adapt(passed);
        lineEnds_.Mend(passed);
        if (!passed.empty()) {
          std::lock_guard<std::mutex> lock(mutex_);
          changed = scheduler_.Add(passed.data(), passed.size(), HostSeconds());
        }
      }
      if (!failure.empty()) {
        Drop(failure, !down);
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
    if (readCount > 0) {
      // A source that floods (a read of many kilobytes) or trickles (a read
      // soon after the last) is left alone for a rest; one that sends its
      // sentences now and then is read at once every time.
      const double now = HostSeconds();
      const bool flooding = readCount >= kFloodBytes;
      const bool trickling = now - lastRead < kTrickleMilliseconds / 1000.0;
      const int wait = flooding || trickling ? kRestMilliseconds : 0;
      lastRead = now;
      if (wait > 0) {
        pollfd stop{stopFd_, POLLIN, 0};
        ::poll(&stop, 1, wait);
      }
    }
  }
}

pc::Cycles StreamBackEnd::NextByteTime(pc::Cycles now) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!scheduler_.HasByte()) return kNever;
  return EmulatedTimeOf(scheduler_.NextByteArrival(), now);
}

std::uint8_t StreamBackEnd::TakeByte() {
  std::lock_guard<std::mutex> lock(mutex_);
  return scheduler_.HasByte() ? scheduler_.TakeByte() : 0;
}

std::size_t StreamBackEnd::BytesThroughLineEnd(pc::Cycles now, std::size_t limit, pc::Cycles& lastAvailableAt) {
  std::lock_guard<std::mutex> lock(mutex_);
  double arrival = 0;
  std::size_t count = scheduler_.BytesThroughLineEnd(limit, arrival);
  if (count > 0) lastAvailableAt = EmulatedTimeOf(arrival, now);
  return count;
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
  // Ten bit times a byte, as the UART paces them.
  scheduler_.SetLineRate(double(pc::Uart8250::kBitClockHz) / double(settings.divisor) / 10.0);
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

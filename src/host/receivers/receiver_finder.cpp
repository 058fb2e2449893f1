#include "host/receivers/receiver_finder.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <glob.h>
#include <poll.h>
#include <sstream>
#include <stdlib.h>
#include <unistd.h>

#include "host/receivers/checksummed_sentence_watch.h"
#include "host/receivers/serial_device.h"
#include "host/receivers/serial_network.h"

namespace host {

namespace {

using Clock = std::chrono::steady_clock;

// A receiver sends at least once a second; one silent this long is not
// sending now.
constexpr std::chrono::milliseconds kSilence{2500};
// A gpsd opens its receivers only when a client asks to watch them, and the
// first sentence comes after that: it gets longer.
constexpr std::chrono::milliseconds kGpsdSilence{6000};
// A hunt of every rate (the programmed one and the usual ones), with a
// trial to spare, bounds the time one device can take.
constexpr std::chrono::milliseconds kLongestListen = RateHunt::kTrial * (std::size(RateHunt::kUsualRates) + 2);
// A gpsd sends its greeting and then the sentences it relays: one that sends
// as much as a hunt holds without a checksummed sentence is no gpsd serving
// a receiver (a program that floods the port, say).
constexpr std::size_t kMostBytesBeforeASentence = RateHunt::kHeldLimit;

// The paths of a glob pattern, sorted; none when nothing matches.
std::vector<std::string> Matches(const std::string& pattern) {
  std::vector<std::string> paths;
  glob_t found{};
  if (::glob(pattern.c_str(), 0, nullptr, &found) == 0) {
    for (std::size_t i = 0; i < found.gl_pathc; ++i) paths.emplace_back(found.gl_pathv[i]);
  }
  ::globfree(&found);
  return paths;
}

// The device a path names after its links (/dev/serial/by-id/... is a link
// to /dev/ttyACM0), so that one device is tried once.
std::string DeviceOf(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return path;
  std::string device = real;
  std::free(real);
  return device;
}

}  // namespace

ReceiverPlaces ReceiverPlaces::FromSettings(const char* gpsd, const char* devices) {
  ReceiverPlaces places;
  if (gpsd != nullptr) {
    std::string value = gpsd;
    if (value == "none") {
      places.gpsdHost.clear();
    } else if (!SplitHostPort(value, GpsdConnector::kDefaultPort, places.gpsdHost, places.gpsdPort)) {
      std::fprintf(stderr, "terrix: TERRIX_AUTO_GPSD=%s needs HOST:PORT or none; no gpsd is asked\n", gpsd);
      places.gpsdHost.clear();
    }
  }
  if (devices != nullptr) {
    places.devicePatterns.clear();
    std::istringstream patterns(devices);
    for (std::string pattern; patterns >> pattern;) places.devicePatterns.push_back(pattern);
  }
  return places;
}

std::string ReceiverPlaces::Describe() const {
  std::string text;
  if (!gpsdHost.empty()) text = "gpsd at " + gpsdHost + ":" + gpsdPort;
  for (const std::string& pattern : devicePatterns) text += (text.empty() ? "" : ", ") + pattern;
  return text.empty() ? "nowhere to look" : text;
}

std::string ReceiverFinder::Describe() const { return taken_ ? "auto (" + taken_->Describe() + ")" : lastTaken_; }

int ReceiverFinder::Open(std::string& error, int stopFd) {
  bool told = false;
  while (true) {
    int fd = Search(stopFd);
    if (fd >= 0) return fd;
    pollfd stopped{stopFd, POLLIN, 0};
    if (::poll(&stopped, 1, 0) != 0) break;  // a search cut short by the back end's end
    if (!told) {
      // Which devices were there to listen to, and how to point TERRIX at
      // a receiver elsewhere (a serial port /dev/ttyS0 is not looked at).
      std::string tried;
      for (const std::string& device : lastTried_) tried += (tried.empty() ? "" : " ") + device;
      std::fprintf(stderr,
                   "terrix: %s auto: no receiver found (%s); devices tried: %s; name one with %s=DEVICE[@RATE], or "
                   "where to look with TERRIX_AUTO_DEVICES=\"PATTERN ...\"; looking again every %d s\n",
                   portName_.c_str(), places_.Describe().c_str(), tried.empty() ? "none" : tried.c_str(),
                   ("TERRIX_" + portName_).c_str(), StreamBackEnd::kRetrySeconds);
      told = true;
    }
    pollfd stop{stopFd, POLLIN, 0};
    if (::poll(&stop, 1, StreamBackEnd::kRetrySeconds * 1000) != 0) break;
  }
  error = "stopped";
  return -1;
}

int ReceiverFinder::Search(int stopFd) {
  if (!places_.gpsdHost.empty()) {
    int fd = TryGpsd(stopFd);
    if (fd >= 0) return fd;
  }
  std::set<std::string> tried;
  lastTried_.clear();
  for (const std::string& pattern : places_.devicePatterns) {
    for (const std::string& path : Matches(pattern)) {
      const std::string device = DeviceOf(path);
      if (!tried.insert(device).second) continue;
      lastTried_.push_back(path);
      if (auto known = noReceivers_.find(device); known != noReceivers_.end()) {
        if (DeviceIdentity::OfPath(device) == known->second) continue;
        noReceivers_.erase(known);
      }
      int fd = TryDevice(path, stopFd);
      if (fd >= 0) return fd;
      pollfd stop{stopFd, POLLIN, 0};
      if (::poll(&stop, 1, 0) != 0) return -1;
    }
  }
  return -1;
}

int ReceiverFinder::TryGpsd(int stopFd) {
  auto gpsd = std::make_unique<GpsdConnector>(places_.gpsdHost, places_.gpsdPort);
  std::string error;
  int fd = gpsd->Open(error, stopFd);
  if (fd < 0) return -1;
  gpsd->Opened(fd);
  ChecksummedSentenceWatch watch;
  if (!Listen(fd, *gpsd, stopFd, [&watch](const std::string& passed) { return watch.Take(passed); },
              [](std::size_t read) { return read > kMostBytesBeforeASentence; }, kGpsdSilence)) {
    gpsd->Close(fd);
    return -1;
  }
  std::fprintf(stderr, "terrix: %s is gpsd at %s:%s\n", portName_.c_str(), places_.gpsdHost.c_str(),
               places_.gpsdPort.c_str());
  Take(std::move(gpsd));
  return fd;
}

int ReceiverFinder::TryDevice(const std::string& path, int stopFd) {
  auto device = std::make_unique<SerialDeviceConnector>(path, portName_);
  device->TellFruitlessHunt(false);
  std::string error;
  int fd = device->Open(error, stopFd);
  if (fd < 0) {
    // A missing device is the usual case, and one another port took is
    // that port's; these two the user can mend.
    const bool mendable = device->openFailure() == EACCES || device->openFailure() == EBUSY;
    if (mendable && device->takenBy().empty()) TellOnce(path, error + "; left alone");
    return -1;
  }
  if (!::isatty(fd)) {
    NoReceiver(path, fd);
    device->Close(fd);
    return -1;
  }
  pc::LineSettings settings;
  settings.baud = programmedRate_;
  // The modem lines stay up as opening left them: some receivers draw their
  // power from them.
  device->Configure(fd, settings, true, true);
  SerialDeviceConnector& hunted = *device;
  if (!Listen(fd, hunted, stopFd, [&hunted](const std::string&) { return !hunted.Hunting(); },
              [&hunted](std::size_t) { return hunted.HuntTriedAll(); }, kSilence)) {
    // Silence says nothing: a receiver not yet powered, or one that waits
    // to be spoken to, is looked at again.
    if (hunted.HuntTriedAll()) NoReceiver(path, fd);
    device->Close(fd);
    return -1;
  }
  told_.erase(path);
  Take(std::move(device));
  return fd;
}

bool ReceiverFinder::Listen(int fd, StreamConnector& connector, int stopFd,
                            const std::function<bool(const std::string&)>& found,
                            const std::function<bool(std::size_t)>& hopeless, std::chrono::milliseconds silence) {
  early_.clear();
  std::size_t read = 0;
  const Clock::time_point start = Clock::now();
  Clock::time_point lastByte = start;
  std::string passed;
  char buffer[1024];
  while (Clock::now() - lastByte < silence && Clock::now() - start < kLongestListen) {
    auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(silence - (Clock::now() - lastByte));
    pollfd watched[2] = {{fd, POLLIN, 0}, {stopFd, POLLIN, 0}};
    int ready = ::poll(watched, 2, int(std::max<long>(1, wait.count())));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || watched[1].revents != 0) return false;
    if (ready == 0) continue;
    ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (count <= 0) return false;
    lastByte = Clock::now();
    passed.clear();
    read += std::size_t(count);
    connector.Filter(buffer, std::size_t(count), passed);
    early_ += passed;
    if (early_.size() > RateHunt::kHeldLimit) early_.erase(0, early_.size() - RateHunt::kHeldLimit);
    if (found(passed)) return true;
    if (hopeless(read)) return false;
  }
  return false;
}

void ReceiverFinder::Take(std::unique_ptr<StreamConnector> connector) {
  taken_ = std::move(connector);
  lastTaken_ = "auto (" + taken_->Describe() + ")";
}

void ReceiverFinder::NoReceiver(const std::string& path, int fd) {
  if (auto identity = DeviceIdentity::OfDescriptor(fd)) noReceivers_[DeviceOf(path)] = *identity;
}

void ReceiverFinder::TellOnce(const std::string& path, const std::string& text) {
  if (!told_.insert(path).second) return;
  std::fprintf(stderr, "terrix: %s auto: %s: %s\n", portName_.c_str(), path.c_str(), text.c_str());
}

void ReceiverFinder::Configure(int fd, const pc::LineSettings& settings, bool dtr, bool rts) {
  programmedRate_ = settings.baud;
  if (taken_) taken_->Configure(fd, settings, dtr, rts);
}

pc::ModemInputs ReceiverFinder::ModemInputsOf(int fd) {
  return taken_ ? taken_->ModemInputsOf(fd) : StreamConnector::ModemInputsOf(fd);
}

bool ReceiverFinder::HasModemLines(int fd) { return taken_ ? taken_->HasModemLines(fd) : false; }

void ReceiverFinder::Filter(const char* bytes, std::size_t count, std::string& passed) {
  // What came while the receiver was being found goes first, in order.
  passed += early_;
  early_.clear();
  if (taken_) {
    taken_->Filter(bytes, count, passed);
  } else {
    passed.append(bytes, count);
  }
}

void ReceiverFinder::Closed() {
  if (taken_) taken_->Closed();
  taken_.reset();
  early_.clear();
}

bool ReceiverFinder::Write(int fd, std::uint8_t byte) {
  return taken_ ? taken_->Write(fd, byte) : StreamConnector::Write(fd, byte);
}

void ReceiverFinder::Close(int fd) {
  if (taken_) {
    taken_->Close(fd);
  } else {
    StreamConnector::Close(fd);
  }
}

}  // namespace host

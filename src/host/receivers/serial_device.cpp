#include "host/receivers/serial_device.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <map>
#include <mutex>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace host {

namespace {

struct Speed {
  int baud;
  speed_t code;
};

// The speeds a program can program come first: 115200 / divisor never
// exceeds 115200. The faster ones are for receivers given a fixed rate.
constexpr Speed kSpeeds[] = {
    {50, B50},       {75, B75},       {110, B110},       {134, B134},       {150, B150},
    {200, B200},     {300, B300},     {600, B600},       {1200, B1200},     {1800, B1800},
    {2400, B2400},   {4800, B4800},   {9600, B9600},     {19200, B19200},   {38400, B38400},
    {57600, B57600}, {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600},
};
constexpr std::size_t kProgrammableSpeeds = 17;

void SetModemLine(int fd, int line, bool on) {
  // A device without modem lines (a pseudo-terminal) refuses; nothing to do then.
  if (::ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &line) < 0) return;
}

// Whether another program has the terminal open exclusively. The kernel
// refuses such a device to everyone but the superuser; this keeps the
// superuser off it too.
bool HeldExclusively(int fd) {
  int exclusive = 0;
  return ::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0;
}

// The terminals this program holds, by device number, with the port that
// holds each. The kernel lets the superuser past an exclusive hold, and two
// ports may open one device at the same moment: the lock spans opening,
// checking and holding.
struct HeldTerminals {
  std::mutex mutex;
  std::map<dev_t, std::string> ports;
};

HeldTerminals& Held() {
  static HeldTerminals held;
  return held;
}

// The termios speed of exactly this many bits a second, or null.
const Speed* ExactSpeed(int baud) {
  for (const Speed& speed : kSpeeds) {
    if (speed.baud == baud) return &speed;
  }
  return nullptr;
}

speed_t TermiosSpeedOf(int baud) {
  const Speed* exact = ExactSpeed(baud);
  return exact != nullptr ? exact->code : NearestTermiosSpeed(baud);
}

}  // namespace

unsigned NearestTermiosSpeed(int baud) {
  const Speed* best = &kSpeeds[0];
  for (std::size_t i = 0; i < kProgrammableSpeeds; ++i) {
    if (std::abs(kSpeeds[i].baud - baud) < std::abs(best->baud - baud)) best = &kSpeeds[i];
  }
  return best->code;
}

bool IsTermiosSpeed(int baud) { return ExactSpeed(baud) != nullptr; }

std::string DeviceOpenFailureText(int failure, const std::string& path, const std::string& portName,
                                  const std::string& takenBy) {
  if (failure == EACCES) {
    // Serial devices belong to a group (dialout on Debian and Ubuntu, uucp
    // elsewhere) whose members may use them.
    std::string groupName = "dialout";
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 && status.st_gid != 0) {
      if (const group* owner = ::getgrgid(status.st_gid); owner != nullptr) groupName = owner->gr_name;
    }
    return "permission denied: add yourself to the " + groupName + " group (sudo usermod -aG " + groupName +
           " $USER) and log in again";
  }
  if (failure == EBUSY && !takenBy.empty()) return "busy: " + takenBy + " has it";
  if (failure == EBUSY) {
    return "busy: another program (gpsd?) holds it open exclusively; TERRIX_" + portName +
           "=gpsd:localhost reads it through gpsd";
  }
  return std::string("cannot open (") + std::strerror(failure) + ")";
}

int SerialDeviceConnector::Open(std::string& error, int) {
  if (spent_ && DeviceIdentity::OfPath(path_) == spent_) {
    error = "read to its end; read again once it changes";
    std::lock_guard<std::mutex> lock(mutex_);
    openFailure_ = ENODATA;
    takenBy_.clear();
    return -1;
  }
  spent_.reset();
  std::unique_lock<std::mutex> held(Held().mutex);
  int fd = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  int failure = fd < 0 ? errno : 0;
  std::string takenBy;
  struct stat status {};
  const bool terminal = fd >= 0 && ::isatty(fd) && ::fstat(fd, &status) == 0;
  if (terminal) {
    auto holder = Held().ports.find(status.st_rdev);
    if (holder != Held().ports.end()) takenBy = holder->second;
    if (!takenBy.empty() || HeldExclusively(fd)) {
      ::close(fd);
      fd = -1;
      failure = EBUSY;
    } else if (::ioctl(fd, TIOCEXCL) == 0) {
      Held().ports[status.st_rdev] = portName_;
    }
  }
  held.unlock();
  std::lock_guard<std::mutex> lock(mutex_);
  openFailure_ = failure;
  takenBy_ = takenBy;
  if (fd < 0) {
    error = DeviceOpenFailureText(failure, path_, portName_, takenBy);
    return -1;
  }
  holding_ = terminal;
  heldDevice_ = status.st_rdev;
  fd_ = fd;
  configured_ = false;
  appliedRate_ = 0;
  hunt_.reset();
  // The first Configure, which follows at once, starts the hunt at the
  // programmed rate.
  return fd;
}

void SerialDeviceConnector::SetLine(int fd, const pc::LineSettings& settings, int rate) {
  termios mode{};
  if (::tcgetattr(fd, &mode) != 0) return;  // not a terminal: nothing to set
  ::cfmakeraw(&mode);
  mode.c_cflag |= CLOCAL | CREAD;
  mode.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
  mode.c_cflag |= kSizes[(settings.dataBits - 5) & 3];
  switch (settings.parity) {
    case 'E': mode.c_cflag |= PARENB; break;
    case 'O': mode.c_cflag |= PARENB | PARODD; break;
    case 'M': mode.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case 'S': mode.c_cflag |= PARENB | CMSPAR; break;
    default: break;
  }
  if (settings.stopBits == 2) mode.c_cflag |= CSTOPB;
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  speed_t speed = TermiosSpeedOf(rate);
  ::cfsetispeed(&mode, speed);
  ::cfsetospeed(&mode, speed);
  ::tcsetattr(fd, TCSANOW, &mode);
  // What the device holds was read at the speed it had before (or before it
  // was opened at all): noise at this one.
  if (rate != appliedRate_) ::tcflush(fd, TCIFLUSH);
  applied_ = settings;
  appliedRate_ = rate;
}

void SerialDeviceConnector::Configure(int fd, const pc::LineSettings& settings, bool dtr, bool rts) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!configured_ && fixedRate_ == 0 && ::isatty(fd)) hunt_ = std::make_unique<RateHunt>(settings.baud);
  // A new rate from the program is the best guess while none is found; a
  // found one is the receiver's and stays.
  if (hunt_ && !hunt_->found() && hunt_->programmedRate() != settings.baud) hunt_->Restart(settings.baud);
  int rate = fixedRate_ != 0 ? fixedRate_ : hunt_ ? hunt_->rate() : settings.baud;
  if (!configured_ || !(settings == applied_) || rate != appliedRate_) SetLine(fd, settings, rate);
  if (!configured_ || dtr != dtr_) SetModemLine(fd, TIOCM_DTR, dtr);
  if (!configured_ || rts != rts_) SetModemLine(fd, TIOCM_RTS, rts);
  dtr_ = dtr;
  rts_ = rts;
  configured_ = true;
}

void SerialDeviceConnector::Filter(const char* bytes, std::size_t count, std::string& passed) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!hunt_) {
    passed.append(bytes, count);
    return;
  }
  bool wasFound = hunt_->found();
  bool hadTriedAll = hunt_->triedAll();
  if (hunt_->Take(bytes, count, RateHunt::Clock::now(), passed)) SetLine(fd_, applied_, hunt_->rate());
  if (!wasFound && hunt_->found()) {
    std::fprintf(stderr, "terrix: %s is %s at %d baud\n", portName_.c_str(), path_.c_str(), hunt_->rate());
  }
  if (!hadTriedAll && hunt_->triedAll() && tellFruitlessHunt_) {
    std::fprintf(stderr,
                 "terrix: %s %s: no checksummed NMEA sentence at any usual rate; still listening (a fixed rate: "
                 "TERRIX_%s=%s@RATE)\n",
                 portName_.c_str(), path_.c_str(), portName_.c_str(), path_.c_str());
  }
}

void SerialDeviceConnector::Close(int fd) {
  {
    std::lock_guard<std::mutex> held(Held().mutex);
    std::lock_guard<std::mutex> lock(mutex_);
    if (holding_ && fd == fd_) {
      // A pseudo-terminal's far side keeps the terminal, and with it the
      // hold, after the last close of this side.
      ::ioctl(fd, TIOCNXCL);
      Held().ports.erase(heldDevice_);
      holding_ = false;
    }
  }
  // A file is closed when it has been read to its end (or the port goes).
  struct stat status {};
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) spent_ = DeviceIdentity::Of(status);
  StreamConnector::Close(fd);
}

void SerialDeviceConnector::Closed() {
  std::lock_guard<std::mutex> lock(mutex_);
  configured_ = false;
  hunt_.reset();
  fd_ = -1;
}

bool SerialDeviceConnector::Hunting() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return hunt_ && !hunt_->found();
}

bool SerialDeviceConnector::HuntTriedAll() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return hunt_ && hunt_->triedAll();
}

bool SerialDeviceConnector::HasModemLines(int fd) {
  int lines = 0;
  return ::ioctl(fd, TIOCMGET, &lines) == 0;
}

pc::ModemInputs SerialDeviceConnector::ModemInputsOf(int fd) {
  int lines = 0;
  if (::ioctl(fd, TIOCMGET, &lines) < 0) return StreamConnector::ModemInputsOf(fd);
  return pc::ModemInputs{(lines & TIOCM_CTS) != 0, (lines & TIOCM_DSR) != 0, (lines & TIOCM_RNG) != 0,
                         (lines & TIOCM_CAR) != 0};
}

}  // namespace host

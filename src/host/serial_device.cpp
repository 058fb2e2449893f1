/*
 * Opens a host terminal device for a StreamBackEnd and keeps its line mode and modem outputs in
 * step with the UART. The back end calls Open, then Configure on the new descriptor, and Configure
 * again when the settings or modem outputs change. The members remember what was last applied, so
 * a call touches only what differs; Closed forgets it, so a reopened device is set up in full.
 */
#include "host/serial_device.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace host {

namespace {

struct Speed {
  int baud;
  speed_t code;
};

constexpr Speed kSpeeds[] = {
    {50, B50},       {75, B75},       {110, B110},     {134, B134},       {150, B150},
    {200, B200},     {300, B300},     {600, B600},     {1200, B1200},     {1800, B1800},
    {2400, B2400},   {4800, B4800},   {9600, B9600},   {19200, B19200},   {38400, B38400},
    {57600, B57600}, {115200, B115200},
};

void SetModemLine(int fd, int line, bool on) {
  // A device without modem lines (a pseudo-terminal) refuses; nothing to do then.
  if (::ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &line) < 0) return;
}

}  // namespace

unsigned NearestTermiosSpeed(int baud) {
  // The strict comparison keeps the earlier, slower entry on a tie: 7200 is 2400 away from both
  // 4800 and 9600 and gives B4800.
  const Speed* best = &kSpeeds[0];
  for (const Speed& speed : kSpeeds) {
    if (std::abs(speed.baud - baud) < std::abs(best->baud - baud)) best = &speed;
  }
  return best->code;
}

int SerialDeviceConnector::Open(std::string& error, int) {
  int fd = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) error = std::string("cannot open (") + std::strerror(errno) + ")";
  return fd;
}

void SerialDeviceConnector::Configure(int fd, const pc::LineSettings& settings, bool dtr, bool rts) {
  if (!configured_ || !(settings == applied_)) {
    termios mode{};
    if (::tcgetattr(fd, &mode) == 0) {
      ::cfmakeraw(&mode);
      mode.c_cflag |= CLOCAL | CREAD;
      // The mode read from the device may hold earlier bits, so these are cleared before the
      // wanted ones go in. CRTSCTS stays off because RTS follows the UART.
      mode.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
      static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
      // 7 data bits give index 2, CS7; the mask keeps the index within the table.
      mode.c_cflag |= kSizes[(settings.dataBits - 5) & 3];
      switch (settings.parity) {
        case 'E': mode.c_cflag |= PARENB; break;
        case 'O': mode.c_cflag |= PARENB | PARODD; break;
        case 'M': mode.c_cflag |= PARENB | CMSPAR | PARODD; break;
        case 'S': mode.c_cflag |= PARENB | CMSPAR; break;
        default: break;
      }
      if (settings.stopBits == 2) mode.c_cflag |= CSTOPB;
      // With a minimum of 0, a read without data could return 0, which the back end takes for a
      // closed device.
      mode.c_cc[VMIN] = 1;
      mode.c_cc[VTIME] = 0;
      speed_t speed = NearestTermiosSpeed(settings.baud);
      ::cfsetispeed(&mode, speed);
      ::cfsetospeed(&mode, speed);
      // Something that is not a terminal (a pipe, a file) takes the bytes without a line.
      ::tcsetattr(fd, TCSANOW, &mode);
    }
    applied_ = settings;
  }
  if (!configured_ || dtr != dtr_) SetModemLine(fd, TIOCM_DTR, dtr);
  if (!configured_ || rts != rts_) SetModemLine(fd, TIOCM_RTS, rts);
  dtr_ = dtr;
  rts_ = rts;
  configured_ = true;
}

pc::ModemInputs SerialDeviceConnector::ModemInputsOf(int fd) {
  int lines = 0;
  if (::ioctl(fd, TIOCMGET, &lines) < 0) return StreamConnector::ModemInputsOf(fd);
  return pc::ModemInputs{(lines & TIOCM_CTS) != 0, (lines & TIOCM_DSR) != 0, (lines & TIOCM_RNG) != 0,
                         (lines & TIOCM_CAR) != 0};
}

}  // namespace host

/*
 * Offers a port as a pseudo-terminal for another program to open. The pair is made in the
 * constructor, so its name is known before the first Open, which only hands over the waiting
 * master. Close gives up both sides, and the Open after it creates a fresh pair.
 */
#include "host/receivers/serial_pty.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace host {

PseudoTerminalConnector::PseudoTerminalConnector(std::string portName) : portName_(std::move(portName)) {
  std::string error;
  if (!Create(error)) std::fprintf(stderr, "terrix: %s: no pseudo-terminal (%s)\n", portName_.c_str(), error.c_str());
}

PseudoTerminalConnector::~PseudoTerminalConnector() {
  if (master_ >= 0) ::close(master_);
  if (farSide_ >= 0) ::close(farSide_);
}

bool PseudoTerminalConnector::Create(std::string& error) {
  int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
    error = std::strerror(errno);
    if (master >= 0) ::close(master);
    return false;
  }
  char name[128];
  if (::ptsname_r(master, name, sizeof name) != 0) {
    error = std::strerror(errno);
    ::close(master);
    return false;
  }
  int farSide = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (farSide < 0) {
    error = std::strerror(errno);
    ::close(master);
    return false;
  }
  // Raw, so that nothing is echoed back to us or changed on the way.
  termios mode{};
  if (::tcgetattr(farSide, &mode) == 0) {
    ::cfmakeraw(&mode);
    ::tcsetattr(farSide, TCSANOW, &mode);
  }
  master_ = master;
  farSide_ = farSide;
  farSideName_ = name;
  std::fprintf(stderr, "terrix: %s is %s\n", portName_.c_str(), name);
  return true;
}

int PseudoTerminalConnector::Open(std::string& error, int) {
  if (master_ < 0 && !Create(error)) return -1;
  int fd = master_;
  // From here the caller owns the descriptor and returns it through Close; clearing the member
  // keeps the destructor from closing it too, and makes a later Open create a new pair.
  master_ = -1;
  return fd;
}

void PseudoTerminalConnector::Close(int fd) {
  ::close(fd);
  // The next Open makes a new one, under a new name.
  if (farSide_ >= 0) ::close(farSide_);
  // Marked closed so that the destructor does not close a reused descriptor number.
  farSide_ = -1;
}

}  // namespace host

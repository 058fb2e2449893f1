#pragma once
#include <string>

#include "host/stream_back_end.h"

namespace host {

// A serial device of the host (/dev/ttyUSB0, /dev/ttyS0, a pseudo-terminal's
// far side), raw, at the line settings programmed into the UART, with DTR and
// RTS following its modem control register and CTS read back.
class SerialDeviceConnector : public StreamConnector {
 public:
  explicit SerialDeviceConnector(std::string path) : path_(std::move(path)) {}
  std::string Describe() const override { return path_; }
  int Open(std::string& error, int stopFd) override;
  void Configure(int fd, const pc::LineSettings& settings, bool dtr, bool rts) override;
  pc::ModemInputs ModemInputsOf(int fd) override;
  void Closed() override { configured_ = false; }

 private:
  std::string path_;
  bool configured_ = false;  // the values below are in the device
  pc::LineSettings applied_;
  bool dtr_ = false;
  bool rts_ = false;
};

// The termios speed nearest to a baud rate.
unsigned NearestTermiosSpeed(int baud);

}  // namespace host

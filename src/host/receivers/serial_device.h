#pragma once
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>

#include "host/receivers/device_identity.h"
#include "host/receivers/rate_hunt.h"
#include "host/receivers/stream_back_end.h"

namespace host {

// A serial device of the host (/dev/ttyUSB0, /dev/ttyS0, a pseudo-terminal's
// far side), raw, with the frame programmed into the UART, DTR and RTS
// following its modem control register and CTS read back.
//
// Its speed is the receiver's, not necessarily the program's: a device given
// a fixed rate runs at it whatever the program programs; otherwise a terminal
// is hunted (see RateHunt), and once a rate is found it stays until the
// device is opened again, with one line on standard error: "terrix: COM1 is
// /dev/ttyUSB0 at 9600 baud". Something that is not a terminal (a pipe, a
// file) has no speed and passes its bytes as they come.
//
// A regular file named as the device is read to its end, and opened again
// only once it has been written again, rather than replayed every few
// seconds.
//
// A device another program holds open exclusively (gpsd does) is left alone,
// and a terminal once opened is held exclusively in turn, so that neither
// another program nor another port of this one takes the same receiver.
class SerialDeviceConnector : public StreamConnector {
 public:
  // fixedRate 0: hunted. portName ("COM1") is for the notice.
  explicit SerialDeviceConnector(std::string path, std::string portName = "COM1", int fixedRate = 0)
      : path_(std::move(path)), portName_(std::move(portName)), fixedRate_(fixedRate) {}
  std::string Describe() const override { return path_; }
  int Open(std::string& error, int stopFd) override;
  void Configure(int fd, const pc::LineSettings& settings, bool dtr, bool rts) override;
  pc::ModemInputs ModemInputsOf(int fd) override;
  bool HasModemLines(int fd) override;
  void Filter(const char* bytes, std::size_t count, std::string& passed) override;
  void Closed() override;
  void Close(int fd) override;

  const std::string& path() const { return path_; }
  // What the last Open failed of (an errno value), 0 after a success.
  int openFailure() const { return openFailure_; }
  // The other port of this program that held the device when the last Open
  // failed with EBUSY; empty when none did.
  const std::string& takenBy() const { return takenBy_; }
  // Whether the open device is a terminal whose speed is still sought, and
  // whether every rate has been tried once.
  bool Hunting() const;
  bool HuntTriedAll() const;
  // Whether a hunt that went through every rate in vain says so on standard
  // error (once per opening); the receiver finder moves on instead.
  void TellFruitlessHunt(bool tell) { tellFruitlessHunt_ = tell; }

 private:
  void SetLine(int fd, const pc::LineSettings& settings, int rate);

  std::string path_;
  std::string portName_;
  int fixedRate_;
  bool tellFruitlessHunt_ = true;

  mutable std::mutex mutex_;  // Filter runs on the reader thread, Configure on either
  int fd_ = -1;
  std::unique_ptr<RateHunt> hunt_;  // null when not hunted
  bool configured_ = false;         // the values below are in the device
  pc::LineSettings applied_;
  int appliedRate_ = 0;
  bool dtr_ = false;
  bool rts_ = false;
  int openFailure_ = 0;
  std::string takenBy_;
  std::optional<DeviceIdentity> spent_;  // a regular file read to its end, as it was then
  bool holding_ = false;  // fd_ is a terminal held exclusively by this connector
  dev_t heldDevice_ = 0;
};

// The termios speed nearest to a baud rate.
unsigned NearestTermiosSpeed(int baud);
// Whether termios has a speed of exactly this many bits a second.
bool IsTermiosSpeed(int baud);

// The reason a device could not be opened, with what to do about it where
// the user can do something: "permission denied: ..." names the group that
// owns the device, "busy: ..." the port of this program that holds it
// (takenBy), or else the gpsd that likely does.
std::string DeviceOpenFailureText(int failure, const std::string& path, const std::string& portName,
                                  const std::string& takenBy = "");

}  // namespace host

#pragma once
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/receivers/device_identity.h"
#include "host/receivers/stream_back_end.h"

namespace host {

// Where the receiver finder looks, in order.
struct ReceiverPlaces {
  std::string gpsdHost = "localhost";  // empty: no gpsd is asked
  std::string gpsdPort = "2947";
  std::vector<std::string> devicePatterns = {"/dev/serial/by-id/*", "/dev/ttyACM*", "/dev/ttyUSB*"};

  // The defaults, or the settings TERRIX_AUTO_GPSD (HOST:PORT, or none) and
  // TERRIX_AUTO_DEVICES (glob patterns separated by blanks) in their place;
  // nullptr for a setting not given. A bad gpsd setting gets a notice on
  // standard error, and no gpsd is asked.
  static ReceiverPlaces FromSettings(const char* gpsd, const char* devices);
  // What the notice of an empty search lists: "gpsd at localhost:2947, /dev/ttyACM*".
  std::string Describe() const;
};

// TERRIX_COMn=auto: takes the first receiver it finds. A gpsd that answers
// with checksummed NMEA comes first; else each serial device the patterns
// name, hunted for its speed (see SerialDeviceConnector), until one sends a
// checksummed sentence. Standard error says what was taken ("terrix: COM1 is
// gpsd at localhost:2947", "terrix: COM1 is /dev/ttyACM0 at 9600 baud").
//
// The search runs in Open, on the back end's reader thread: while nothing is
// found the port is there with nothing connected, and the search is made
// again every few seconds, so that a receiver plugged in later is found; one
// that goes away is searched for again in the same way. Devices are only
// read, never written, until taken; one held open exclusively by another
// program is left alone, and one the user may not open is named once with
// what to do. A device found to be no receiver (one that sends, but no
// checksummed sentence at any usual rate, or no terminal at all) is not
// opened again until it changes (plugged in again, a link turned to another
// device): opening raises DTR, and many boards reset when it rises.
class ReceiverFinder : public StreamConnector {
 public:
  ReceiverFinder(std::string portName, ReceiverPlaces places)
      : portName_(std::move(portName)), places_(std::move(places)) {}

  std::string Describe() const override;
  int Open(std::string& error, int stopFd) override;
  void Configure(int fd, const pc::LineSettings& settings, bool dtr, bool rts) override;
  pc::ModemInputs ModemInputsOf(int fd) override;
  bool HasModemLines(int fd) override;
  void Filter(const char* bytes, std::size_t count, std::string& passed) override;
  void Closed() override;
  bool Write(int fd, std::uint8_t byte) override;
  void Close(int fd) override;

 private:
  // One search of every place; the descriptor of what was taken, or -1.
  int Search(int stopFd);
  int TryGpsd(int stopFd);
  int TryDevice(const std::string& path, int stopFd);
  // Reads fd through `connector` until `found` says so (true), or `hopeless`
  // does (given the bytes read so far), the source stays silent too long or
  // the back end stops (false). What the connector passes is kept for the
  // program, at most as much as a rate hunt holds.
  bool Listen(int fd, StreamConnector& connector, int stopFd, const std::function<bool(const std::string&)>& found,
              const std::function<bool(std::size_t)>& hopeless, std::chrono::milliseconds silence);
  void Take(std::unique_ptr<StreamConnector> connector);
  void TellOnce(const std::string& path, const std::string& text);
  // Remembers the device open as fd as no receiver.
  void NoReceiver(const std::string& path, int fd);

  std::string portName_;
  ReceiverPlaces places_;
  int programmedRate_ = 4800;  // what the program programs when it opens the port
  std::unique_ptr<StreamConnector> taken_;
  std::string lastTaken_ = "auto";  // what the notice of its going names
  std::string early_;  // bytes read while the receiver was being found, for the program
  std::set<std::string> told_;
  std::vector<std::string> lastTried_;  // the devices the last search listened to
  // Devices found to be no receiver, as they were then.
  std::map<std::string, DeviceIdentity> noReceivers_;
};

}  // namespace host

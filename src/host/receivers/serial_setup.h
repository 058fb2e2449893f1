#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "pc/machine.h"
#include "pc/devices/serial_back_end.h"
#include "pc/devices/uart8250.h"
#include "host/receivers/receiver_finder.h"

namespace host {

// What COM1 to COM4 are connected to, one text each as TERRIX_COM1 to
// TERRIX_COM4 give it:
//   ""                COM1, COM2: a port with nothing connected; COM3, COM4: no port
//   "none"            no port: no UART on the bus, address 0 in the BIOS data area
//   "pty"             a new pseudo-terminal, its name told on standard error
//   "tcp:HOST:PORT"   a TCP server sending NMEA sentences
//   "gpsd:HOST[:PORT]"  gpsd's NMEA output (port 2947 unless given)
//   "script:FILE"     bytes at given ticks (see ScriptedSerial::AddScript)
//   "auto"            the first receiver found (see ReceiverFinder)
//   "DEVICE@RATE"     a serial device at a fixed rate (bits a second)
//   anything else     the path of a serial device, its rate hunted
// How every port's receiver is read: TERRIX_TALKER (see
// TalkerAdapter::ForSetting) and where "auto" looks.
struct ReceiverSettings {
  std::string talker;
  ReceiverPlaces autoPlaces;
};

struct SerialOptions {
  std::array<std::string, 4> backEnds;
  ReceiverSettings receivers;
};

// The machine's serial ports: one UART on the bus per port, its far end, and
// its base address in the BIOS data area. Taken off the machine again when
// destroyed, which must happen before the machine goes.
class SerialPorts {
 public:
  static constexpr std::array<std::uint16_t, 4> kBaseAddress = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
  static constexpr std::array<int, 4> kIrq = {4, 3, 4, 3};

  explicit SerialPorts(pc::Machine& machine) : machine_(machine) {}
  ~SerialPorts();
  SerialPorts(const SerialPorts&) = delete;
  SerialPorts& operator=(const SerialPorts&) = delete;

  // Puts COM`number` (1 to 4) on the machine with this far end, in place of
  // what was there.
  void Connect(int number, std::unique_ptr<pc::SerialBackEnd> backEnd);
  // Takes COM`number` off the bus and out of the BIOS data area.
  void Remove(int number);
  // nullptr for a port that is not there.
  pc::Uart8250* uart(int number) const;
  pc::SerialBackEnd* backEnd(int number) const;

 private:
  struct Port {
    std::unique_ptr<pc::SerialBackEnd> backEnd;
    std::unique_ptr<pc::Uart8250> uart;
  };
  pc::Machine& machine_;
  std::array<Port, 4> ports_;
};

// The far end one TERRIX_COMn value names for COM`number`; nullptr when the
// port is not to exist. A value that cannot be used gives a notice on standard
// error and a port with nothing connected: serial trouble never stops TERRIX.
std::unique_ptr<pc::SerialBackEnd> MakeSerialBackEnd(int number, const std::string& value, pc::Frontend& frontend,
                                                     const ReceiverSettings& settings = ReceiverSettings{});

// Installs the ports the options name on the machine.
std::unique_ptr<SerialPorts> AttachSerialPorts(pc::Machine& machine, const SerialOptions& options);

}  // namespace host

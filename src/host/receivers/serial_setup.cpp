/*
 * Turns the text setting of each COM port into a back end and wires it to an emulated UART. A null
 * back end means that the port does not exist for the program, while NothingConnected leaves a
 * UART there with nothing on its line. Connecting and removing keep the UART's bus mapping, its
 * event source and the port's word in the BIOS data area in step. The machine must outlive the
 * ports, because their destructor still removes them from it.
 */
#include "host/receivers/serial_setup.h"

#include <cstdio>
#include <cstdlib>

#include "host/receivers/nothing_connected.h"
#include "host/receivers/receiver_finder.h"
#include "host/receivers/scripted_serial.h"
#include "host/receivers/serial_device.h"
#include "host/receivers/serial_network.h"
#include "host/receivers/serial_pty.h"
#include "host/receivers/stream_back_end.h"
#include "pc/memory.h"

namespace host {

namespace {

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The BIOS keeps one 16-bit base address per port, so COM3 is at kComBase + 4.
std::uint16_t BiosWordOffset(int number) { return std::uint16_t(pc::bios::kComBase + 2 * (number - 1)); }

// "DEVICE@RATE": the device and its fixed rate; a value without "@" and
// digits after it is a path alone, with rate 0.
void SplitDeviceRate(const std::string& value, std::string& path, std::string& rateText) {
  // The last "@" counts, so a path may contain others: "/dev/ttyUSB0@9600" gives "/dev/ttyUSB0"
  // and "9600", while "/dev/a@b" stays whole.
  std::size_t at = value.rfind('@');
  path = value;
  rateText.clear();
  if (at == std::string::npos || at + 1 == value.size()) return;
  for (std::size_t i = at + 1; i < value.size(); ++i) {
    if (value[i] < '0' || value[i] > '9') return;
  }
  path = value.substr(0, at);
  rateText = value.substr(at + 1);
}

}  // namespace

SerialPorts::~SerialPorts() {
  for (int number = 1; number <= 4; ++number) Remove(number);
}

// Replaces whatever the port had. A null back end or a number outside 1 to 4 changes nothing.
void SerialPorts::Connect(int number, std::unique_ptr<pc::SerialBackEnd> backEnd) {
  if (number < 1 || number > 4 || !backEnd) return;
  Remove(number);
  std::size_t index = std::size_t(number - 1);
  Port& port = ports_[index];
  port.backEnd = std::move(backEnd);
  // The UART is given a reference to the back end, so the back end has to be in place first and
  // must live longer.
  port.uart = std::make_unique<pc::Uart8250>(kBaseAddress[index], kIrq[index], machine_.clock(), machine_.pic(),
                                             *port.backEnd);
  machine_.bus().Map(kBaseAddress[index], std::uint16_t(kBaseAddress[index] + pc::Uart8250::kPortCount - 1),
                     port.uart.get());
  machine_.AddEventSource(port.uart.get());
  machine_.memory().Write16(pc::bios::kDataSegment, BiosWordOffset(number), kBaseAddress[index]);
}

void SerialPorts::Remove(int number) {
  if (number < 1 || number > 4) return;
  Port& port = ports_[std::size_t(number - 1)];
  // A zero word tells programs that the port is absent. It is written even when no UART was ever
  // connected, so that Remove also clears a port left unused from the start.
  machine_.memory().Write16(pc::bios::kDataSegment, BiosWordOffset(number), 0);
  if (!port.uart) return;
  // The bus and the machine hold plain pointers to the UART, so both must let go of it before it
  // is destroyed.
  machine_.bus().Unmap(port.uart->base());
  machine_.RemoveEventSource(port.uart.get());
  // The UART goes before the back end it refers to.
  port.uart.reset();
  port.backEnd.reset();
}

pc::Uart8250* SerialPorts::uart(int number) const {
  return number >= 1 && number <= 4 ? ports_[std::size_t(number - 1)].uart.get() : nullptr;
}

pc::SerialBackEnd* SerialPorts::backEnd(int number) const {
  return number >= 1 && number <= 4 ? ports_[std::size_t(number - 1)].backEnd.get() : nullptr;
}

// Returns null only for a port that should not exist. A setting that cannot be used is reported on
// standard error and yields NothingConnected, so the program still finds the port.
std::unique_ptr<pc::SerialBackEnd> MakeSerialBackEnd(int number, const std::string& value, pc::Frontend& frontend,
                                                     const ReceiverSettings& settings) {
  std::string portName = "COM" + std::to_string(number);
  if (value == "none") return nullptr;
  // Without a setting, COM1 and COM2 exist with nothing connected, and COM3 and COM4 are absent.
  if (value.empty()) {
    if (number > 2) return nullptr;
    return std::make_unique<NothingConnected>();
  }
  // Holds the frontend by reference, so the frontend must outlive the back ends made here.
  auto wake = [&frontend] { frontend.Wake(); };
  auto stream = [&](std::unique_ptr<StreamConnector> connector) {
    return std::make_unique<StreamBackEnd>(portName, std::move(connector), wake,
                                           TalkerAdapter::ForSetting(settings.talker));
  };
  std::string host;
  std::string port;
  if (value == "pty") return stream(std::make_unique<PseudoTerminalConnector>(portName));
  if (value == "auto") return stream(std::make_unique<ReceiverFinder>(portName, settings.autoPlaces));
  if (StartsWith(value, "tcp:")) {
    // There is no default port for tcp, so "tcp:host" fails to split and falls through to the
    // HOST:PORT notice at the end; "gpsd:host" succeeds with gpsd's default.
    if (SplitHostPort(value.substr(4), nullptr, host, port)) return stream(std::make_unique<TcpConnector>(host, port));
  } else if (StartsWith(value, "gpsd:")) {
    if (SplitHostPort(value.substr(5), GpsdConnector::kDefaultPort, host, port)) {
      return stream(std::make_unique<GpsdConnector>(host, port));
    }
  } else if (StartsWith(value, "script:")) {
    auto script = std::make_unique<ScriptedSerial>();
    std::string error;
    if (script->Load(value.substr(7), error)) return script;
    std::fprintf(stderr, "terrix: %s: %s; nothing connected\n", portName.c_str(), error.c_str());
    return std::make_unique<NothingConnected>();
  } else {
    std::string path;
    std::string rateText;
    SplitDeviceRate(value, path, rateText);
    if (rateText.empty()) return stream(std::make_unique<SerialDeviceConnector>(path, portName));
    // Seven digits fit an int, so atoi cannot overflow; anything longer becomes 0, which is not a
    // termios speed and is refused below.
    int rate = rateText.size() <= 7 ? std::atoi(rateText.c_str()) : 0;
    if (IsTermiosSpeed(rate)) return stream(std::make_unique<SerialDeviceConnector>(path, portName, rate));
    std::fprintf(stderr, "terrix: TERRIX_%s=%s: %s is not a line speed (such as 4800, 9600, 38400, 115200); "
                 "nothing connected\n", portName.c_str(), value.c_str(), rateText.c_str());
    return std::make_unique<NothingConnected>();
  }
  std::fprintf(stderr, "terrix: TERRIX_%s=%s needs HOST:PORT; nothing connected\n", portName.c_str(), value.c_str());
  return std::make_unique<NothingConnected>();
}

std::unique_ptr<SerialPorts> AttachSerialPorts(pc::Machine& machine, const SerialOptions& options) {
  auto ports = std::make_unique<SerialPorts>(machine);
  for (int number = 1; number <= 4; ++number) {
    auto backEnd = MakeSerialBackEnd(number, options.backEnds[std::size_t(number - 1)], machine.frontend(),
                                     options.receivers);
    if (backEnd) {
      ports->Connect(number, std::move(backEnd));
    } else {
      // Nothing is connected yet, but this writes the zero that marks the port absent in the BIOS
      // data area.
      ports->Remove(number);
    }
  }
  return ports;
}

}  // namespace host

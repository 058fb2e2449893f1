#pragma once
// A machine on the real clock with its serial ports attached and nothing
// connected, for the driver's tests over real host connections.
#include <gtest/gtest.h>

#include <memory>

#include "host/clocks.h"
#include "host/screen/headless_frontend.h"
#include "host/receivers/serial_setup.h"
#include "host/receivers/stream_back_end.h"
#include "pc/machine.h"
#include "com/com_driver.h"
#include "support/temp_folder.h"

class RealPortTest : public ::testing::Test {
 protected:
  RealPortTest() : machine(clock, frontend, root.path().string()) {
    pc::SetCurrent(&machine);
    ports = host::AttachSerialPorts(machine, host::SerialOptions{});
  }
  ~RealPortTest() override { Detach(); }

  // Closes the ports and lets go of the machine; once only, however often
  // called.
  void Detach() {
    if (!ports) return;
    ComCloseAll();
    ports.reset();
    pc::SetCurrent(nullptr);
  }

  host::StreamBackEnd* ConnectStream(std::unique_ptr<host::StreamConnector> connector) {
    auto backEnd = std::make_unique<host::StreamBackEnd>("COM1", std::move(connector), [this] { frontend.Wake(); });
    host::StreamBackEnd* stream = backEnd.get();
    ports->Connect(1, std::move(backEnd));
    return stream;
  }

  host::RealClock clock;
  host::HeadlessFrontend frontend;
  testing_support::TempFolder root{"terrix-drive-c"};  // drive C:
  pc::Machine machine;
  std::unique_ptr<host::SerialPorts> ports;
};

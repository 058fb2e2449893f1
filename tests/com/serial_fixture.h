#pragma once
// A machine on a virtual clock with COM1 and COM2 connected to scripted far
// ends, for the driver's tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "support/temp_folder.h"
#include "host/clocks.h"
#include "host/screen/headless_frontend.h"
#include "host/receivers/scripted_serial.h"
#include "host/receivers/serial_setup.h"
#include "pc/machine.h"
#include "pc/devices/uart8250.h"
#include "com/com_driver.h"

class SerialTest : public ::testing::Test {
 protected:
  SerialTest() : machine(clock, frontend, root.path().string()) {
    pc::SetCurrent(&machine);
    ports = host::AttachSerialPorts(machine, host::SerialOptions{});
    com1 = Connect(1);
    com2 = Connect(2);
  }
  ~SerialTest() override {
    ComCloseAll();
    ports.reset();
    pc::SetCurrent(nullptr);
  }

  host::ScriptedSerial* Connect(int number) {
    auto script = std::make_unique<host::ScriptedSerial>();
    host::ScriptedSerial* far = script.get();
    ports->Connect(number, std::move(script));
    return far;
  }
  pc::Uart8250& uart(int number) { return *ports->uart(number); }

  // The far end has these bytes ready `ticks` clock ticks from now.
  void Feed(const std::string& bytes, double ticks = 0, host::ScriptedSerial* far = nullptr) {
    (far ? far : com1)->AddBytes(clock.Now() + pc::Cycles(ticks * pc::kCyclesPerTick), bytes);
  }
  // Lets emulated time pass as a waiting program would.
  void RunTicks(int ticks) {
    pc::Cycles until = clock.Now() + pc::TicksToCycles(std::uint64_t(ticks));
    while (clock.Now() < until) machine.WaitForEvent();
  }
  std::uint16_t Ticks() const { return std::uint16_t(machine.Ticks()); }

  void OpenCom1(const std::string& tail = ":4800,N,8,1,4096,NON") {
    ComOpen("COM1" + tail);
    ASSERT_EQ(ComLastError(), 0);
  }

  host::VirtualClock clock;
  host::HeadlessFrontend frontend;
  testing_support::TempFolder root{"terrix-drive-c"};  // drive C:
  pc::Machine machine;
  std::unique_ptr<host::SerialPorts> ports;
  host::ScriptedSerial* com1 = nullptr;
  host::ScriptedSerial* com2 = nullptr;
};

#pragma once
// A test machine for the data sources: a fresh shared state, a trace of what
// is shown (to read status messages that are gone from the screen again), key
// typing, log files on drive C:, and on request a UART at COM1 with a
// receiver behind it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "pc/bios/bios_keys.h"
#include "pc/devices/cga.h"
#include "pc/dos/dos_files.h"
#include "pc/io_bus.h"
#include "pc/memory.h"
#include "pc/devices/serial_back_end.h"
#include "pc/trace_log.h"
#include "pc/devices/uart8250.h"
#include "com/com_driver.h"
#include "state/shared_state.h"
#include "support/test_machine.h"
#include "support/trace_file.h"
#include "util/text_routines.h"
#include "support/program_state.h"

namespace gps_testing {

// "$" + body + "*" + checksum, the checksum worked out here.
inline std::string Sentence(const std::string& body) {
  unsigned checksum = 0;
  for (unsigned char c : body) checksum ^= c;
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02X", checksum);
  return "$" + body + "*" + hex;
}

// An "$GPRMC" of the given time (hhmmss) with a valid position.
inline std::string Rmc(const std::string& time, const std::string& latitude = "4807.038",
                       const std::string& longitude = "01131.000", const std::string& date = "230394") {
  return Sentence("GPRMC," + time + ",A," + latitude + ",N," + longitude + ",E,022.4,084.4," + date + ",003.1,W");
}

inline std::string Gga(const std::string& time, const std::string& latitude = "4807.038",
                       const std::string& longitude = "01131.000", const std::string& altitude = "545.4") {
  return Sentence("GPGGA," + time + "," + latitude + ",N," + longitude + ",E,1,08,0.9," + altitude + ",M,46.9,M,,");
}

inline std::string CrLfLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// What the far end of COM1 sends and what it received.
class ScriptedReceiver : public pc::SerialBackEnd {
 public:
  pc::Cycles NextByteTime(pc::Cycles) override { return pending.empty() ? kNever : 0; }
  std::uint8_t TakeByte() override {
    std::uint8_t byte = pending.front();
    pending.pop_front();
    return byte;
  }
  void Send(std::uint8_t byte) override { received.push_back(char(byte)); }
  void SetLineSettings(const pc::LineSettings& settings) override { lineSettings = settings; }
  void SetModemOutputs(bool dataTerminalReady, bool requestToSend) override {
    dtr = dataTerminalReady;
    rts = requestToSend;
  }
  pc::ModemInputs GetModemInputs() override { return pc::ModemInputs{true, true, false, false}; }

  void Queue(const std::string& bytes) { pending.insert(pending.end(), bytes.begin(), bytes.end()); }

  std::deque<std::uint8_t> pending;
  std::string received;
  pc::LineSettings lineSettings;
  bool dtr = false;
  bool rts = false;
};

class DataSourcesTest : public ::testing::Test {
 protected:
  static constexpr std::uint16_t kCom1Base = 0x3F8;
  static constexpr int kCom1Irq = 4;

  void SetUp() override {
    testing_support::ResetProgramState();
    tracePath = (machine.folder.parent_path() / (machine.folder.filename().string() + "-trace.txt")).string();
    RestartTrace();
  }

  // Forgets what has been shown so far.
  void RestartTrace() {
    ASSERT_TRUE(traceFile.Open(machine.machine->trace(), tracePath)) << tracePath;
  }

  void TearDown() override {
    // The driver's slots outlive the machine: leave none open for the next test.
    ComSelect(1);
    ComClose();
    if (uart) {
      machine.machine->RemoveEventSource(uart.get());
      machine.machine->bus().Unmap(kCom1Base);
      uart.reset();
    }
    testing_support::ResetProgramState();
    traceFile.Close();
    std::remove(tracePath.c_str());
  }

  // A UART at COM1's address, entered in the BIOS table, with `receiver` behind it.
  void InstallCom1() {
    uart = std::make_unique<pc::Uart8250>(kCom1Base, kCom1Irq, machine.clock, machine.machine->pic(), receiver);
    machine.machine->bus().Map(kCom1Base, kCom1Base + pc::Uart8250::kPortCount - 1, uart.get());
    machine.machine->AddEventSource(uart.get());
    machine.machine->memory().Write16(pc::bios::kDataSegment, pc::bios::kComBase, kCom1Base);
  }

  void Type(const std::string& keys) {
    for (char c : keys) {
      machine.frontend.queuedKeys.push_back(pc::KeyWordForCharacter(static_cast<unsigned char>(c)));
    }
  }

  // The messages ShowStatus has shown so far, without their trailing blanks.
  std::vector<std::string> StatusMessages() const { return testing_support::StatusMessagesIn(tracePath); }

  std::string Row(int row) { return machine.machine->cga().TextRow(row); }
  pc::DosFileSystem& dos() { return machine.machine->dos(); }
  std::uint32_t Ticks() const { return machine.Ticks(); }

  // Tones started since the test began whose pitch is near `hertz`.
  int TonesNear(double hertz) const {
    int count = 0;
    for (const auto& event : machine.frontend.speaker) {
      if (event.on && std::fabs(event.hertz - hertz) < hertz * 0.02) ++count;
    }
    return count;
  }

  testing_support::TestMachine machine;
  std::string tracePath;
  testing_support::TraceFile traceFile;
  ScriptedReceiver receiver;
  std::unique_ptr<pc::Uart8250> uart;
};

}  // namespace gps_testing

/*
 * Checks how serial options become ports that both the emulated PC and the COM driver can use,
 * from the BIOS port table down to the bytes read. The fixture makes one machine current. Tests
 * that open a port attach the ports first and keep them in the fixture, since the driver works on
 * whatever is attached to that machine. The remaining tests call the back-end factory, the host
 * and port splitter and the script reader directly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "support/temp_folder.h"
#include "host/clocks.h"
#include "host/headless_frontend.h"
#include "host/nothing_connected.h"
#include "host/scripted_serial.h"
#include "host/serial_network.h"
#include "host/serial_setup.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/ports.h"
#include "serial/com_driver.h"

namespace {

class SerialSetupTest : public ::testing::Test {
 protected:
  SerialSetupTest() : machine(clock, frontend, root.path().string()) {
    pc::SetCurrent(&machine);
  }
  ~SerialSetupTest() override {
    // The driver closes while its ports and the current machine still exist; the ports go next,
    // and the machine stops being current last.
    ComCloseAll();
    ports.reset();
    pc::SetCurrent(nullptr);
  }
  std::uint16_t BiosWord(int number) {
    // One word per port from offset 0, so COM3 is read at 2 * (3 - 1) = 4.
    return machine.memory().Read16(pc::bios::kDataSegment, std::uint16_t(2 * (number - 1)));
  }

  // The machine is constructed from the clock, the front end and the folder, so these stay
  // declared before it and outlive it.
  host::VirtualClock clock;
  host::HeadlessFrontend frontend;
  testing_support::TempFolder root{"terrix-drive-c"};  // drive C:
  pc::Machine machine;
  std::unique_ptr<host::SerialPorts> ports;
};

TEST_F(SerialSetupTest, Com1AndCom2ExistWithNothingConnected) {
  ports = host::AttachSerialPorts(machine, host::SerialOptions{});
  EXPECT_EQ(BiosWord(1), 0x3F8);
  EXPECT_EQ(BiosWord(2), 0x2F8);
  EXPECT_EQ(BiosWord(3), 0);
  EXPECT_EQ(BiosWord(4), 0);
  ASSERT_NE(ports->uart(1), nullptr);
  EXPECT_EQ(ports->uart(2)->irq(), 3);
  EXPECT_EQ(ports->uart(3), nullptr);
  EXPECT_NE(dynamic_cast<host::NothingConnected*>(ports->backEnd(1)), nullptr);

  ComOpen("COM1:4800,N,8,1,4096,NON");
  EXPECT_EQ(ComLastError(), 0) << "the port answers";
  std::string line;
  ComReadLine(line, 1);
  EXPECT_EQ(ComLastError(), 24) << "but nothing ever arrives";
  EXPECT_EQ(ComWrite("$IIGPQ,ASTRAL\r\n"), 1) << "what is sent goes nowhere";
}

TEST_F(SerialSetupTest, APortSetToNoneIsNotThere) {
  host::SerialOptions options;
  // The options count from 0 but uart() and BiosWord() from 1: index 1 here is COM2.
  options.backEnds[1] = "none";
  ports = host::AttachSerialPorts(machine, options);
  EXPECT_EQ(BiosWord(2), 0);
  EXPECT_EQ(ports->uart(2), nullptr);
  EXPECT_EQ(pc::In(0x2FB), 0xFF) << "nothing on the bus";
  ComOpen("COM2:4800,N,8,1,4096,NON");
  EXPECT_EQ(ComLastError(), 54);
}

TEST_F(SerialSetupTest, AScriptFileFeedsAPort) {
  testing_support::TempFolder folder{"terrix-serial-script"};
  folder.WriteFile("script.txt", "# a fix a second\n18 $GPRMC,1\n36 $GPRMC,2\n");
  host::SerialOptions options;
  options.backEnds[2] = "script:" + folder.Path("script.txt");
  ports = host::AttachSerialPorts(machine, options);
  EXPECT_EQ(BiosWord(3), 0x3E8);
  ComOpen("COM3:4800,N,8,1,4096,NON");
  ASSERT_EQ(ComLastError(), 0);
  std::string line;
  ComReadLine(line, 2);
  EXPECT_EQ(line, "$GPRMC,1");
  ComReadLine(line, 2);
  EXPECT_EQ(line, "$GPRMC,2");
  // The second line is not due before tick 36, so having read it shows that waiting moved the
  // machine's time on.
  EXPECT_GE(machine.Ticks() % 65536, 36u);
}

TEST_F(SerialSetupTest, UnusableValuesLeaveNothingConnected) {
  for (const char* value : {"tcp:localhost", "gpsd:", "script:/nonexistent/terrix.txt"}) {
    auto backEnd = host::MakeSerialBackEnd(1, value, frontend);
    EXPECT_NE(dynamic_cast<host::NothingConnected*>(backEnd.get()), nullptr) << value;
  }
  // Null differs from NothingConnected: the port itself is absent, not merely silent.
  EXPECT_EQ(host::MakeSerialBackEnd(3, "", frontend), nullptr);
  EXPECT_EQ(host::MakeSerialBackEnd(1, "none", frontend), nullptr);
}

TEST(SplitHostPort, TakesTheLastColonOrBrackets) {
  struct Case {
    const char* text;
    const char* defaultPort;
    bool ok;
    const char* host;
    const char* port;
  } cases[] = {
      {"localhost:2947", nullptr, true, "localhost", "2947"},
      {"gps.example:10110", "2947", true, "gps.example", "10110"},
      {"localhost", "2947", true, "localhost", "2947"},
      {"localhost", nullptr, false, "", ""},
      {"[::1]:2947", nullptr, true, "::1", "2947"},
      {"[::1]", "2947", true, "::1", "2947"},
      {"[::1", "2947", false, "", ""},
      {":2947", nullptr, false, "", ""},
  };
  for (const Case& c : cases) {
    std::string host;
    std::string port;
    EXPECT_EQ(host::SplitHostPort(c.text, c.defaultPort, host, port), c.ok) << c.text;
    // A refused text is checked by its result alone; host and port are not compared.
    if (c.ok) {
      EXPECT_EQ(host, c.host) << c.text;
      EXPECT_EQ(port, c.port) << c.text;
    }
  }
}

TEST(ScriptedSerial, ReadsItsScript) {
  host::ScriptedSerial far;
  std::string error;
  ASSERT_TRUE(far.AddScript("# comment\n\n5 AB\n7 \\x41\\\\\\c\n9\n", error)) << error;
  std::string bytes;
  std::vector<pc::Cycles> times;
  // The time is asked before the byte is taken, as it belongs to the byte at the head of the
  // script.
  while (!far.Exhausted()) {
    times.push_back(far.NextByteTime(0));
    bytes.push_back(char(far.TakeByte()));
  }
  // A line ends in CR LF unless it closes with \c, so tick 7 gives just A and a backslash, and the
  // bare 9 gives an empty line.
  EXPECT_EQ(bytes, "AB\r\nA\\\r\n");
  EXPECT_EQ(times.front(), pc::TicksToCycles(5));
  // Index 4 is the first byte of tick 7, after A, B, CR and LF.
  EXPECT_EQ(times[4], pc::TicksToCycles(7));
  EXPECT_EQ(times.back(), pc::TicksToCycles(9));

  // In turn: no tick number, an unknown escape, one hex digit instead of two, \c before the end of
  // the line, and a lone backslash at the end.
  for (const char* bad : {"x AB\n", "5 \\q\n", "5 \\x4\n", "5 A\\cB\n", "5 A\\\n"}) {
    host::ScriptedSerial other;
    EXPECT_FALSE(other.AddScript(bad, error)) << bad;
  }
}

}  // namespace

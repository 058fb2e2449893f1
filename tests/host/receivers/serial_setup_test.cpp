/*
 * Turns serial settings into back ends and ports, then checks what reaches the BIOS data area, the
 * I/O bus and the Com calls a program makes. The fixture's tests build a machine on a virtual
 * clock, attach ports to it where they need them, and open and read those by COM name; others stop
 * at the back end made from one settings string. The remaining tests take the helpers alone: the
 * text for a failed open, the host and port splitter, and the script parser. Port numbers count
 * from 1, but the options' back end array counts from 0.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <cerrno>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>

#include "support/temp_folder.h"
#include "host/clocks.h"
#include "host/screen/headless_frontend.h"
#include "host/receivers/nothing_connected.h"
#include "host/receivers/receiver_finder.h"
#include "host/receivers/serial_device.h"
#include "host/receivers/stream_back_end.h"
#include "host/receivers/scripted_serial.h"
#include "host/receivers/serial_network.h"
#include "host/receivers/serial_setup.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/ports.h"
#include "com/com_driver.h"

namespace {

// ComOpen and pc::In take no machine argument, so they depend on the one made current here.
// AttachSerialPorts is left to each test, because the options differ.
class SerialSetupTest : public ::testing::Test {
 protected:
  SerialSetupTest() : machine(clock, frontend, root.path().string()) {
    pc::SetCurrent(&machine);
  }
  // The order matters: the Com calls close while their ports and the current machine still exist,
  // then the ports go before the machine they were attached to.
  ~SerialSetupTest() override {
    ComCloseAll();
    ports.reset();
    pc::SetCurrent(nullptr);
  }
  // The BIOS keeps one 16-bit base address per COM port at the start of its data segment, so COM1
  // is at offset 0 and COM4 at offset 6. A zero word means that there is no such port.
  std::uint16_t BiosWord(int number) {
    return machine.memory().Read16(pc::bios::kDataSegment, std::uint16_t(2 * (number - 1)));
  }

  // Declaration order is construction order: the machine takes the clock, the frontend and the
  // root folder's path, so these three must stay above it.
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
  // Index 1 is COM2, since the array starts at COM1.
  options.backEnds[1] = "none";
  ports = host::AttachSerialPorts(machine, options);
  EXPECT_EQ(BiosWord(2), 0);
  EXPECT_EQ(ports->uart(2), nullptr);
  // 0x2FB is COM2's base 0x2F8 plus 3, the UART's line control register. With no UART there, the
  // read gives all ones.
  EXPECT_EQ(pc::In(0x2FB), 0xFF) << "nothing on the bus";
  ComOpen("COM2:4800,N,8,1,4096,NON");
  EXPECT_EQ(ComLastError(), 54);
}

TEST_F(SerialSetupTest, AScriptFileFeedsAPort) {
  testing_support::TempFolder folder{"terrix-serial-script"};
  // The leading number is the tick at which a line falls due; at about 18.2 ticks a second, 18 and
  // 36 are roughly one and two seconds.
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
  // The second line is not due before tick 36, so having read it implies that the machine's time
  // has moved at least that far.
  EXPECT_GE(machine.Ticks() % 65536, 36u);
}

TEST_F(SerialSetupTest, UnusableValuesLeaveNothingConnected) {
  // One value lacks its port, one its host, and one names a file that does not exist. The port
  // stays present with a silent back end, unlike the null results below, which mean no port at
  // all.
  for (const char* value : {"tcp:localhost", "gpsd:", "script:/nonexistent/terrix.txt"}) {
    auto backEnd = host::MakeSerialBackEnd(1, value, frontend);
    EXPECT_NE(dynamic_cast<host::NothingConnected*>(backEnd.get()), nullptr) << value;
  }
  EXPECT_EQ(host::MakeSerialBackEnd(3, "", frontend), nullptr);
  EXPECT_EQ(host::MakeSerialBackEnd(1, "none", frontend), nullptr);
}

TEST_F(SerialSetupTest, ADeviceMayCarryAFixedRate) {
  struct Case {
    const char* value;
    const char* path;  // nullptr: nothing connected
  } cases[] = {
      {"/nonexistent/ttyUSB0@9600", "/nonexistent/ttyUSB0"},
      {"/nonexistent/ttyUSB0@921600", "/nonexistent/ttyUSB0"},
      {"/nonexistent/ttyUSB0", "/nonexistent/ttyUSB0"},
      {"/nonexistent/odd@name", "/nonexistent/odd@name"},  // no rate: all of it is the path
      {"/nonexistent/ttyUSB0@", "/nonexistent/ttyUSB0@"},
      {"/nonexistent/ttyUSB0@9601", nullptr},  // no such line speed
      {"/nonexistent/ttyUSB0@0", nullptr},
      {"/nonexistent/ttyUSB0@99999999999", nullptr},
  };
  // The notice about a refused rate goes to stderr, so capture has to start before the first back
  // end is made.
  testing::internal::CaptureStderr();
  for (const Case& c : cases) {
    auto backEnd = host::MakeSerialBackEnd(1, c.value, frontend);
    auto* stream = dynamic_cast<host::StreamBackEnd*>(backEnd.get());
    if (c.path == nullptr) {
      EXPECT_NE(dynamic_cast<host::NothingConnected*>(backEnd.get()), nullptr) << c.value;
      continue;
    }
    // None of these paths exists, yet a connector is still expected: a missing device is no reason
    // to refuse the setting.
    ASSERT_NE(stream, nullptr) << c.value;
    auto* device = dynamic_cast<host::SerialDeviceConnector*>(&stream->connector());
    ASSERT_NE(device, nullptr) << c.value;
    EXPECT_EQ(device->path(), c.path);
  }
  const std::string notices = testing::internal::GetCapturedStderr();
  EXPECT_NE(notices.find("terrix: TERRIX_COM1=/nonexistent/ttyUSB0@9601: 9601 is not a line speed"), std::string::npos)
      << notices;
}

TEST_F(SerialSetupTest, AutoIsTheReceiverFinder) {
  host::ReceiverSettings settings;
  // "none" switches gpsd off and the patterns are split at the space. The finder made below
  // therefore has only nonexistent places to search, whatever is plugged into the computer running
  // the test.
  settings.autoPlaces = host::ReceiverPlaces::FromSettings("none", "/nonexistent/ttyACM* /nonexistent/ttyUSB*");
  EXPECT_EQ(settings.autoPlaces.gpsdHost, "");
  EXPECT_EQ(settings.autoPlaces.devicePatterns,
            (std::vector<std::string>{"/nonexistent/ttyACM*", "/nonexistent/ttyUSB*"}));
  auto backEnd = host::MakeSerialBackEnd(2, "auto", frontend, settings);
  auto* stream = dynamic_cast<host::StreamBackEnd*>(backEnd.get());
  ASSERT_NE(stream, nullptr);
  EXPECT_NE(dynamic_cast<host::ReceiverFinder*>(&stream->connector()), nullptr);
  backEnd.reset();
  // A null setting means the defaults, which is different from "none". Here only the device
  // patterns fall back; further down both settings do.
  host::ReceiverPlaces places = host::ReceiverPlaces::FromSettings("127.0.0.1:10110", nullptr);
  EXPECT_EQ(places.gpsdHost + ":" + places.gpsdPort, "127.0.0.1:10110");
  EXPECT_EQ(places.devicePatterns, (std::vector<std::string>{"/dev/serial/by-id/*", "/dev/ttyACM*", "/dev/ttyUSB*"}));
  places = host::ReceiverPlaces::FromSettings(nullptr, nullptr);
  EXPECT_EQ(places.Describe(), "gpsd at localhost:2947, /dev/serial/by-id/*, /dev/ttyACM*, /dev/ttyUSB*");
}

// The test back end gives the program exactly its script: no talker is rewritten.
TEST_F(SerialSetupTest, AScriptIsNeverRewritten) {
  testing_support::TempFolder folder{"terrix-serial-script"};
  const std::string gnrmc = "$GNRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*75";
  folder.WriteFile("script.txt", "18 " + gnrmc + "\n");
  host::SerialOptions options;
  options.backEnds[0] = "script:" + folder.Path("script.txt");
  ports = host::AttachSerialPorts(machine, options);
  ComOpen("COM1:4800,N,8,1,4096,NON");
  std::string line;
  ComReadLine(line, 2);
  EXPECT_EQ(line, gnrmc);
}

TEST(DeviceOpenFailureText, SaysWhatToDo) {
  struct Case {
    int failure;
    const char* says;
  } cases[] = {
      {EACCES, "permission denied: add yourself to the dialout group (sudo usermod -aG dialout $USER) and log in"},
      {EBUSY, "busy: another program (gpsd?) holds it open exclusively; TERRIX_COM2=gpsd:localhost reads it"},
      {ENOENT, "cannot open (No such file or directory)"},
  };
  // Searching backwards from position 0 can match only at the start, so each text is compared as a
  // prefix and may go on after it.
  for (const Case& c : cases) {
    // /dev/null belongs to root's group, which says nothing of serial devices.
    EXPECT_EQ(host::DeviceOpenFailureText(c.failure, "/dev/null", "COM2").rfind(c.says, 0), 0u) << c.says;
  }
}

// A user outside the device's group, as a new user meets a receiver: the
// notice names the group that owns the device. Run in a child that gives up
// the superuser's rights, which would open anything.
TEST(DeviceOpenFailureText, APermissionDeniedNamesTheDevicesGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs to be root to become another user";
  testing_support::TempFolder folder{"terrix-device-group"};
  folder.WriteFile("ttyUSB0", "");
  const std::string device = folder.Path("ttyUSB0");
  const gid_t deviceGroup = 20;  // a group other than root's, whatever its name here
  ASSERT_EQ(::chown(device.c_str(), 0, deviceGroup), 0);
  // Mode 0660 gives access to the owner and the group only. The folder is opened to 0755 so that
  // the child can get as far as the file itself.
  ASSERT_EQ(::chmod(device.c_str(), 0660), 0);
  ::chmod(folder.path().c_str(), 0755);
  // A failed expectation in the child would not reach this process, so the child sends its text
  // through a pipe and the parent does the comparing.
  int result[2];
  ASSERT_EQ(::pipe(result), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(result[0]);
    std::string text = "could not become nobody";
    // The group has to change first: once the user ID is no longer root's, the process may not
    // change its group.
    if (::setgid(65534) == 0 && ::setuid(65534) == 0) {
      host::SerialDeviceConnector connector(device, "COM1");
      std::string error;
      text = connector.Open(error, -1) < 0 ? error : "opened";
    }
    if (::write(result[1], text.data(), text.size()) < 0) ::_exit(2);
    ::_exit(0);
  }
  ::close(result[1]);
  // The parent has closed its own write end by now; otherwise the read loop below would never see
  // the end of the pipe.
  std::string text;
  char buffer[256];
  for (ssize_t got; (got = ::read(result[0], buffer, sizeof buffer)) > 0;) text.append(buffer, std::size_t(got));
  ::close(result[0]);
  ::waitpid(child, nullptr, 0);
  // Group 20 has different names on different systems, or none, in which case the expected text
  // falls back to "dialout".
  const group* owner = ::getgrgid(deviceGroup);
  const std::string name = owner != nullptr ? owner->gr_name : "dialout";
  EXPECT_EQ(text, "permission denied: add yourself to the " + name + " group (sudo usermod -aG " + name +
                      " $USER) and log in again");
}

// The default port is used only if the text has none, and a null default makes the port
// compulsory. In the rows that must fail, host and port are placeholders that are not compared.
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
    if (c.ok) {
      EXPECT_EQ(host, c.host) << c.text;
      EXPECT_EQ(port, c.port) << c.text;
    }
  }
}

TEST(ScriptedSerial, ReadsItsScript) {
  host::ScriptedSerial far;
  std::string error;
  // Unescaped, the third entry is \x41\\\c: the letter A, one backslash, then \c, which suppresses
  // the CR LF that otherwise ends an entry. The bare 9 sends just CR LF, and comments and blank
  // lines send nothing.
  ASSERT_TRUE(far.AddScript("# comment\n\n5 AB\n7 \\x41\\\\\\c\n9\n", error)) << error;
  std::string bytes;
  std::vector<pc::Cycles> times;
  while (!far.Exhausted()) {
    times.push_back(far.NextByteTime(0));
    bytes.push_back(char(far.TakeByte()));
  }
  EXPECT_EQ(bytes, "AB\r\nA\\\r\n");
  EXPECT_EQ(times.front(), pc::TicksToCycles(5));
  // "AB" and its CR LF take indexes 0 to 3, so index 4 is the first byte of tick 7.
  EXPECT_EQ(times[4], pc::TicksToCycles(7));
  EXPECT_EQ(times.back(), pc::TicksToCycles(9));

  // In turn: a tick that is no number, an unknown escape, a hex escape with one digit, text after
  // \c, and a backslash with nothing behind it.
  for (const char* bad : {"x AB\n", "5 \\q\n", "5 \\x4\n", "5 A\\cB\n", "5 A\\\n"}) {
    host::ScriptedSerial other;
    EXPECT_FALSE(other.AddScript(bad, error)) << bad;
  }
}

}  // namespace

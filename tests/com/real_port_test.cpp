// The driver over real host connections, on a real clock: a pseudo-terminal
// standing in for the receiver's cable, a pseudo-terminal of TERRIX's own, and
// TCP servers. Waits are bounded generously; nothing here measures speed.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_folder.h"
#include "host/clocks.h"
#include "host/screen/headless_frontend.h"
#include "host/receivers/serial_device.h"
#include "host/receivers/serial_network.h"
#include "host/receivers/serial_pty.h"
#include "host/receivers/serial_setup.h"
#include "host/receivers/stream_back_end.h"
#include "pc/machine.h"
#include "com/com_driver.h"
#include "com/real_port_fixture.h"
#include "support/loopback_listener.h"
#include "support/peers.h"
#include "support/wait_for.h"

namespace {

using namespace std::chrono_literals;

using testing_support::WaitFor;

void WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote > 0) {
      done += std::size_t(wrote);
    } else {
      std::this_thread::sleep_for(1ms);
    }
  }
}

// The sentences of a recorded receiver, each as the receiver sends it (CR LF).
std::vector<std::string> RecordedLines(const char* file, std::size_t count) {
  std::ifstream in(std::string(TERRIX_TEST_DATA_DIR) + "/nmea/" + file);
  std::vector<std::string> lines;
  std::string line;
  while (lines.size() < count && std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    lines.push_back(line);
  }
  return lines;
}

// A pseudo-terminal whose far side TERRIX opens as its serial device; the
// test writes and reads the receiver's end.
class DevicePortTest : public RealPortTest {
 protected:
  DevicePortTest() {
    char name[128];
    if (::openpty(&receiverEnd, &deviceEnd, name, nullptr, nullptr) != 0) return;
    devicePath = name;
    stream = ConnectStream(std::make_unique<host::SerialDeviceConnector>(devicePath));
  }
  ~DevicePortTest() override {
    ports.reset();
    if (receiverEnd >= 0) ::close(receiverEnd);
    if (deviceEnd >= 0) ::close(deviceEnd);
  }

  int receiverEnd = -1;
  int deviceEnd = -1;  // kept open here to look at the line settings
  std::string devicePath;
  host::StreamBackEnd* stream = nullptr;
};

TEST_F(DevicePortTest, NmeaWrittenAt4800BaudArrivesAsLines) {
  ASSERT_NE(receiverEnd, -1) << "no pseudo-terminal";
  ASSERT_TRUE(WaitFor([&] { return stream->Connected(); }));
  ComOpen("COM1:4800,N,8,1,4096,NON");
  ASSERT_EQ(ComLastError(), 0);

  termios mode{};
  ASSERT_EQ(::tcgetattr(deviceEnd, &mode), 0);
  EXPECT_EQ(::cfgetospeed(&mode), speed_t(B4800));
  EXPECT_EQ(mode.c_cflag & CSIZE, tcflag_t(CS8));
  EXPECT_EQ(mode.c_cflag & (PARENB | CSTOPB), tcflag_t(0));
  EXPECT_EQ(mode.c_lflag & (ICANON | ECHO), tcflag_t(0)) << "raw";

  std::vector<std::string> lines = RecordedLines("bt451.log", 60);
  ASSERT_EQ(lines.size(), 60u);
  std::thread receiver([&] {
    for (const std::string& line : lines) {
      WriteAll(receiverEnd, line + "\r\n");
      // Ten bits a byte at 4800 baud.
      std::this_thread::sleep_for(std::chrono::microseconds((line.size() + 2) * 10 * 1000000 / 4800));
    }
  });
  for (const std::string& expected : lines) {
    std::string line;
    ComReadLine(line, 4);
    EXPECT_EQ(ComLastError(), 0);
    EXPECT_EQ(line, expected);
  }
  receiver.join();
  EXPECT_EQ(ComOverflow(), 0);
}

TEST_F(DevicePortTest, WrittenBytesArriveAtTheReceiver) {
  ASSERT_NE(receiverEnd, -1) << "no pseudo-terminal";
  ASSERT_TRUE(WaitFor([&] { return stream->Connected(); }));
  ComOpen("COM1:4800,N,8,1,4096,NON");
  ASSERT_EQ(ComLastError(), 0);
  const std::string command = "$PRWIILOG,RMC,A,T,2,0\r\n$IIGPQ,ASTRAL\r\n";
  EXPECT_EQ(ComWrite(command), 1);
  EXPECT_EQ(testing_support::ReadBytesFrom(receiverEnd, command.size()), command);
}

TEST_F(DevicePortTest, AnotherSpeedReachesTheDevice) {
  // A pseudo-terminal keeps the speed but not the frame (it stays 8N1), so
  // only the speed is looked at here.
  ASSERT_NE(receiverEnd, -1) << "no pseudo-terminal";
  ASSERT_TRUE(WaitFor([&] { return stream->Connected(); }));
  ComOpen("COM1:2400,N,8,1");
  ASSERT_EQ(ComLastError(), 0);
  termios mode{};
  ASSERT_EQ(::tcgetattr(deviceEnd, &mode), 0);
  EXPECT_EQ(::cfgetospeed(&mode), speed_t(B2400));
}

TEST_F(RealPortTest, APseudoTerminalOfItsOwnCarriesBothWays) {
  auto connector = std::make_unique<host::PseudoTerminalConnector>("COM1");
  std::string farSide = connector->farSideName();
  ASSERT_FALSE(farSide.empty());
  host::StreamBackEnd* stream = ConnectStream(std::move(connector));
  ASSERT_TRUE(WaitFor([&] { return stream->Connected(); }));
  int peer = ::open(farSide.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(peer, 0);
  ComOpen("COM1:4800,N,8,1,4096,NON");
  ASSERT_EQ(ComLastError(), 0);
  WriteAll(peer, "$GPRMC,1\r\n$GPGGA,2\r\n");  // a burst, paced by the UART
  std::string line;
  ComReadLine(line, 4);
  EXPECT_EQ(line, "$GPRMC,1");
  ComReadLine(line, 4);
  EXPECT_EQ(line, "$GPGGA,2");
  EXPECT_EQ(ComWrite("PING\r\n"), 1);
  EXPECT_EQ(testing_support::ReadBytesFrom(peer, 6), "PING\r\n");
  ::close(peer);
  // A peer that goes leaves the pseudo-terminal as it was.
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(stream->Connected());
}

// A TCP server on the loopback interface, with one client at a time.
class LoopbackServer {
 public:
  LoopbackServer() { listener_ = testing_support::ListenOnLoopback(port_); }
  ~LoopbackServer() {
    if (client_ >= 0) ::close(client_);
    if (listener_ >= 0) ::close(listener_);
  }
  int port() const { return port_; }
  bool Accept() {
    pollfd watched{listener_, POLLIN, 0};
    if (::poll(&watched, 1, 5000) <= 0) return false;
    client_ = ::accept(listener_, nullptr, nullptr);
    return client_ >= 0;
  }
  int client() const { return client_; }
  void CloseClient() {
    ::close(client_);
    client_ = -1;
  }

 private:
  int listener_ = -1;
  int client_ = -1;
  int port_ = 0;
};

TEST_F(RealPortTest, ATcpStreamIsPacedIntoLines) {
  LoopbackServer server;
  ASSERT_NE(server.port(), 0);
  ConnectStream(std::make_unique<host::TcpConnector>("127.0.0.1", std::to_string(server.port())));
  ASSERT_TRUE(server.Accept());
  ComOpen("COM1:4800,N,8,1,4096,NON");
  ASSERT_EQ(ComLastError(), 0);
  // A second of a receiver's output at once, about 500 bytes, four times the
  // driver's 128-byte buffer: it still comes through whole and in order,
  // because the UART passes it on at 4800 baud.
  std::vector<std::string> lines = RecordedLines("garmin17n.log", 10);
  std::string burst;
  for (const std::string& line : lines) burst += line + "\r\n";
  WriteAll(server.client(), burst);
  for (const std::string& expected : lines) {
    std::string line;
    ComReadLine(line, 4);
    EXPECT_EQ(ComLastError(), 0);
    EXPECT_EQ(line, expected);
  }
  EXPECT_EQ(ComOverflow(), 0);
}

TEST_F(RealPortTest, GpsdIsAskedForNmeaAndOnlyNmeaIsPassedOn) {
  LoopbackServer server;
  ASSERT_NE(server.port(), 0);
  ConnectStream(std::make_unique<host::GpsdConnector>("127.0.0.1", std::to_string(server.port())));
  ASSERT_TRUE(server.Accept());
  WriteAll(server.client(), "{\"class\":\"VERSION\",\"release\":\"3.22\"}\r\n");
  std::string watch = host::GpsdConnector::kWatchCommand;
  EXPECT_EQ(testing_support::ReadBytesFrom(server.client(), watch.size()), watch);
  ComOpen("COM1:4800,N,8,1,4096,NON");
  ASSERT_EQ(ComLastError(), 0);
  WriteAll(server.client(),
           "{\"class\":\"DEVICES\",\"devices\":[]}\r\n"
           "$GPRMC,093802,A,5213.1439,N,02100.6511,E,000.0,226.0,160305,004.2,E,D*15\r\n"
           "{\"class\":\"WATCH\",\"enable\":true}\r\n"
           "$GPGGA,093802,5213.1439,N,02100.6511,E,2,10,0.9,137.2,M,36.2,M,,*43\n");
  std::string line;
  ComReadLine(line, 4);
  EXPECT_EQ(line, "$GPRMC,093802,A,5213.1439,N,02100.6511,E,000.0,226.0,160305,004.2,E,D*15");
  ComReadLine(line, 4);
  EXPECT_EQ(line, "$GPGGA,093802,5213.1439,N,02100.6511,E,2,10,0.9,137.2,M,36.2,M,,*43");
  EXPECT_EQ(ComLastError(), 0);
}

TEST_F(RealPortTest, AServerThatGoesAwayGivesTimeoutsUntilItIsBack) {
  LoopbackServer server;
  ASSERT_NE(server.port(), 0);
  host::StreamBackEnd* stream =
      ConnectStream(std::make_unique<host::TcpConnector>("127.0.0.1", std::to_string(server.port())));
  ASSERT_TRUE(server.Accept());
  ComOpen("COM1:4800,N,8,1,4096,NON");
  ASSERT_EQ(ComLastError(), 0);
  server.CloseClient();
  ASSERT_TRUE(WaitFor([&] { return !stream->Connected(); }));
  std::string line;
  ComReadLine(line, 1);
  EXPECT_EQ(ComLastError(), 24) << "silence while the server is away";
  // Asked again after a few seconds.
  ASSERT_TRUE(server.Accept());
  WriteAll(server.client(), "$GPRMC,AGAIN\r\n");
  ComReadLine(line, 4);
  EXPECT_EQ(ComLastError(), 0);
  EXPECT_EQ(line, "$GPRMC,AGAIN");
}

}  // namespace

namespace {

// "$GPRMC,000012.30,..." lines (the epoch's second and hundredths) of a
// receiver sending 10 epochs a second of RMC, GGA and satellites, far more
// than 4800 baud carries.
std::string FastReceiverEpoch(int epoch) {
  std::string text;
  char time[16];
  std::snprintf(time, sizeof time, "%06d.%02d", epoch / 10, epoch % 10 * 10);
  for (const char* kind : {"GPRMC", "GPGGA", "GPGSA", "GPGSV", "GPGSV", "GPGSV"}) {
    std::string line = std::string("$") + kind + "," + time + ",";
    line.resize(64, '0');
    // A valid checksum, as a receiver sends: the device's rate is found by it.
    unsigned checksum = 0;
    for (std::size_t i = 1; i < line.size(); ++i) checksum ^= static_cast<unsigned char>(line[i]);
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", checksum);
    text += line + "*" + hex + "\r\n";
  }
  return text;
}

}  // namespace

TEST_F(DevicePortTest, AReceiverFasterThanTheLineGivesTheFirstWholePositionsOfEachSecond) {
  ASSERT_NE(receiverEnd, -1) << "no pseudo-terminal";
  ASSERT_TRUE(WaitFor([&] { return stream->Connected(); }));
  ComOpen("COM1:4800,N,8,1,4096,NON");
  ASSERT_EQ(ComLastError(), 0);
  std::atomic<bool> stop{false};
  std::atomic<int> newest{-1};
  std::thread receiver([&] {
    const auto start = std::chrono::steady_clock::now();
    for (int epoch = 0; !stop; ++epoch) {
      std::this_thread::sleep_until(start + epoch * 100ms);
      WriteAll(receiverEnd, FastReceiverEpoch(epoch));
      newest = epoch;
    }
  });
  int lines = 0;
  std::set<int> rmcSeconds;
  const auto until = std::chrono::steady_clock::now() + 4s;
  while (std::chrono::steady_clock::now() < until) {
    std::string line;
    ComReadLine(line, 2);
    if (ComLastError() != 0) {
      ADD_FAILURE() << "error " << ComLastError() << " after " << lines << " lines";
      break;
    }
    ++lines;
    EXPECT_EQ(line.size(), 67u) << "whole: " << line;
    const std::string kind = line.substr(1, 5);
    EXPECT_TRUE(kind == "GPRMC" || kind == "GPGGA") << line;
    const int epoch = std::stoi(line.substr(7, 6)) * 10 + std::stoi(line.substr(14, 2)) / 10;
    EXPECT_EQ(epoch % 10, 0) << "the first of its second: " << line;
    EXPECT_LE(newest - epoch, 4) << "at most 0.4 s old: " << line;
    if (kind == "GPRMC") rmcSeconds.insert(epoch / 10);
  }
  stop = true;
  receiver.join();
  // The RMC and GGA of each second, a second apart: what the display takes
  // for one fix.
  EXPECT_GE(lines, 6);
  for (int second = 0; second < 3; ++second) EXPECT_TRUE(rmcSeconds.count(second)) << "no RMC of second " << second;
}

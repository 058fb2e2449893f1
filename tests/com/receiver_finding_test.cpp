// Finding the receiver and its line speed over real pseudo-terminals and a
// real gpsd, on the real clock. A receiver here is a GarblingReceiver: its
// sentences are readable only at its own speed, as on a real line. Waits are
// bounded generously; nothing here measures speed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "host/clocks.h"
#include "host/screen/headless_frontend.h"
#include "host/receivers/receiver_finder.h"
#include "host/receivers/serial_device.h"
#include "host/receivers/serial_setup.h"
#include "host/receivers/stream_back_end.h"
#include "pc/machine.h"
#include "com/com_driver.h"
#include "com/real_port_fixture.h"
#include "support/garbling_receiver.h"
#include "support/gpsd_on_pty.h"
#include "support/loopback_peer.h"
#include "support/open_counter.h"
#include "support/peers.h"
#include "support/temp_folder.h"
#include "support/wait_for.h"

namespace {

using namespace std::chrono_literals;
using testing_support::GarblingReceiver;
using testing_support::WaitFor;
using Clock = std::chrono::steady_clock;

const std::string kRmc = "$GPRMC,093802,A,5213.1439,N,02100.6511,E,000.0,226.0,160305,004.2,E,D*15";
const std::string kGga = "$GPGGA,093802,5213.1439,N,02100.6511,E,2,10,0.9,137.2,M,36.2,M,,*43";

class ReceiverFindingTest : public RealPortTest {
 protected:
  ReceiverFindingTest() { testing::internal::CaptureStderr(); }
  ~ReceiverFindingTest() override {
    Detach();
    if (!noticesTaken) testing::internal::GetCapturedStderr();
  }

  void Connect(std::unique_ptr<pc::SerialBackEnd> backEnd) {
    ports->Connect(1, std::move(backEnd));
    ComOpen("COM1:4800,N,8,1,4096,NON");
    ASSERT_EQ(ComLastError(), 0);
  }
  void ConnectFinder(host::ReceiverPlaces places) {
    Connect(std::make_unique<host::StreamBackEnd>(
        "COM1", std::make_unique<host::ReceiverFinder>("COM1", std::move(places)), [this] { frontend.Wake(); }));
  }
  static host::ReceiverPlaces Devices(std::vector<std::string> patterns) {
    host::ReceiverPlaces places;
    places.gpsdHost.clear();
    places.devicePatterns = std::move(patterns);
    return places;
  }

  // Lines until `wanted` came (true) or `limit` passed. No line may hold a
  // byte of noise.
  bool ReadUntil(const std::string& wanted, std::chrono::seconds limit = 20s) {
    auto until = Clock::now() + limit;
    while (Clock::now() < until) {
      std::string line;
      ComReadLine(line, 1);
      if (ComLastError() != 0) continue;
      for (char c : line) EXPECT_EQ(c & 0x80, 0) << "noise reached the program: " << line;
      if (line == wanted) return true;
    }
    return false;
  }
  // Lines read and let go for a while: the receiver double decides on each
  // burst's speed just before it writes it, so a burst begun at the device's
  // speed before it was set can still come after the change, as noise.
  void LetGoOf(std::chrono::milliseconds time) {
    auto until = Clock::now() + time;
    std::string line;
    while (Clock::now() < until) ComReadLine(line, 1);
  }
  // What was on standard error since the test began; once only.
  std::string Notices() {
    noticesTaken = true;
    return testing::internal::GetCapturedStderr();
  }

  bool noticesTaken = false;
};

TEST_F(ReceiverFindingTest, AFixedRateHoldsWhateverTheProgramProgrammed) {
  GarblingReceiver receiver(B9600, {kRmc, kGga});
  ASSERT_TRUE(receiver.ok());
  Connect(host::MakeSerialBackEnd(1, receiver.devicePath() + "@9600", frontend));
  ASSERT_TRUE(WaitFor([&] { return receiver.DeviceSpeed() == B9600; }));
  LetGoOf(300ms);
  EXPECT_TRUE(ReadUntil(kRmc, 5s));
  ComOpen("COM1:2400,N,8,1,4096,NON");
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(receiver.DeviceSpeed(), speed_t(B9600));
  EXPECT_TRUE(ReadUntil(kGga, 5s));
  EXPECT_EQ(Notices().find("baud"), std::string::npos) << "nothing was hunted";
}

// Receivers at the programmed rate and at others; the program programs 4800.
TEST_F(ReceiverFindingTest, TheHuntFindsTheReceiversRate) {
  struct Case {
    speed_t speed;
    int rate;
  } cases[] = {{B4800, 4800}, {B9600, 9600}, {B38400, 38400}};
  for (const Case& c : cases) {
    GarblingReceiver receiver(c.speed, {kRmc, kGga});
    ASSERT_TRUE(receiver.ok());
    auto start = Clock::now();
    Connect(host::MakeSerialBackEnd(1, receiver.devicePath(), frontend));
    EXPECT_TRUE(ReadUntil(kRmc)) << c.rate;
    std::printf("%d baud found after %.1f s\n", c.rate, std::chrono::duration<double>(Clock::now() - start).count());
    EXPECT_EQ(receiver.DeviceSpeed(), c.speed) << c.rate;
    // The program's next opening leaves the found rate alone.
    ComOpen("COM1:4800,N,8,1,4096,NON");
    EXPECT_TRUE(ReadUntil(kGga, 5s)) << c.rate;
    EXPECT_EQ(receiver.DeviceSpeed(), c.speed) << c.rate;
    ComCloseAll();
    ports->Remove(1);
  }
  const std::string notices = Notices();
  for (const Case& c : cases) {
    EXPECT_NE(notices.find(" at " + std::to_string(c.rate) + " baud\n"), std::string::npos) << notices;
  }
  EXPECT_EQ(std::count(notices.begin(), notices.end(), '\n'), 3) << notices;
}

// 1200 baud is no usual rate: after one round of them the user is told, once,
// and nothing of the noise reaches the program.
TEST_F(ReceiverFindingTest, AHuntInVainIsToldOfOnce) {
  GarblingReceiver receiver(B1200, {kRmc, kGga});
  ASSERT_TRUE(receiver.ok());
  Connect(host::MakeSerialBackEnd(1, receiver.devicePath(), frontend));
  EXPECT_FALSE(ReadUntil(kRmc, 16s));
  const std::string notices = Notices();
  EXPECT_EQ(notices, "terrix: COM1 " + receiver.devicePath() +
                         ": no checksummed NMEA sentence at any usual rate; still listening (a fixed rate: TERRIX_COM1=" +
                         receiver.devicePath() + "@RATE)\n");
}

TEST_F(ReceiverFindingTest, WhatIsNoTerminalIsNeverHunted) {
  testing_support::TempFolder folder{"terrix-fifo"};
  const std::string fifo = folder.Path("receiver");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  Connect(host::MakeSerialBackEnd(1, fifo, frontend));
  // No checksum, no speed: it comes as it is.
  const std::string text = "PLAIN TEXT, NO SENTENCE\r\n";
  ASSERT_EQ(::write(writer, text.data(), text.size()), ssize_t(text.size()));
  EXPECT_TRUE(ReadUntil("PLAIN TEXT, NO SENTENCE", 5s));
  ::close(writer);
}

TEST_F(ReceiverFindingTest, AutoFindsAPseudoTerminalAndItsRate) {
  GarblingReceiver receiver(B9600, {kRmc, kGga});
  ASSERT_TRUE(receiver.ok());
  auto start = Clock::now();
  ConnectFinder(Devices({"/nonexistent/tty*", receiver.devicePath()}));
  EXPECT_TRUE(ReadUntil(kRmc));
  std::printf("auto took %s after %.1f s\n", receiver.devicePath().c_str(),
              std::chrono::duration<double>(Clock::now() - start).count());
  EXPECT_EQ(receiver.DeviceSpeed(), speed_t(B9600));
  EXPECT_EQ(Notices(), "terrix: COM1 is " + receiver.devicePath() + " at 9600 baud\n");
}

// Plugged in 6 s after the start, as /dev/serial/by-id/ names it: a link.
// Then unplugged, and another one plugged in.
TEST_F(ReceiverFindingTest, AutoFindsAReceiverPluggedInLaterAndAgainAfterItWent) {
  testing_support::TempFolder byId{"terrix-by-id"};
  const std::string link = byId.Path("usb-GNSS_receiver-if00");
  auto start = Clock::now();
  ConnectFinder(Devices({byId.Path("*")}));
  std::string line;
  ComReadLine(line, 2);
  EXPECT_EQ(ComLastError(), 24) << "nothing connected yet";
  std::this_thread::sleep_until(start + 6s);
  auto first = std::make_unique<GarblingReceiver>(B4800, std::vector<std::string>{kRmc});
  std::filesystem::create_symlink(first->devicePath(), link);
  EXPECT_TRUE(ReadUntil(kRmc));
  double foundAfter = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("plugged in after 6 s, found after %.1f s\n", foundAfter);
  EXPECT_LT(foundAfter, 6 + 3 + 4) << "looked for every 3 s";

  first->Unplug();
  std::filesystem::remove(link);
  std::this_thread::sleep_for(1s);
  GarblingReceiver second(B38400, {kGga});
  std::filesystem::create_symlink(second.devicePath(), link);
  EXPECT_TRUE(ReadUntil(kGga, 30s));
  EXPECT_EQ(second.DeviceSpeed(), speed_t(B38400));

  const std::string notices = Notices();
  EXPECT_NE(notices.find("terrix: COM1 auto: no receiver found (" + byId.Path("*") +
                         "); devices tried: none; name one with TERRIX_COM1=DEVICE[@RATE], or where to look with "
                         "TERRIX_AUTO_DEVICES=\"PATTERN ...\"; looking again every 3 s\n"),
            std::string::npos)
      << notices;
  EXPECT_NE(notices.find("terrix: COM1 is " + link + " at 4800 baud\n"), std::string::npos) << notices;
  EXPECT_NE(notices.find("terrix: COM1 is " + link + " at 38400 baud\n"), std::string::npos) << notices;
}

TEST_F(ReceiverFindingTest, AutoLeavesADeviceHeldExclusivelyAlone) {
  GarblingReceiver receiver(B4800, {kRmc});
  ASSERT_TRUE(receiver.ok());
  receiver.HoldExclusively(true);
  ConnectFinder(Devices({receiver.devicePath()}));
  std::string line;
  ComReadLine(line, 4);  // some 4 s: more than one look
  EXPECT_EQ(ComLastError(), 24);
  receiver.HoldExclusively(false);
  EXPECT_TRUE(ReadUntil(kRmc));
  const std::string notices = Notices();
  EXPECT_NE(notices.find("terrix: COM1 auto: " + receiver.devicePath() + ": busy: another program (gpsd?)"),
            std::string::npos)
      << notices;  // The notice that nothing was found names the device that was looked at.
  EXPECT_NE(notices.find("); devices tried: " + receiver.devicePath() + "; name one with TERRIX_COM1="),
            std::string::npos)
      << notices;
}

// A local program on the gpsd port that floods lines with no valid checksum:
// the finder hangs up once it has read more than a hunt holds, instead of
// keeping all it reads for the longest listen, and tries the next place.
TEST_F(ReceiverFindingTest, AutoHangsUpOnAFloodWithoutAChecksum) {
  std::atomic<std::size_t> firstFlood{0};
  std::atomic<double> firstSeconds{0};
  testing_support::LoopbackPeer peer([&](int fd, const std::atomic<bool>& stopping) {
    const auto start = Clock::now();
    const std::size_t sent = testing_support::Flood(fd, "$ABCDEFGH,1,2,3\n", stopping);
    if (firstFlood == 0) {
      firstSeconds = std::chrono::duration<double>(Clock::now() - start).count();
      firstFlood = sent;
    }
  });
  ASSERT_TRUE(peer.ok());
  GarblingReceiver receiver(B4800, {kRmc});
  ASSERT_TRUE(receiver.ok());
  host::ReceiverPlaces places = Devices({receiver.devicePath()});
  places.gpsdHost = "127.0.0.1";
  places.gpsdPort = std::to_string(peer.port());
  ConnectFinder(places);
  // The longest listen is 16 s; a hang-up after what a hunt holds comes at once.
  ASSERT_TRUE(WaitFor([&] { return peer.ended() > 0; }, 12s)) << "still listening to the flood";
  std::printf("hung up after %zu bytes sent in %.2f s\n", firstFlood.load(), firstSeconds.load());
  // What it took, with what the sockets' buffers hold on the way.
  EXPECT_LT(firstFlood, std::size_t(16) << 20);
  EXPECT_TRUE(ReadUntil(kRmc)) << "the device after the flood";
  EXPECT_EQ(Notices(), "terrix: COM1 is " + receiver.devicePath() + " at 4800 baud\n");
}

// Two ports set to auto: the receiver one took is held exclusively, and the
// other leaves it alone without calling it another program's.
TEST_F(ReceiverFindingTest, APortTakesNoReceiverThatAnotherPortTook) {
  GarblingReceiver receiver(B4800, {kRmc});
  ASSERT_TRUE(receiver.ok());
  ConnectFinder(Devices({receiver.devicePath()}));
  EXPECT_TRUE(ReadUntil(kRmc));
  {
    int probe = ::open(receiver.devicePath().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(probe, 0);
    int exclusive = 0;
    EXPECT_EQ(::ioctl(probe, TIOCGEXCL, &exclusive), 0);
    EXPECT_NE(exclusive, 0) << "the taken device is held exclusively";
    ::close(probe);
  }
  auto second = std::make_unique<host::StreamBackEnd>(
      "COM2", std::make_unique<host::ReceiverFinder>("COM2", Devices({receiver.devicePath()})),
      [this] { frontend.Wake(); });
  host::StreamBackEnd& com2 = *second;
  ports->Connect(2, std::move(second));
  // Three looks of COM2's, each long enough to find the receiver.
  EXPECT_FALSE(WaitFor([&] { return com2.Connected(); }, 7s)) << "COM2 took COM1's receiver";
  EXPECT_TRUE(ReadUntil(kRmc, 5s)) << "COM1 keeps it";
  EXPECT_EQ(Notices(), "terrix: COM1 is " + receiver.devicePath() + " at 4800 baud\n"
                       "terrix: COM2 auto: no receiver found (" + receiver.devicePath() + "); devices tried: " +
                           receiver.devicePath() +
                           "; name one with TERRIX_COM2=DEVICE[@RATE], or where to look with "
                           "TERRIX_AUTO_DEVICES=\"PATTERN ...\"; looking again every 3 s\n");
}

// A device that sends, but no checksummed sentence at any usual rate (here
// 1200 baud), is no receiver: once its hunt is over it is not opened again,
// and so not reset again where opening resets it, until it changes. Here the
// link the patterns match is turned to another device, as when another
// receiver is plugged in.
TEST_F(ReceiverFindingTest, AutoOpensADeviceThatIsNoReceiverOnceUntilItChanges) {
  testing_support::TempFolder byId{"terrix-by-id"};
  const std::string link = byId.Path("usb-board-if00");
  GarblingReceiver board(B1200, {kRmc});
  ASSERT_TRUE(board.ok());
  std::filesystem::create_symlink(board.devicePath(), link);
  testing_support::OpenCounter opens(board.devicePath());
  ASSERT_TRUE(opens.ok());
  ConnectFinder(Devices({byId.Path("*")}));
  // The longest listen (16 s), then three more looks.
  std::this_thread::sleep_for(16s + 3 * std::chrono::seconds(host::StreamBackEnd::kRetrySeconds));
  EXPECT_EQ(opens.Count(), 1);
  GarblingReceiver receiver(B4800, {kGga});
  ASSERT_TRUE(receiver.ok());
  std::filesystem::remove(link);
  std::filesystem::create_symlink(receiver.devicePath(), link);
  EXPECT_TRUE(ReadUntil(kGga));
  EXPECT_EQ(opens.Count(), 1);
}

TEST_F(ReceiverFindingTest, AutoTakesAGpsdBeforeADevice) {
  REQUIRE_GPSD();
  const std::string log = std::string(TERRIX_TEST_DATA_DIR) + "/nmea/garmin-geko201.log";
  std::set<std::string> recorded;
  {
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty() && line[0] == '$') recorded.insert(line);
    }
  }
  const int port = testing_support::FreeLoopbackPort();
  testing_support::GpsdOnPty server(port, log, 0.1);
  // A receiver on a device too, sending what the log does not hold.
  GarblingReceiver receiver(B4800, {kRmc});
  ASSERT_TRUE(receiver.ok());
  host::ReceiverPlaces places = Devices({receiver.devicePath()});
  places.gpsdHost = "127.0.0.1";
  places.gpsdPort = std::to_string(port);
  // Until gpsd listens, the device would be taken.
  ASSERT_TRUE(server.listening());
  ConnectFinder(places);
  int good = 0;
  for (int attempt = 0; attempt < 40 && good < 10; ++attempt) {
    std::string line;
    ComReadLine(line, 2);
    if (ComLastError() != 0) continue;
    if (!recorded.count(line)) {
      EXPECT_NE(line, kRmc) << "the device was taken";
      continue;  // the first line may come in half
    }
    ++good;
  }
  EXPECT_EQ(good, 10);
  const std::string notices = Notices();
  EXPECT_EQ(notices, "terrix: COM1 is gpsd at 127.0.0.1:" + std::to_string(port) + "\n");
}

}  // namespace

// The moving map fed by receivers of today, which send far more than the
// 4800-baud line carries: a multi-constellation receiver at 1 Hz, a 10 Hz
// one, and a source that first sends a 64 KB backlog, over a pseudo-terminal,
// TCP and gpsd. Row 25 keeps up with the newest epoch, no sentence arrives
// cut or spliced, and a log holds the RMC of every second shown. Each run
// lasts some seconds of real time; nothing here measures speed.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "host/session.h"
#include "program/display_test_map.h"
#include "program/receiver_feeds.h"
#include "shell/startup.h"
#include "support/peers.h"
#include "support/temp_folder.h"

namespace {

using namespace display_run_testing;
using Clock = std::chrono::steady_clock;

constexpr int kDisplayTicks = 300;  // about 16 s of display after the menu's few seconds

class FastReceiverRun : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.WriteFile("TEST.CGA", TestMapPicture());
    folder_.WriteFile("TEST.RES", TestMapCalibration());
  }

  // 1E a log TRIP.LOG, 1A the map and 2B with COM1 connected as TERRIX_COM1
  // says; Escape after kDisplayTicks of the display.
  void RunDisplay(const std::string& com1) {
    host::SessionOptions options;
    options.folder = folder_.path().string();
    options.video = host::SessionOptions::Video::kHeadless;
    options.virtualClock = false;
    options.keysText = "1ETRIP\\r0\\r1AA2B\\[" + std::to_string(kDisplayTicks) + "]\\e";
    options.tracePath = folder_.Path("trace.txt");
    options.serial.backEnds[0] = com1;
    host::RunSession(options, [](const std::string& line) { RunTerrix(line); });
    std::ifstream trace(options.tracePath);
    for (std::string line; std::getline(trace, line);) trace_.push_back(line);
  }

  void ExpectNoBrokenSentence() const {
    for (const std::string& line : trace_) {
      EXPECT_EQ(line.find("INCOMPLETE"), std::string::npos) << line;
      EXPECT_EQ(line.find("CORRUPTED"), std::string::npos) << line;
    }
  }

  void ExpectCurrentPosition(const ReceiverFeed& feed) const {
    const std::vector<ShownFix> fixes = ShownFixes(trace_);
    ASSERT_GE(fixes.size(), 8u) << "fixes shown";
    const Lag lag = LagBehindFeed(fixes, feed.SentAt(), feed.perSecond());
    EXPECT_LE(lag.largest, 2) << "seconds row 25 fell behind the newest epoch sent";
  }

  // Every second from the first logged RMC of 12:00 on to the last has its RMC.
  void ExpectEveryRmcLogged() const {
    std::ifstream log(folder_.Path("TRIP.LOG"));
    std::set<int> seconds;
    for (std::string line; std::getline(log, line);) {
      if (line.rfind("$GPRMC,12", 0) == 0) seconds.insert(std::stoi(line.substr(9, 2)) * 60 + std::stoi(line.substr(11, 2)));
    }
    ASSERT_GE(seconds.size(), 8u) << "RMC sentences logged";
    for (int second = *seconds.begin(); second <= *seconds.rbegin(); ++second) {
      EXPECT_TRUE(seconds.count(second)) << "no RMC of 12:" << second / 60 << ":" << second % 60 << " in the log";
    }
  }

  testing_support::TempFolder folder_{"terrix-fast-receiver"};
  std::vector<std::string> trace_;
};

// A pseudo-terminal whose far side is TERRIX's device; the feed writes the
// receiver's end, which is never left to block the writer for long.
struct PseudoTerminal {
  PseudoTerminal() {
    char name[128];
    if (::openpty(&feedEnd, &deviceEnd, name, nullptr, nullptr) != 0) return;
    device = name;
    ::fcntl(feedEnd, F_SETFL, ::fcntl(feedEnd, F_GETFL) | O_NONBLOCK);
  }
  ~PseudoTerminal() {
    if (feedEnd >= 0) ::close(feedEnd);
    if (deviceEnd >= 0) ::close(deviceEnd);
  }
  int feedEnd = -1;
  int deviceEnd = -1;
  std::string device;
};

TEST_F(FastReceiverRun, MultiConstellationAt1HzOverAPseudoTerminal) {
  PseudoTerminal pty;
  ASSERT_FALSE(pty.device.empty());
  ReceiverFeed feed(Receiver::kMultiConstellation, pty.feedEnd);
  feed.Start(Clock::now());
  RunDisplay(pty.device);
  feed.Stop();
  ExpectNoBrokenSentence();
  ExpectCurrentPosition(feed);
  ExpectEveryRmcLogged();
}

TEST_F(FastReceiverRun, TenHertzOverAPseudoTerminal) {
  PseudoTerminal pty;
  ASSERT_FALSE(pty.device.empty());
  ReceiverFeed feed(Receiver::kTenHertz, pty.feedEnd);
  feed.Start(Clock::now());
  RunDisplay(pty.device);
  feed.Stop();
  ExpectNoBrokenSentence();
  ExpectCurrentPosition(feed);
}

TEST_F(FastReceiverRun, A64KilobyteBacklogThenMultiConstellationAt1HzOverAPseudoTerminal) {
  PseudoTerminal pty;
  ASSERT_FALSE(pty.device.empty());
  ReceiverFeed feed(Receiver::kMultiConstellation, pty.feedEnd, BacklogBurst(Receiver::kMultiConstellation, 64 * 1024));
  feed.Start(Clock::now());
  RunDisplay(pty.device);
  feed.Stop();
  ExpectNoBrokenSentence();
  ExpectCurrentPosition(feed);
  ExpectEveryRmcLogged();
}

// A TCP server that feeds its first client as a receiver would.
class FeedingServer {
 public:
  FeedingServer(Receiver receiver, std::string burst) : receiver_(receiver), burst_(std::move(burst)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(listener_, 1) != 0) return;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    accepting_ = std::thread([this] {
      pollfd watched{listener_, POLLIN, 0};
      if (::poll(&watched, 1, 10000) <= 0) return;
      client_ = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (client_ < 0) return;
      feed_ = std::make_unique<ReceiverFeed>(receiver_, client_, burst_);
      feed_->Start(start_);
    });
  }
  ~FeedingServer() {
    Stop();
    if (client_ >= 0) ::close(client_);
    ::close(listener_);
  }
  void Stop() {
    if (accepting_.joinable()) accepting_.join();
    if (feed_) feed_->Stop();
  }
  int port() const { return port_; }
  // Epochs count from when the server was made.
  const ReceiverFeed* feed() const { return feed_.get(); }
  Clock::time_point start() const { return start_; }

 private:
  Receiver receiver_;
  std::string burst_;
  Clock::time_point start_ = Clock::now();
  int listener_ = -1;
  int client_ = -1;
  int port_ = 0;
  std::unique_ptr<ReceiverFeed> feed_;
  std::thread accepting_;
};

TEST_F(FastReceiverRun, MultiConstellationAt1HzOverTcp) {
  FeedingServer server(Receiver::kMultiConstellation, {});
  ASSERT_NE(server.port(), 0);
  RunDisplay("tcp:127.0.0.1:" + std::to_string(server.port()));
  server.Stop();
  ASSERT_NE(server.feed(), nullptr) << "TERRIX connected";
  ExpectNoBrokenSentence();
  ExpectCurrentPosition(*server.feed());
  ExpectEveryRmcLogged();
}

TEST_F(FastReceiverRun, TenHertzOverTcpAfterA64KilobyteBacklog) {
  FeedingServer server(Receiver::kTenHertz, BacklogBurst(Receiver::kTenHertz, 64 * 1024));
  ASSERT_NE(server.port(), 0);
  RunDisplay("tcp:127.0.0.1:" + std::to_string(server.port()));
  server.Stop();
  ASSERT_NE(server.feed(), nullptr) << "TERRIX connected";
  ExpectNoBrokenSentence();
  ExpectCurrentPosition(*server.feed());
}

TEST_F(FastReceiverRun, MultiConstellationThroughGpsd) {
  REQUIRE_PEER("gpsfake");
  // gpsfake sends one sentence every cycle: 20 a second is the receiver's pace.
  std::string log;
  for (int epoch = 0; epoch < 40; ++epoch) log += EpochSentences(Receiver::kMultiConstellation, epoch);
  folder_.WriteFile("multi.nmea", log);
  const int port = testing_support::FreeLoopbackPort();
  testing_support::Gpsfake server(port, folder_.Path("multi.nmea"), "0.05");
  RunDisplay("gpsd:127.0.0.1:" + std::to_string(port));
  server.Stop();
  ExpectNoBrokenSentence();
  const std::vector<ShownFix> fixes = ShownFixes(trace_);
  ASSERT_GE(fixes.size(), 6u) << "fixes shown";
  // The display keeps pace with gpsd's second a second: it skips at most one.
  for (std::size_t i = 1; i < fixes.size(); ++i) EXPECT_LE(fixes[i].second - fixes[i - 1].second, 2) << i;
}

}  // namespace

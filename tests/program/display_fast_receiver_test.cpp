// The moving map fed by receivers of today, which send far more than the
// 4800-baud line carries: a multi-constellation receiver at 1 Hz, a 10 Hz
// one, and a source that first sends a 64 KB backlog, over a pseudo-terminal,
// TCP and gpsd. Row 25 keeps up with the newest epoch, no sentence arrives
// cut or spliced, and a log holds the RMC of every second shown. Each run
// lasts some seconds of real time; nothing here measures speed.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "program/display_test_map.h"
#include "program/live_display_run.h"
#include "program/receiver_feeds.h"
#include "support/loopback_listener.h"
#include "support/gpsd_on_pty.h"
#include "support/peers.h"

namespace {

using namespace display_run_testing;
using Clock = std::chrono::steady_clock;

constexpr int kDisplayTicks = 300;  // about 16 s of display after the menu's few seconds

class FastReceiverRun : public LiveDisplayTest {
 public:
  FastReceiverRun() : LiveDisplayTest("terrix-fast-receiver") {}

  // 1E a log TRIP.LOG, 1A the map and 2B; Escape after kDisplayTicks of the
  // display.
  void RunDisplay(const std::string& com1) {
    RunWithKeys(com1, "1ETRIP\\r0\\r1AA2B\\[" + std::to_string(kDisplayTicks) + "]\\e");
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

  // The receiver on a pseudo-terminal that TERRIX opens as its device, after
  // a backlog of `backlogBytes` when not 0.
  void RunOverPseudoTerminal(Receiver receiver, std::size_t backlogBytes) {
    ReceiverCable cable;
    ASSERT_FALSE(cable.device.empty());
    ReceiverFeed feed(receiver, cable.feedEnd, backlogBytes ? BacklogBurst(receiver, backlogBytes) : "");
    feed.Start(Clock::now());
    RunDisplay(cable.device);
    feed.Stop();
    ExpectNoBrokenSentence();
    ExpectCurrentPosition(feed);
  }
};

TEST_F(FastReceiverRun, MultiConstellationAt1HzOverAPseudoTerminal) {
  RunOverPseudoTerminal(Receiver::kMultiConstellation, 0);
  ExpectEveryRmcLogged();
}

TEST_F(FastReceiverRun, TenHertzOverAPseudoTerminal) { RunOverPseudoTerminal(Receiver::kTenHertz, 0); }

TEST_F(FastReceiverRun, A64KilobyteBacklogThenMultiConstellationAt1HzOverAPseudoTerminal) {
  RunOverPseudoTerminal(Receiver::kMultiConstellation, 64 * 1024);
  ExpectEveryRmcLogged();
}

// A TCP server that feeds its first client as a receiver would.
class FeedingServer {
 public:
  FeedingServer(Receiver receiver, std::string burst) : receiver_(receiver), burst_(std::move(burst)) {
    listener_ = testing_support::ListenOnLoopback(port_);
    if (listener_ < 0) return;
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
    if (listener_ >= 0) ::close(listener_);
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

// The receiver behind a TCP server, after a backlog of `backlogBytes` when not 0.
void RunOverTcp(FastReceiverRun& run, Receiver receiver, std::size_t backlogBytes) {
  FeedingServer server(receiver, backlogBytes ? BacklogBurst(receiver, backlogBytes) : "");
  ASSERT_NE(server.port(), 0);
  run.RunDisplay("tcp:127.0.0.1:" + std::to_string(server.port()));
  server.Stop();
  ASSERT_NE(server.feed(), nullptr) << "TERRIX connected";
  run.ExpectNoBrokenSentence();
  run.ExpectCurrentPosition(*server.feed());
}

TEST_F(FastReceiverRun, MultiConstellationAt1HzOverTcp) {
  RunOverTcp(*this, Receiver::kMultiConstellation, 0);
  ExpectEveryRmcLogged();
}

TEST_F(FastReceiverRun, TenHertzOverTcpAfterA64KilobyteBacklog) {
  RunOverTcp(*this, Receiver::kTenHertz, 64 * 1024);
}

TEST_F(FastReceiverRun, MultiConstellationThroughGpsd) {
  REQUIRE_GPSD();
  // One sentence every cycle: 20 a second is the receiver's pace.
  std::string log;
  for (int epoch = 0; epoch < 40; ++epoch) log += EpochSentences(Receiver::kMultiConstellation, epoch);
  folder_.WriteFile("multi.nmea", log);
  const int port = testing_support::FreeLoopbackPort();
  testing_support::GpsdOnPty server(port, folder_.Path("multi.nmea"), 0.05);
  ASSERT_TRUE(server.listening()) << "gpsd never listened";
  RunDisplay("gpsd:127.0.0.1:" + std::to_string(port));
  server.Stop();
  ExpectNoBrokenSentence();
  const std::vector<ShownFix> fixes = ShownFixes(trace_);
  ASSERT_GE(fixes.size(), 6u) << "fixes shown";
  // The display keeps pace with gpsd's second a second: it skips at most one.
  for (std::size_t i = 1; i < fixes.size(); ++i) EXPECT_LE(fixes[i].second - fixes[i - 1].second, 2) << i;
}

}  // namespace

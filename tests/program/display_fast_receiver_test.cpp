// The moving map fed by receivers of today, which send far more than the
// 4800-baud line carries: a multi-constellation receiver at 1 Hz, a 10 Hz
// one, a source that first sends a 64 KB backlog, one that ends its lines in
// LF alone, one with binary frames between its sentences, and a burst
// followed by silence, over a pseudo-terminal, TCP and gpsd. Row 25 keeps up
// with the newest epoch, no sentence arrives cut or spliced, and a log holds
// the RMC of every second shown. Each run lasts some seconds of real time;
// nothing here measures speed.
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
constexpr int kBurstDisplayTicks = 250;  // the burst comes in the first seconds of the display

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

  // The last fix on row 25 and the last RMC in the log are of `second` (of the day).
  void ExpectLastSecond(int second) const {
    const std::vector<ShownFix> fixes = ShownFixes(trace_);
    ASSERT_FALSE(fixes.empty()) << "fixes shown";
    EXPECT_EQ(fixes.back().second, second) << "the last fix shown";
    std::ifstream log(folder_.Path("TRIP.LOG"));
    std::string last;
    for (std::string line; std::getline(log, line);) {
      if (line.rfind("$GPRMC,", 0) == 0) last = line;
    }
    ASSERT_FALSE(last.empty()) << "RMC sentences logged";
    EXPECT_EQ(std::stoi(last.substr(7, 2)) * 3600 + std::stoi(last.substr(9, 2)) * 60 + std::stoi(last.substr(11, 2)),
              second)
        << "the last RMC logged: " << last;
  }
};

// A TCP server that feeds its first client as a receiver would.
class FeedingServer {
 public:
  FeedingServer(Receiver receiver, std::string burst, Framing framing) : receiver_(receiver), burst_(std::move(burst)) {
    listener_ = testing_support::ListenOnLoopback(port_);
    if (listener_ < 0) return;
    accepting_ = std::thread([this, framing] {
      pollfd watched{listener_, POLLIN, 0};
      if (::poll(&watched, 1, 10000) <= 0) return;
      client_ = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (client_ < 0) return;
      feed_ = std::make_unique<ReceiverFeed>(receiver_, client_, burst_);
      feed_->SetFraming(framing);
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

enum class Transport { kPseudoTerminal, kTcp };

struct FastReceiverCase {
  const char* name;
  Receiver receiver;
  Transport transport;
  std::size_t backlogBytes;  // sent at once before the receiver's epochs; 0: none
  Framing framing = Framing::kCrLf;
};

class FastReceiverTable : public FastReceiverRun, public ::testing::WithParamInterface<FastReceiverCase> {};

// The receiver, after its backlog, on a pseudo-terminal that TERRIX opens as
// its device or behind a TCP server; the display keeps up with it and the log
// has the RMC of every second.
TEST_P(FastReceiverTable, RowTwentyFiveKeepsUpAndTheLogHasEverySecond) {
  const FastReceiverCase& c = GetParam();
  const std::string backlog = c.backlogBytes ? BacklogBurst(c.receiver, c.backlogBytes) : "";
  if (c.transport == Transport::kPseudoTerminal) {
    ReceiverCable cable;
    ASSERT_FALSE(cable.device.empty());
    ReceiverFeed feed(c.receiver, cable.feedEnd, backlog);
    feed.SetFraming(c.framing);
    feed.Start(Clock::now());
    RunDisplay(cable.device);
    feed.Stop();
    ExpectNoBrokenSentence();
    ExpectCurrentPosition(feed);
  } else {
    FeedingServer server(c.receiver, backlog, c.framing);
    ASSERT_NE(server.port(), 0);
    RunDisplay("tcp:127.0.0.1:" + std::to_string(server.port()));
    server.Stop();
    ASSERT_NE(server.feed(), nullptr) << "TERRIX connected";
    ExpectNoBrokenSentence();
    ExpectCurrentPosition(*server.feed());
  }
  ExpectEveryRmcLogged();
}

INSTANTIATE_TEST_SUITE_P(
    Receivers, FastReceiverTable,
    ::testing::Values(
        FastReceiverCase{"MultiConstellationAt1HzOverAPseudoTerminal", Receiver::kMultiConstellation,
                         Transport::kPseudoTerminal, 0},
        FastReceiverCase{"TenHertzOverAPseudoTerminal", Receiver::kTenHertz, Transport::kPseudoTerminal, 0},
        FastReceiverCase{"A64KilobyteBacklogThenMultiConstellationAt1HzOverAPseudoTerminal",
                         Receiver::kMultiConstellation, Transport::kPseudoTerminal, 64 * 1024},
        FastReceiverCase{"MultiConstellationAt1HzOverTcp", Receiver::kMultiConstellation, Transport::kTcp, 0},
        FastReceiverCase{"TenHertzOverTcpAfterA64KilobyteBacklog", Receiver::kTenHertz, Transport::kTcp, 64 * 1024},
        FastReceiverCase{"LinesEndedByLfAloneOverTcp", Receiver::kGpsOnly, Transport::kTcp, 0, Framing::kLfAlone},
        FastReceiverCase{"BinaryFramesBeforeThePositionsOverAPseudoTerminal", Receiver::kGpsOnly,
                         Transport::kPseudoTerminal, 0, Framing::kBinaryBefore}),
    [](const ::testing::TestParamInfo<FastReceiverCase>& info) { return std::string(info.param.name); });

class BurstThenSilence : public FastReceiverRun, public ::testing::WithParamInterface<std::size_t> {};

// A GPS-only receiver's epochs of some size written at once into the device
// while the display runs (`cat track.nmea > /dev/pts/N`), then nothing: the
// display ends on the burst's newest position, and the log has it. Before the
// burst the receiver sends at 1 Hz until the display has logged one of its
// positions, so that the burst comes while the display runs.
TEST_P(BurstThenSilence, TheNewestPositionIsShownAndLogged) {
  const std::string burst = BacklogBurst(Receiver::kGpsOnly, GetParam());
  int epochs = 0;
  for (std::size_t at = burst.find("$GPRMC"); at != std::string::npos; at = burst.find("$GPRMC", at + 1)) ++epochs;
  ReceiverCable cable;
  ASSERT_FALSE(cable.device.empty());
  ReceiverFeed feed(Receiver::kGpsOnly, cable.feedEnd, burst);
  // The display runs once its log has a position of the receiver.
  feed.BurstThenSilence([this] {
    std::ifstream log(folder_.Path("TRIP.LOG"));
    for (std::string line; std::getline(log, line);) {
      if (line.rfind("$GPRMC,12", 0) == 0) return true;
    }
    return false;
  });
  feed.Start(Clock::now());
  RunWithKeys(cable.device, "1ETRIP\\r0\\r1AA2B\\[" + std::to_string(kBurstDisplayTicks) + "]\\e");
  feed.Stop();
  ExpectNoBrokenSentence();
  ExpectLastSecond(11 * 3600 + epochs - 1);
}

INSTANTIATE_TEST_SUITE_P(Bursts, BurstThenSilence,
                         ::testing::Values(std::size_t(1024), std::size_t(64 * 1024), std::size_t(1024 * 1024)),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                           return std::to_string(info.param / 1024) + "Kilobytes";
                         });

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

// The moving map on the real clock, fed by real peers: a pseudo-terminal
// written at 4800 baud, a TCP server that goes away and comes back, gpsd
// serving a trip through gpsfake. Each run lasts some seconds of real time;
// the waits are generous and nothing here measures speed.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "program/display_test_map.h"
#include "program/live_display_run.h"
#include "state/shared_state.h"
#include "support/peers.h"

namespace {

using namespace std::chrono_literals;
using namespace display_run_testing;
using Clock = std::chrono::steady_clock;

class LiveDisplayRun : public LiveDisplayTest {
 protected:
  LiveDisplayRun() : LiveDisplayTest("terrix-live") {}

  // 1A the map and 2B; Escape after `displayTicks` of the display.
  void RunDisplay(const std::string& com1, int displayTicks) {
    RunWithKeys(com1, "1AA2B\\[" + std::to_string(displayTicks) + "]\\e");
  }

  // What row 24 said of the port, each change once, and after which change
  // fix summaries came.
  struct PortStates {
    std::vector<std::string> states;
    std::vector<int> fixesAfter;  // fix summaries shown while each state held
  };
  PortStates States() const {
    PortStates seen;
    for (const std::string& line : trace_) {
      const std::size_t at = line.find(" text 24 1 ");
      if (at != std::string::npos) {
        const std::string state = line.substr(at + 11, 12);
        if (state != "WAITING....." && state != "RECEIVING...") continue;
        if (seen.states.empty() || seen.states.back() != state) {
          seen.states.push_back(state);
          seen.fixesAfter.push_back(0);
        }
      } else if (line.find(" text 25 1 ") != std::string::npos && line.find("| UTC: ") != std::string::npos &&
                 !seen.fixesAfter.empty()) {
        ++seen.fixesAfter.back();
      }
    }
    return seen;
  }

  // Fixes, silence, fixes again: the display went on by itself.
  void ExpectFixesThenWaitingThenFixes() const {
    const PortStates seen = States();
    std::size_t firstWait = 0;
    while (firstWait < seen.states.size() && !(seen.states[firstWait] == "WAITING....." && firstWait > 0 &&
                                                seen.fixesAfter[firstWait - 1] > 0)) {
      ++firstWait;
    }
    ASSERT_LT(firstWait, seen.states.size()) << "no pause after the first fixes";
    int fixesAfterPause = 0;
    for (std::size_t i = firstWait + 1; i < seen.states.size(); ++i) {
      if (seen.states[i] == "RECEIVING...") fixesAfterPause += seen.fixesAfter[i];
    }
    EXPECT_GE(fixesAfterPause, 2) << "fixes again once the feed resumed";
  }
};

TEST_F(LiveDisplayRun, PseudoTerminalAt4800BaudWithAPause) {
  int feedEnd = -1, deviceEnd = -1;
  char name[128];
  ASSERT_EQ(::openpty(&feedEnd, &deviceEnd, name, nullptr, nullptr), 0);
  std::atomic<bool> stop{false};
  std::thread feeder([&] {
    const auto start = Clock::now();
    int record = 0;
    // Fixes once a second, silent from 9 s to 13 s.
    for (int second = 0; !stop && second < 24; ++second) {
      std::this_thread::sleep_until(start + std::chrono::seconds(second));
      if (second < 9 || second >= 13) WriteAt4800Baud(feedEnd, TripRecord(record++) + "\r\n");
    }
  });
  RunDisplay(name, 300);  // about 16 s of display after some 4 s of menu
  stop = true;
  feeder.join();
  ::close(feedEnd);
  ::close(deviceEnd);
  ExpectFixesThenWaitingThenFixes();
  EXPECT_EQ(shared.displayMode, 0);
}

// A GNSS receiver of today on a pseudo-terminal, found by TERRIX_COM1=auto
// and read without any setting: its "$GNRMC" gives fixes.
TEST_F(LiveDisplayRun, AutoFindsAGnssReceiverOnAPseudoTerminal) {
  int feedEnd = -1, deviceEnd = -1;
  char name[128];
  ASSERT_EQ(::openpty(&feedEnd, &deviceEnd, name, nullptr, nullptr), 0);
  receivers_.autoPlaces = host::ReceiverPlaces::FromSettings("none", name);  // and no talker setting, as a new user starts it
  std::atomic<bool> stop{false};
  std::thread feeder([&] {
    const auto start = Clock::now();
    for (int second = 0; !stop && second < 20; ++second) {
      std::this_thread::sleep_until(start + std::chrono::seconds(second));
      std::string record = TripRecord(second);
      record = Sentence("GN" + record.substr(3, record.find('*') - 3));
      WriteAt4800Baud(feedEnd, record + "\r\n", &stop);
    }
  });
  RunDisplay("auto", 220);
  stop = true;
  feeder.join();
  ::close(feedEnd);
  ::close(deviceEnd);
  const PortStates seen = States();
  int fixes = 0;
  for (int count : seen.fixesAfter) fixes += count;
  EXPECT_GE(fixes, 4) << "fix summaries from the receiver auto found";
}

// A TCP server of sentences once a second; it shuts down and comes back.
class SentenceServer {
 public:
  explicit SentenceServer(int port) : port_(port) {}
  // Serves from `from` to `to` (seconds after `start`).
  void Serve(Clock::time_point start, std::chrono::seconds from, std::chrono::seconds to, int& record) {
    std::this_thread::sleep_until(start + from);
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(std::uint16_t(port_));
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 1) != 0) {
      ::close(listener);
      return;
    }
    int client = -1;
    while (client < 0 && Clock::now() < start + to) {
      pollfd watched{listener, POLLIN, 0};
      if (::poll(&watched, 1, 100) > 0) client = ::accept(listener, nullptr, nullptr);
    }
    while (client >= 0 && Clock::now() < start + to) {
      const std::string line = TripRecord(record++) + "\r\n";
      if (::send(client, line.data(), line.size(), MSG_NOSIGNAL) < 0) break;
      std::this_thread::sleep_for(1s);
    }
    if (client >= 0) ::close(client);
    ::close(listener);
  }

 private:
  int port_;
};

TEST_F(LiveDisplayRun, TcpSourceThatGoesAwayAndComesBack) {
  const int port = testing_support::FreeLoopbackPort();
  SentenceServer server(port);
  std::thread serving([&] {
    const auto start = Clock::now();
    int record = 0;
    server.Serve(start, 0s, 9s, record);
    server.Serve(start, 13s, 24s, record);
  });
  RunDisplay("tcp:127.0.0.1:" + std::to_string(port), 340);
  serving.join();
  ExpectFixesThenWaitingThenFixes();
}

TEST_F(LiveDisplayRun, GpsdFedByGpsfake) {
  REQUIRE_PEER("gpsfake");
  std::string log;
  for (int i = 0; i < 40; ++i) log += TripRecord(i) + "\r\n";
  folder_.WriteFile("trip.nmea", log);
  const int port = testing_support::FreeLoopbackPort();
  testing_support::Gpsfake server(port, folder_.Path("trip.nmea"), "0.5");
  ASSERT_TRUE(server.listening()) << "gpsfake's gpsd never listened";
  RunDisplay("gpsd:127.0.0.1:" + std::to_string(port), 240);
  server.Stop();
  const PortStates seen = States();
  int fixes = 0;
  for (std::size_t i = 0; i < seen.states.size(); ++i) fixes += seen.fixesAfter[i];
  EXPECT_GE(fixes, 4) << "fix summaries from gpsd's sentences";
}

}  // namespace

// The data source routines over real peers on a real clock: a pseudo-terminal
// standing in for the receiver's cable, and gpsd (started by gpsfake) serving
// a recorded receiver. Waits are bounded generously; nothing here measures speed.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <vector>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "support/temp_folder.h"
#include "gps/data_sources.h"
#include "gps/nmea_parser.h"
#include "host/clocks.h"
#include "host/screen/headless_frontend.h"
#include "host/receivers/serial_setup.h"
#include "pc/machine.h"
#include "com/com_driver.h"
#include "state/shared_state.h"
#include "support/peers.h"
#include "util/text_routines.h"
#include "support/program_state.h"

namespace {

using namespace std::chrono_literals;

// A machine on the real clock whose COM1 is connected as TERRIX_COM1 would connect it.
class PeerSession {
 public:
  explicit PeerSession(const std::string& com1)
      : machine_(clock_, frontend_, root_.path().string()) {
    pc::SetCurrent(&machine_);
    host::SerialOptions options;
    options.backEnds[0] = com1;
    ports_ = host::AttachSerialPorts(machine_, options);
    testing_support::ResetProgramState();
  }
  ~PeerSession() {
    ComCloseAll();
    ports_.reset();
    pc::SetCurrent(nullptr);
  }

 private:
  host::RealClock clock_;
  host::HeadlessFrontend frontend_;
  testing_support::TempFolder root_{"terrix-drive-c"};  // drive C:
  pc::Machine machine_;
  std::unique_ptr<host::SerialPorts> ports_;
};

TEST(PseudoTerminalReceiver, SentencesArriveThroughReadGpsLineAndTripmateInitGoesOut) {
  int receiverEnd = -1, deviceEnd = -1;
  char name[128];
  ASSERT_EQ(::openpty(&receiverEnd, &deviceEnd, name, nullptr, nullptr), 0);
  {
    PeerSession session(name);
    OpenGpsSession();
    // Three fixes a second apart, each with its checksum.
    std::vector<std::string> sentences;
    for (int second = 19; second <= 21; ++second) {
      std::string body = "GPRMC,1235" + std::to_string(second) + ",A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W";
      std::string sentence = "$" + body + "*";
      char checksum[3];
      std::snprintf(checksum, sizeof checksum, "%02X", NmeaChecksum(sentence, int(sentence.size())));
      sentences.push_back(sentence + checksum);
    }
    std::string stream;
    for (const std::string& sentence : sentences) stream += sentence + "\r\n";
    ASSERT_EQ(::write(receiverEnd, stream.data(), stream.size()), ssize_t(stream.size()));

    std::vector<std::string> received;
    for (int attempt = 0; attempt < 20 && received.size() < 3; ++attempt) {
      bool timedOut = false;
      std::string line = ReadGpsLine(timedOut);
      if (!timedOut && !line.empty()) received.push_back(line);
    }
    ASSERT_EQ(received.size(), 3u);
    GpsFix fix;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(received[std::size_t(i)], sentences[std::size_t(i)]);
      EXPECT_EQ(ParseNmeaSentence(received[std::size_t(i)], fix), SentenceResult::FixAccepted) << i;
    }

    SendTripmateInit();
    const std::string init = "$IIGPQ,ASTRAL\r\n$PRWIILOG,RMC,A,T,2,0\r\n";
    EXPECT_EQ(testing_support::ReadBytesFrom(receiverEnd, init.size()), init);
    CloseGpsSession();
  }
  ::close(receiverEnd);
  ::close(deviceEnd);
}

// Reads lines until `wanted` of them pass the checksum (or `wantedTimeouts`
// time-outs came), or `attempts` reads are used up.
int VerifiedLines(int wanted, int attempts, int& timeouts, int wantedTimeouts = 1000) {
  int verified = 0;
  GpsFix fix;
  for (int i = 0; i < attempts && verified < wanted && timeouts < wantedTimeouts; ++i) {
    bool timedOut = false;
    std::string line = ReadGpsLine(timedOut);
    if (timedOut) ++timeouts;
    SentenceResult result = ParseNmeaSentence(line, fix);
    if (result == SentenceResult::FixAccepted || result == SentenceResult::LocationInvalid) ++verified;
  }
  return verified;
}

TEST(GpsdReceiver, VerifiedSentencesStopWhileGpsdIsGoneAndComeBack) {
  using testing_support::Gpsfake;
  REQUIRE_PEER("gpsfake");
  // A receiver that sends only $GPRMC.
  const std::string log = std::string(TERRIX_TEST_DATA_DIR) + "/nmea/meinberg-gps164.log";
  const int port = testing_support::FreeLoopbackPort();
  // Five sentences a second: slower than a 4800-baud line drains them, so no
  // backlog builds up in front of the port.
  const char* cycle = "0.2";
  auto server = std::make_unique<Gpsfake>(port, log, cycle);
  PeerSession session("gpsd:127.0.0.1:" + std::to_string(port));
  OpenGpsSession();

  int timeouts = 0;
  // Each read waits at most 32 ticks (under two seconds) for a line.
  EXPECT_EQ(VerifiedLines(5, 40, timeouts), 5) << "sentences from gpsd";

  server->Stop();
  timeouts = 0;
  VerifiedLines(1000, 40, timeouts, 2);
  EXPECT_EQ(timeouts, 2) << "a vanished gpsd is silence, seen as time-outs";

  server = std::make_unique<Gpsfake>(port, log, cycle);
  EXPECT_EQ(VerifiedLines(5, 60, timeouts), 5) << "sentences again once gpsd is back";
  CloseGpsSession();
}

}  // namespace

// The gpsd back end against a real gpsd serving a recorded log.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "host/clocks.h"
#include "host/screen/headless_frontend.h"
#include "host/receivers/serial_network.h"
#include "host/receivers/serial_setup.h"
#include "host/receivers/stream_back_end.h"
#include "pc/machine.h"
#include "com/com_driver.h"
#include "support/gpsd_on_pty.h"
#include "support/peers.h"
#include "support/temp_folder.h"

namespace {

TEST(GpsdPeer, SentencesFromGpsdArriveAsLines) {
  REQUIRE_GPSD();
  std::string log = std::string(TERRIX_TEST_DATA_DIR) + "/nmea/garmin-geko201.log";
  std::set<std::string> recorded;
  {
    std::ifstream in(log);
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty() && line[0] == '$') recorded.insert(line);
    }
  }
  int port = testing_support::FreeLoopbackPort();
  testing_support::GpsdOnPty server(port, log, 0.1);
  ASSERT_TRUE(server.listening()) << "gpsd never listened";

  host::RealClock clock;
  host::HeadlessFrontend frontend;
  testing_support::TempFolder root{"terrix-drive-c"};
  pc::Machine machine(clock, frontend, root.path().string());
  pc::SetCurrent(&machine);
  {
    auto ports = host::AttachSerialPorts(machine, host::SerialOptions{});
    // gpsd may not be listening yet: the back end keeps trying every few seconds.
    ports->Connect(1, std::make_unique<host::StreamBackEnd>(
                          "COM1", std::make_unique<host::GpsdConnector>("127.0.0.1", std::to_string(port)),
                          [&frontend] { frontend.Wake(); }));
    ComOpen("COM1:4800,N,8,1,4096,NON");
    ASSERT_EQ(ComLastError(), 0);
    int good = 0;
    bool timedOut = false;
    std::string line;
    for (int attempt = 0; attempt < 20 && good < 10; ++attempt) {
      ComReadLine(line, 1);
      // Nothing yet, or a time-out in the middle of the first sentence: then
      // the next line is the rest of it.
      const bool restOfACutSentence = timedOut && !recorded.count(line);
      timedOut = ComLastError() != 0;
      if (timedOut || restOfACutSentence) continue;
      EXPECT_TRUE(recorded.count(line)) << line;
      ++good;
    }
    EXPECT_EQ(good, 10);
    ComCloseAll();
  }
  pc::SetCurrent(nullptr);
}

}  // namespace

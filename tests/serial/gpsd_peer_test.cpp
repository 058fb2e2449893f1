// The gpsd back end against a real gpsd: gpsfake serves a recorded log.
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
#include "host/headless_frontend.h"
#include "host/serial_network.h"
#include "host/serial_setup.h"
#include "host/stream_back_end.h"
#include "pc/machine.h"
#include "serial/com_driver.h"

namespace {

// Checks that lines read through the COM1 driver from a live gpsd are sentences of the log it is
// fed. The log's sentences go into a set first; then gpsfake serves the log on a free loopback
// port, and COM1 of a test machine is connected to that port. The Com calls take no machine, so
// this one is made current before the port is opened and cleared after it is closed.
const char* kGpsfake = "/usr/bin/gpsfake";

// Binding to port 0 makes the kernel pick an unused port, which getsockname reads back. The probe
// is closed before returning, so the number is free but not reserved.
int FreeLoopbackPort() {
  int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(probe, reinterpret_cast<sockaddr*>(&address), length);
  ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(probe);
  return ntohs(address.sin_port);
}

// gpsfake and the gpsd it starts, in a process group of their own.
class Gpsfake {
 public:
  Gpsfake(int port, const std::string& log) {
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setpgid(0, 0);
      int quiet = ::open("/dev/null", O_WRONLY);
      ::dup2(quiet, 1);
      ::dup2(quiet, 2);
      std::string portText = std::to_string(port);
      ::execl(kGpsfake, "gpsfake", "-q", "-P", portText.c_str(), "-c", "0.1", log.c_str(), nullptr);
      ::_exit(127);
    }
    // Parent and child both set the group, so it exists whichever runs first and kill(-pid_) can
    // reach gpsd too.
    if (pid_ > 0) ::setpgid(pid_, pid_);
  }
  ~Gpsfake() {
    if (pid_ <= 0) return;
    ::kill(-pid_, SIGTERM);
    // 200 waits of 10 ms give gpsfake about 2 seconds to end before SIGKILL.
    for (int i = 0; i < 200; ++i) {
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) return;
      ::usleep(10000);
    }
    ::kill(-pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }

 private:
  pid_t pid_ = -1;
};

TEST(GpsdPeer, SentencesFromGpsfakeArriveAsLines) {
  if (!std::filesystem::exists(kGpsfake)) GTEST_SKIP() << "gpsfake is not installed";
  std::string log = std::string(TERRIX_SHARED_DIR) + "/nmea/garmin-geko201.log";
  std::set<std::string> recorded;
  {
    std::ifstream in(log);
    std::string line;
    while (std::getline(in, line)) {
      // Kept without the CR, since the lines read from COM1 are compared whole.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty() && line[0] == '$') recorded.insert(line);
    }
  }
  int port = FreeLoopbackPort();
  Gpsfake server(port, log);

  host::RealClock clock;
  host::HeadlessFrontend frontend;
  pc::Machine machine(clock, frontend, std::filesystem::temp_directory_path().string());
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
    std::string line;
    // A failed read uses up an attempt, so 10 good lines allow for at most 10 failures.
    for (int attempt = 0; attempt < 20 && good < 10; ++attempt) {
      ComReadLine(line, 1);
      if (ComLastError() != 0) continue;  // nothing yet, or the first line came in half
      EXPECT_TRUE(recorded.count(line)) << line;
      ++good;
    }
    EXPECT_EQ(good, 10);
    ComCloseAll();
  }
  pc::SetCurrent(nullptr);
}

}  // namespace

// What a far end that sends without pause costs: a TCP peer, a program writing
// into the pseudo-terminal, /dev/zero as the device. Each is measured twice for
// SECONDS on a real clock, once with COM1 opened and read line by line as the
// display loop does (ComReadLine, 1 s time-out), once with COM1 never opened.
// The figure is the CPU time (user + system) of this process, all its threads
// included; the flooding peers run in child processes and are not counted.
//
//   serial_flood [SECONDS]    default 10 s for each of the six runs
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "host/clocks.h"
#include "host/screen/headless_frontend.h"
#include "host/receivers/serial_pty.h"
#include "host/receivers/serial_setup.h"
#include "host/receivers/stream_back_end.h"
#include "pc/machine.h"
#include "com/com_driver.h"

namespace {

constexpr char kSentence[] = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n";

// who: RUSAGE_SELF (every thread) or RUSAGE_THREAD (the program's own).
double CpuSeconds(int who = RUSAGE_SELF) {
  rusage usage{};
  ::getrusage(who, &usage);
  auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Writes sentences into fd until the far side goes; runs in a child process.
[[noreturn]] void Flood(int fd) {
  std::string block;
  while (block.size() < 8192) block += kSentence;
  for (;;) {
    if (::send(fd, block.data(), block.size(), MSG_NOSIGNAL) < 0 && ::write(fd, block.data(), block.size()) < 0) {
      ::_exit(0);
    }
  }
}

// A child that accepts one connection on a loopback port and floods it; the
// port's number goes into `port`.
pid_t StartTcpFlooder(int& port) {
  int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 1) != 0 ||
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    std::perror("serial_flood: listen");
    std::exit(1);
  }
  port = ntohs(address.sin_port);
  pid_t child = ::fork();
  if (child == 0) {
    int connection = ::accept(listener, nullptr, nullptr);
    if (connection < 0) ::_exit(1);
    Flood(connection);
  }
  ::close(listener);
  return child;
}

// A child that opens a pseudo-terminal's far side and floods it.
pid_t StartPtyFlooder(const std::string& name) {
  pid_t child = ::fork();
  if (child == 0) {
    int fd = ::open(name.c_str(), O_WRONLY | O_NOCTTY);
    if (fd < 0) ::_exit(1);
    Flood(fd);
  }
  return child;
}

void StopChild(pid_t child) {
  if (child <= 0) return;
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
}

// One run: COM1 on `backEnd`, read or left alone for `seconds`.
void Measure(const char* label, const std::string& backEnd, bool readPort, double seconds) {
  host::RealClock clock;
  host::HeadlessFrontend frontend;
  pc::Machine machine(clock, frontend, std::filesystem::temp_directory_path().string());
  pc::SetCurrent(&machine);
  host::SerialOptions options;
  pid_t flooder = -1;
  int port = 0;
  if (backEnd == "tcp") {
    flooder = StartTcpFlooder(port);
    options.backEnds[0] = "tcp:127.0.0.1:" + std::to_string(port);
  } else {
    options.backEnds[0] = backEnd;
  }
  {
    auto ports = host::AttachSerialPorts(machine, options);
    if (backEnd == "pty") {
      auto* stream = dynamic_cast<host::StreamBackEnd*>(ports->backEnd(1));
      auto* pty = stream ? dynamic_cast<host::PseudoTerminalConnector*>(&stream->connector()) : nullptr;
      if (pty) flooder = StartPtyFlooder(pty->farSideName());
    }
    double cpuBefore = CpuSeconds();
    double programBefore = CpuSeconds(RUSAGE_THREAD);
    auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    int lines = 0;
    if (readPort) {
      ComOpen("COM1:4800,N,8,1,4096,NON");
      if (ComLastError() != 0) {
        std::fprintf(stderr, "serial_flood: COM1 does not open (error %d)\n", ComLastError());
        std::exit(1);
      }
      std::string line;
      while (elapsed() < seconds) {
        ComReadLine(line, 1);
        if (ComLastError() == 0) ++lines;
      }
      ComCloseAll();
    } else {
      // The program runs on without touching the port (a menu waiting for a key).
      while (elapsed() < seconds) machine.WaitForEvent();
    }
    double cpu = CpuSeconds() - cpuBefore;
    double program = CpuSeconds(RUSAGE_THREAD) - programBefore;
    double wall = elapsed();
    std::printf("%-10s %-12s %6.3f s CPU in %5.1f s (%5.2f %% of a core; the program's thread %.3f s)%s\n", label,
                readPort ? "read" : "never opened", cpu, wall, 100.0 * cpu / wall, program,
                readPort ? (", " + std::to_string(lines) + " lines").c_str() : "");
    std::fflush(stdout);
  }
  StopChild(flooder);
  pc::SetCurrent(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  ::signal(SIGPIPE, SIG_IGN);
  for (bool readPort : {true, false}) {
    Measure("tcp", "tcp", readPort, seconds);
    Measure("pty", "pty", readPort, seconds);
    Measure("/dev/zero", "/dev/zero", readPort, seconds);
  }
  return 0;
}

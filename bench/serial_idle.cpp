// Idles on an open serial port that stays silent, as the display loop does
// when the receiver sends nothing: ComReadLine with a 1 s time-out, again and
// again, on a real clock. Run under /usr/bin/time to see what waiting costs.
//
//   serial_idle [SECONDS [BACKEND]]   default 10 s on COM1 with nothing connected;
//                                     BACKEND as TERRIX_COM1 takes it ("pty", "tcp:...")
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/clocks.h"
#include "host/screen/headless_frontend.h"
#include "host/receivers/serial_setup.h"
#include "pc/machine.h"
#include "com/com_driver.h"

int main(int argc, char** argv) {
  double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  host::SerialOptions options;
  if (argc > 2) options.backEnds[0] = argv[2];

  host::RealClock clock;
  host::HeadlessFrontend frontend;
  pc::Machine machine(clock, frontend, std::filesystem::temp_directory_path().string());
  pc::SetCurrent(&machine);
  auto ports = host::AttachSerialPorts(machine, options);

  ComOpen("COM1:4800,N,8,1,4096,NON");
  if (ComLastError() != 0) {
    std::fprintf(stderr, "serial_idle: COM1 does not open (error %d)\n", ComLastError());
    return 1;
  }
  auto start = std::chrono::steady_clock::now();
  int lines = 0;
  int timeouts = 0;
  std::string line;
  while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds) {
    ComReadLine(line, 1);
    if (ComLastError() == 24) {
      ++timeouts;
    } else {
      ++lines;
    }
  }
  ComCloseAll();
  std::printf("%d lines, %d time-outs in %.1f s\n", lines, timeouts, seconds);
  pc::SetCurrent(nullptr);
  return 0;
}

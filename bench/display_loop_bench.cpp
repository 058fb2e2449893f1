// What the moving-map display costs, as a timed run of the whole program on
// the real clock over the demo map BALTIC.CGA and its calibration (1A, 2B,
// Escape at the end), with the positions of the demo trip BALTIC.LOG:
//
//   display_loop_bench live [SECONDS]    a receiver on a pseudo-terminal at 4800 baud,
//                                        the trip's RMC, a GGA, GSA and three GSV each
//                                        second: CPU time against wall time
//   display_loop_bench nodata [SECONDS]  COM1 does not exist, so the port fails to
//                                        open and no line ever comes: CPU time
//   display_loop_bench replay [SECONDS]  a long log replayed after the F key (no
//                                        waits): records a second
//
// CPU time is the program's with its host threads: the whole process's less
// what the benchmark's own feeder thread used.
#include <pty.h>
#include <time.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "program/display_test_map.h"
#include "support/temp_folder.h"
#include "host/session.h"
#include "shell/startup.h"

namespace {

using namespace std::chrono_literals;
using namespace display_run_testing;
using Clock = std::chrono::steady_clock;

double CpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The rest of a receiver's second: fix quality, satellites in view.
std::string OtherSentences(int second) {
  std::string text = Sentence("GPGGA,12" + std::to_string(100000 + second).substr(2) +
                              ",5000.0000,N,01000.0000,E,1,08,0.9,545.4,M,46.9,M,,") + "\r\n";
  text += Sentence("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1") + "\r\n";
  for (int part = 1; part <= 3; ++part) {
    text += Sentence("GPGSV,3," + std::to_string(part) + ",11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00") +
            "\r\n";
  }
  return text;
}

double ThreadCpuSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

std::string DemoFile(const std::string& name) {
  std::ifstream in(std::string(TERRIX_SOURCE_DIR) + "/data/demo/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The demo trip's $GPRMC lines, without their CR LF.
std::vector<std::string> TripFixes() {
  std::vector<std::string> fixes;
  std::istringstream log(DemoFile("BALTIC.LOG"));
  for (std::string line; std::getline(log, line);) {
    if (line.rfind("$GPRMC", 0) == 0) fixes.push_back(line.substr(0, line.find_last_not_of("\r\n") + 1));
  }
  return fixes;
}

// Drive C: with the demo map and its calibration.
struct Folder : testing_support::TempFolder {
  Folder() : TempFolder("terrix-display-bench") {
    WriteFile("BALTIC.CGA", DemoFile("BALTIC.CGA"));
    WriteFile("BALTIC.RES", DemoFile("BALTIC.RES"));
  }
};

host::SessionOptions Options(const Folder& folder, const std::string& keys) {
  host::SessionOptions options;
  options.folder = folder.path().string();
  options.video = host::SessionOptions::Video::kHeadless;
  options.virtualClock = false;
  options.keysText = keys;
  return options;
}

// Escape after about this many seconds of display (18.2 ticks a second).
std::string EscapeAfter(double seconds) { return "\\[" + std::to_string(int(seconds * 18.2)) + "]\\e"; }

void Run(const host::SessionOptions& options) {
  host::RunSession(options, [](const std::string& line) { RunTerrix(line); });
}

int Live(double seconds) {
  Folder folder;
  int feedEnd = -1, deviceEnd = -1;
  char name[128];
  if (::openpty(&feedEnd, &deviceEnd, name, nullptr, nullptr) != 0) {
    std::perror("display_loop_bench: openpty");
    return 1;
  }
  std::atomic<bool> stop{false};
  std::atomic<double> feederCpu{0};
  const std::vector<std::string> fixes = TripFixes();
  std::thread feeder([&] {
    const auto start = Clock::now();
    for (int second = 0; !stop; ++second) {
      std::this_thread::sleep_until(start + std::chrono::seconds(second));
      WriteAt4800Baud(feedEnd, fixes[std::size_t(second) % fixes.size()] + "\r\n" + OtherSentences(second), &stop);
    }
    feederCpu = ThreadCpuSeconds();
  });
  host::SessionOptions options = Options(folder, "1AA2B" + EscapeAfter(seconds));
  options.serial.backEnds[0] = name;
  const auto wallStart = Clock::now();
  const double cpuStart = CpuSeconds();
  Run(options);
  const double wall = std::chrono::duration<double>(Clock::now() - wallStart).count();
  stop = true;
  feeder.join();
  const double cpu = CpuSeconds() - cpuStart - feederCpu;
  ::close(feedEnd);
  ::close(deviceEnd);
  std::printf("live feed: %.2f s CPU in %.1f s: %.2f%% of one core\n", cpu, wall, 100.0 * cpu / wall);
  return 0;
}

int NoData(double seconds) {
  Folder folder;
  host::SessionOptions options = Options(folder, "1AA2B" + EscapeAfter(seconds));
  options.serial.backEnds[0] = "none";
  const auto wallStart = Clock::now();
  const double cpuStart = CpuSeconds();
  Run(options);
  const double cpu = CpuSeconds() - cpuStart;
  const double wall = std::chrono::duration<double>(Clock::now() - wallStart).count();
  std::printf("no data: %.2f s CPU in %.1f s: %.2f%% of one core\n", cpu, wall, 100.0 * cpu / wall);
  return 0;
}

int Replay(double seconds) {
  Folder folder;
  constexpr int kRecords = 200000;
  const std::vector<std::string> fixes = TripFixes();
  std::string log;
  for (int i = 0; i < kRecords; ++i) log += fixes[std::size_t(i) % fixes.size()] + "\r\n";
  folder.WriteFile("TRIP.LOG", log);
  // 1D FILE and the log, 1A, 2B, F at the end of the first pass.
  host::SessionOptions options = Options(folder, "1DCA1AA2BF" + EscapeAfter(seconds));
  options.tracePath = (folder.path() / "trace.txt").string();
  const auto wallStart = Clock::now();
  Run(options);
  const double wall = std::chrono::duration<double>(Clock::now() - wallStart).count();
  // Fix summaries on row 25, from the trace, and the ticks between the first
  // and the last (the trace's own writing included).
  std::ifstream trace(options.tracePath);
  long records = 0;
  long firstTick = -1;
  long lastTick = 0;
  for (std::string line; std::getline(trace, line);) {
    if (line.find(" text 25 1 ") == std::string::npos || line.find("| UTC: ") == std::string::npos) continue;
    ++records;
    lastTick = std::atol(line.c_str());
    if (firstTick < 0) firstTick = lastTick;
  }
  const double displaySeconds = double(lastTick - firstTick) / 18.2065;
  std::printf("replay at pace F: %ld records in %.1f s of display (run %.1f s): %.0f records a second\n", records,
              displaySeconds, wall, displaySeconds > 0 ? double(records) / displaySeconds : 0.0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "live";
  const double seconds = argc > 2 ? std::atof(argv[2]) : 30.0;
  if (mode == "live") return Live(seconds);
  if (mode == "nodata") return NoData(seconds);
  if (mode == "replay") return Replay(seconds);
  std::fprintf(stderr, "usage: display_loop_bench live|nodata|replay [SECONDS]\n");
  return 2;
}

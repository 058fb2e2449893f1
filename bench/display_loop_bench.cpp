// What the moving-map display costs, as a timed run of the whole program on
// the real clock over the demo map BALTIC.CGA and its calibration (1A, 2B,
// Escape at the end), `live` and `replay` with the positions of the demo trip
// BALTIC.LOG:
//
//   display_loop_bench live [SECONDS]    a receiver on a pseudo-terminal at 4800 baud,
//                                        the trip's RMC, a GGA, GSA and three GSV each second:
//                                        CPU time against wall time
//   display_loop_bench nodata [SECONDS]  COM1 does not exist, so the port fails to
//                                        open and no line ever comes: CPU time
//   display_loop_bench replay [SECONDS]  a long log replayed after the F key (no
//                                        waits): records a second
//   display_loop_bench gps|multi|10hz|burst [SECONDS]
//                                        receivers of today on a pseudo-terminal,
//                                        each epoch written at once: 1 Hz GPS only
//                                        (~400 B/s), 1 Hz multi-constellation
//                                        (~1,360 B/s), 10 Hz (~4 KB/s), a 64 KB
//                                        backlog and then 1 Hz multi-constellation:
//                                        CPU time against wall time, how far row 25
//                                        fell behind the newest epoch sent (in clock
//                                        ticks, about 55 ms), and the INCOMPLETE and
//                                        CORRUPTED messages seen
//
// Every position lies on the demo map (53.5 to 58 N, 8 to 15 E): the trip's
// own in `live`, a walk from the map's reference point in the others, so the
// pointer moves and the window pages as it would for a user. Row 25 shows
// whole seconds of UTC, so the lag is told per second of the receiver's: the
// ticks from the moment the first epoch of a second was written until row 25
// showed that second or a later one.
//
// CPU time is the whole process's (the program and its host threads); the
// receiver writes from a process of its own, as a real one would.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

#include "program/receiver_feeds.h"
#include "support/temp_folder.h"
#include "host/session.h"
#include "menu/startup.h"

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

// The rest of a receiver's second: fix quality at the RMC's position
// (fields 3 to 6 of the RMC line), satellites in view.
std::string OtherSentences(int second, const std::string& rmc) {
  std::vector<std::string> fields;
  std::istringstream split(rmc.substr(0, rmc.find('*')));
  for (std::string field; std::getline(split, field, ',');) fields.push_back(field);
  const std::string position = fields.size() > 6 ? fields[3] + "," + fields[4] + "," + fields[5] + "," + fields[6]
                                                  : "5545.0000,N,01130.0000,E";
  std::string text = Sentence("GPGGA,12" + std::to_string(100000 + second).substr(2) + "," + position +
                              ",1,08,0.9,545.4,M,46.9,M,,") + "\r\n";
  text += Sentence("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1") + "\r\n";
  for (int part = 1; part <= 3; ++part) {
    text += Sentence("GPGSV,3," + std::to_string(part) + ",11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00") +
            "\r\n";
  }
  return text;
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

// The demo map's calibration, from BALTIC.RES: reference pixel and position,
// then the two scales.
FeedMap DemoMap() {
  std::istringstream res(DemoFile("BALTIC.RES"));
  FeedMap map;
  res >> map.refX >> map.refLon >> map.refY >> map.refLat >> map.pixelsPerDegreeLon >> map.pixelsPerDegreeLat;
  return map;
}

// Row 25's lag behind the receiver, per second of UTC the receiver sent: the
// ticks from the writing of that second's first epoch until row 25 showed it
// or a later second. Seconds sent after the last fix shown are left out
// (the run ended before they could show).
struct TickLag {
  double largest = -1;  // ticks; -1 when no second could be told
  double median = -1;
  int seconds = 0;     // seconds of the receiver's told
  int neverShown = 0;  // of them, seconds that row 25 passed over for a later one
};
TickLag LagInTicks(const std::vector<ShownFix>& fixes, const std::vector<double>& sentAt, int perSecond) {
  constexpr double kTicksPerSecond = 18.2065;
  TickLag lag;
  if (fixes.empty()) return lag;
  const int firstSecond = 12 * 3600;
  std::vector<double> lags;
  for (std::size_t epoch = 0; epoch < sentAt.size(); epoch += std::size_t(perSecond)) {
    const int second = firstSecond + int(epoch) / perSecond;
    if (sentAt[epoch] > fixes.back().at) break;
    if (sentAt[epoch] < fixes.front().at) continue;  // before the display ran
    bool exact = false;
    for (const ShownFix& fix : fixes) {
      if (fix.at < sentAt[epoch] || fix.second < second) continue;
      exact = fix.second == second;
      lags.push_back((fix.at - sentAt[epoch]) * kTicksPerSecond);
      break;
    }
    if (!exact) ++lag.neverShown;
  }
  if (lags.empty()) return lag;
  lag.seconds = int(lags.size());
  std::sort(lags.begin(), lags.end());
  lag.largest = lags.back();
  lag.median = lags[lags.size() / 2];
  return lag;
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

// Ends a feeder process.
void StopFeeder(pid_t feeder) {
  if (feeder <= 0) return;
  ::kill(feeder, SIGKILL);
  ::waitpid(feeder, nullptr, 0);
}

void Run(const host::SessionOptions& options) {
  host::RunSession(options, [](const std::string& line) { RunTerrix(line); });
}

int Live(double seconds) {
  Folder folder;
  ReceiverCable cable(true);
  if (cable.device.empty()) {
    std::perror("display_loop_bench: openpty");
    return 1;
  }
  const std::vector<std::string> fixes = TripFixes();
  const pid_t feeder = ::fork();
  if (feeder == 0) {
    const auto start = Clock::now();
    for (int second = 0;; ++second) {
      std::this_thread::sleep_until(start + std::chrono::seconds(second));
      const std::string& rmc = fixes[std::size_t(second) % fixes.size()];
      WriteAt4800Baud(cable.feedEnd, rmc + "\r\n" + OtherSentences(second, rmc));
    }
  }
  host::SessionOptions options = Options(folder, "1AA2B" + EscapeAfter(seconds));
  options.serial.backEnds[0] = cable.device;
  const auto wallStart = Clock::now();
  const double cpuStart = CpuSeconds();
  Run(options);
  const double cpu = CpuSeconds() - cpuStart;
  const double wall = std::chrono::duration<double>(Clock::now() - wallStart).count();
  StopFeeder(feeder);
  std::printf("live feed: %.2f s CPU in %.1f s: %.2f%% of one core\n", cpu, wall, 100.0 * cpu / wall);
  return 0;
}

int Receivers(const std::string& mode, double seconds) {
  Receiver receiver = mode == "gps" ? Receiver::kGpsOnly
                      : mode == "10hz" ? Receiver::kTenHertz
                                       : Receiver::kMultiConstellation;
  Folder folder;
  ReceiverCable cable;
  if (cable.device.empty()) {
    std::perror("display_loop_bench: openpty");
    return 1;
  }
  int report[2];
  if (::pipe(report) != 0) {
    std::perror("display_loop_bench: pipe");
    return 1;
  }
  host::SessionOptions options = Options(folder, "1AA2B" + EscapeAfter(seconds));
  options.serial.backEnds[0] = cable.device;
  options.tracePath = (folder.path() / "trace.txt").string();
  const auto wallStart = Clock::now();
  // TERRIX_BENCH_PHASE: seconds by which the receiver's epochs lag the
  // machine's clock ticks (what a real receiver's start gives at random).
  const char* phase = std::getenv("TERRIX_BENCH_PHASE");
  const pid_t feeder = ::fork();
  if (feeder == 0) {
    ::close(report[0]);
    ReceiverFeed feed(receiver, cable.feedEnd,
                      mode == "burst" ? BacklogBurst(receiver, 64 * 1024, DemoMap()) : std::string(), report[1]);
    feed.SetMap(DemoMap());
    feed.RunHere(wallStart + std::chrono::microseconds(phase ? long(std::atof(phase) * 1e6) : 0));
  }
  ::close(report[1]);
  const double cpuStart = CpuSeconds();
  Run(options);
  const double cpu = CpuSeconds() - cpuStart;
  const double wall = std::chrono::duration<double>(Clock::now() - wallStart).count();
  StopFeeder(feeder);
  std::vector<double> sentAt;
  for (double at = 0; ::read(report[0], &at, sizeof at) == ssize_t(sizeof at);) sentAt.push_back(at);
  ::close(report[0]);
  std::vector<std::string> trace;
  std::ifstream in(options.tracePath);
  int bad = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.find("INCOMPLETE") != std::string::npos || line.find("CORRUPTED") != std::string::npos) ++bad;
    trace.push_back(line);
  }
  if (const char* keep = std::getenv("TERRIX_BENCH_TRACE")) std::filesystem::copy_file(options.tracePath, keep, std::filesystem::copy_options::overwrite_existing);
  const std::vector<ShownFix> fixes = ShownFixes(trace);
  const TickLag lag = LagInTicks(fixes, sentAt, EpochsPerSecond(receiver));
  std::printf("%s: %.2f s CPU in %.1f s: %.2f%% of one core; %zu fixes shown; row 25 behind the receiver: "
              "median %.1f ticks, at most %.1f ticks over %d of its seconds (%d of them passed over for a later "
              "one); %d INCOMPLETE/CORRUPTED\n",
              mode.c_str(), cpu, wall, 100.0 * cpu / wall, fixes.size(), lag.median, lag.largest, lag.seconds,
              lag.neverShown, bad);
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
  std::string log;
  const std::vector<std::string> fixes = TripFixes();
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
  if (mode == "gps" || mode == "multi" || mode == "10hz" || mode == "burst") return Receivers(mode, seconds);
  std::fprintf(stderr, "usage: display_loop_bench live|nodata|replay|gps|multi|10hz|burst [SECONDS]\n");
  return 2;
}

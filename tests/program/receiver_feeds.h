#pragma once
// Receivers as they send today, for the live runs and their benchmark: what
// one epoch of each kind of receiver sends, a feeder that writes the epochs
// on time into a descriptor (a pseudo-terminal, a TCP connection) as a fast
// link delivers them, and the lag of row 25 behind the newest epoch sent,
// read from a run's trace.
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "program/display_test_map.h"

namespace display_run_testing {

enum class Receiver {
  kGpsOnly,             // 1 Hz: RMC, GGA, GSA, three GSV (about 400 bytes a second)
  kMultiConstellation,  // 1 Hz: RMC, VTG, GGA, four GSA, twelve GSV, GLL (about 1,360 bytes a second)
  kTenHertz,            // 10 Hz, each epoch as the 1 Hz GPS-only one (about 4 KB a second)
};

inline int EpochsPerSecond(Receiver receiver) { return receiver == Receiver::kTenHertz ? 10 : 1; }

// How a source ends its lines and what it puts between them.
enum class Framing {
  kCrLf,          // each sentence ends in CR LF
  kLfAlone,       // in LF alone, as phone apps and multiplexers often send
  kBinaryBefore,  // CR LF, and a u-blox binary frame before each RMC and GGA, with no line end after it
};

// An epoch's sentences (each ending in CR LF) as a source of `framing` sends them.
inline std::string Framed(const std::string& epoch, Framing framing) {
  if (framing == Framing::kCrLf) return epoch;
  std::string out;
  for (std::size_t at = 0; at < epoch.size();) {
    const std::size_t end = epoch.find("\r\n", at);
    const std::string sentence = epoch.substr(at, end - at);
    at = end + 2;
    if (framing == Framing::kLfAlone) {
      out += sentence + "\n";
      continue;
    }
    if (sentence.compare(3, 3, "RMC") == 0 || sentence.compare(3, 3, "GGA") == 0) {
      // UBX NAV-PVT's start (sync, class, id, length) and some payload, NULs and "$" among it.
      out += std::string("\xB5\x62\x01\x07\x5C\x00\x24\x00\x00\x0D\x00\x11\x7F", 13);
    }
    out += sentence + "\r\n";
  }
  return out;
}

// "hhmmss.ss" of an epoch; epochs count from hh:00:00.
inline std::string EpochTime(int epoch, int perSecond, int hour = 12) {
  const int second = epoch / perSecond;
  char text[16];
  std::snprintf(text, sizeof text, "%02d%02d%02d.%02d", hour, (second / 60) % 60, second % 60, (epoch % perSecond) * 100 / perSecond);
  return text;
}

// The calibration of the map the epochs' positions walk: the test map unless
// told otherwise (the benchmark walks the demo map).
struct FeedMap {
  int refX = kRefX;  // map pixel of (refLat, refLon)
  int refY = kRefY;
  double refLat = 50.0;  // degrees
  double refLon = 10.0;
  double pixelsPerDegreeLon = kPixelsPerDegree;
  double pixelsPerDegreeLat = kPixelsPerDegree;
};

// One epoch's sentences, each ending in CR LF. The position walks the map
// from its reference point as TripRecord does, one step of 40 pixels east
// and 5 south a second, 24 steps and back.
inline std::string EpochSentences(Receiver receiver, int epoch, int hour = 12, const FeedMap& map = FeedMap{}) {
  const int perSecond = EpochsPerSecond(receiver);
  const int second = epoch / perSecond;
  const double x = map.refX + 40 * (second % 24);
  const double y = map.refY + 5 * (second % 24);
  const double latitude = map.refLat - (y - map.refY) / map.pixelsPerDegreeLat;
  const double longitude = map.refLon + (x - map.refX) / map.pixelsPerDegreeLon;
  const std::string time = EpochTime(epoch, perSecond, hour);
  const std::string rmc = Rmc(latitude, longitude, time);
  const std::string gga = Gga(latitude, longitude, time);
  auto line = [](const std::string& sentence) { return sentence + "\r\n"; };
  std::string text;
  if (receiver != Receiver::kMultiConstellation) {
    text = line(rmc) + line(gga) + line(Sentence("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1"));
    for (int part = 1; part <= 3; ++part) {
      text += line(Sentence("GPGSV,3," + std::to_string(part) + ",11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00"));
    }
    return text;
  }
  text = line(rmc) + line(Sentence("GNVTG,078.0,T,,M,012.0,N,022.2,K,A")) + line(gga);
  for (const char* system : {"1", "2", "3", "4"}) {
    text += line(Sentence(std::string("GNGSA,A,3,04,05,09,12,24,,,,,,,,2.5,1.3,2.1,") + system));
  }
  const char* talkers[] = {"GP", "GL", "GA", "GB"};
  for (const char* talker : talkers) {
    for (int part = 1; part <= 3; ++part) {
      text += line(Sentence(std::string(talker) + "GSV,3," + std::to_string(part) +
                            ",12,03,03,111,40,04,15,270,38,06,01,010,35,13,06,292,41,1"));
    }
  }
  text += line(Sentence("GNGLL," + NmeaAngle(latitude, 2, 'N', 'S') + "," + NmeaAngle(longitude, 3, 'E', 'W') + "," +
                        time + ",A,A"));
  return text;
}

// A pseudo-terminal standing in for the receiver's cable: TERRIX opens
// `device`, the feed writes `feedEnd`. A feed end that does not block lets a
// feeder held back by a full line still stop when the run ends.
struct ReceiverCable {
  explicit ReceiverCable(bool blocking = false) {
    char name[128];
    if (::openpty(&feedEnd, &deviceEnd, name, nullptr, nullptr) != 0) return;
    device = name;
    if (!blocking) ::fcntl(feedEnd, F_SETFL, ::fcntl(feedEnd, F_GETFL) | O_NONBLOCK);
  }
  ~ReceiverCable() {
    if (feedEnd >= 0) ::close(feedEnd);
    if (deviceEnd >= 0) ::close(deviceEnd);
  }
  ReceiverCable(const ReceiverCable&) = delete;
  ReceiverCable& operator=(const ReceiverCable&) = delete;
  int feedEnd = -1;
  int deviceEnd = -1;  // held open, so that the device stays when TERRIX closes it
  std::string device;  // empty when no pseudo-terminal could be made
};

// Writes the epochs of a receiver on time from `start` until stopped, each
// epoch at once (a USB receiver or a network source hands over its output in
// one piece). A `burst` is written first, at once. Remembers when each epoch
// went out.
class ReceiverFeed {
 public:
  // reportFd, when not -1, also gets the seconds of each epoch's writing (a
  // double each), for a feed in a process of its own.
  ReceiverFeed(Receiver receiver, int fd, std::string burst = {}, int reportFd = -1)
      : receiver_(receiver), fd_(fd), burst_(std::move(burst)), reportFd_(reportFd) {}
  ~ReceiverFeed() { Stop(); }
  // The map the positions walk, before the feed starts.
  void SetMap(const FeedMap& map) { map_ = map; }

  // Before Start: the lines as a source of `framing` ends them.
  void SetFraming(Framing framing) { framing_ = framing; }
  // Before Start: the receiver's epochs only until `displayRuns` says the
  // display takes them, then the burst at once and silence after it, as
  // `cat track.nmea` into the device sends it while the display runs.
  void BurstThenSilence(std::function<bool()> displayRuns) { displayRuns_ = std::move(displayRuns); }

  void Start(std::chrono::steady_clock::time_point start) {
    start_ = start;
    thread_ = std::thread([this] { Run(); });
  }
  // The same in the calling thread, until the process ends.
  [[noreturn]] void RunHere(std::chrono::steady_clock::time_point start) {
    start_ = start;
    Run();
    std::abort();
  }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  // Seconds after the start at which each epoch was written.
  std::vector<double> SentAt() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return sentAt_;
  }
  int perSecond() const { return EpochsPerSecond(receiver_); }

 private:
  void WriteAll(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size() && !stop_) {
      const ssize_t wrote = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (wrote > 0) {
        done += std::size_t(wrote);
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
  }
  void Run() {
    if (!displayRuns_) WriteAll(burst_);
    for (int epoch = 0; !stop_; ++epoch) {
      if (displayRuns_ && displayRuns_()) {
        WriteAll(burst_);
        return;
      }
      std::this_thread::sleep_until(start_ + std::chrono::microseconds(epoch * 1000000LL / perSecond()));
      WriteAll(Framed(EpochSentences(receiver_, epoch, 12, map_), framing_));
      const double at = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
      if (reportFd_ >= 0 && ::write(reportFd_, &at, sizeof at) != ssize_t(sizeof at)) reportFd_ = -1;
      std::lock_guard<std::mutex> lock(mutex_);
      sentAt_.push_back(at);
    }
  }

  Receiver receiver_;
  FeedMap map_;
  int fd_;
  std::string burst_;
  int reportFd_;
  Framing framing_ = Framing::kCrLf;
  std::function<bool()> displayRuns_;
  std::chrono::steady_clock::time_point start_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<double> sentAt_;
  std::thread thread_;
};

// A receiver's backlog of at least `bytes`: its epochs of an hour before
// (from 11:00:00 on), as a source that kept its output sends it when a client
// connects.
inline std::string BacklogBurst(Receiver receiver, std::size_t bytes, const FeedMap& map = FeedMap{}) {
  std::string burst;
  for (int epoch = 0; burst.size() < bytes; ++epoch) burst += EpochSentences(receiver, epoch, 11, map);
  return burst;
}

// Row 25's fix summaries in a trace: (seconds after the machine started, the
// second of the day of the fix's UTC).
struct ShownFix {
  double at;
  int second;
};
inline std::vector<ShownFix> ShownFixes(const std::vector<std::string>& trace) {
  std::vector<ShownFix> fixes;
  for (const std::string& line : trace) {
    if (line.find(" text 25 1 ") == std::string::npos) continue;
    const std::size_t utc = line.find("UTC: ");
    if (utc == std::string::npos || utc + 11 > line.size()) continue;
    const std::string hhmmss = line.substr(utc + 5, 6);
    const int second = std::atoi(hhmmss.substr(0, 2).c_str()) * 3600 + std::atoi(hhmmss.substr(2, 2).c_str()) * 60 +
                       std::atoi(hhmmss.substr(4, 2).c_str());
    fixes.push_back({std::atof(line.c_str()) / 18.2065, second});
  }
  return fixes;
}

// How far row 25 was behind the newest epoch sent, in whole seconds of UTC:
// the largest over the run from its first fix on, and at its end.
struct Lag {
  int largest = -1;  // -1: no fix shown at all
  int atEnd = -1;
  double endsAt = 0;  // seconds after the start
  // Behind the receiver's own clock at the end, for a feed that was held
  // back and so sent less than its clock says.
  int behindClockAtEnd = -1;
};
inline Lag LagBehindFeed(const std::vector<ShownFix>& fixes, const std::vector<double>& sentAt, int perSecond) {
  Lag lag;
  if (fixes.empty() || sentAt.empty()) return lag;
  const int firstSecond = 12 * 3600;
  const double end = std::min(sentAt.back() + 0.5 / perSecond, fixes.back().at + 3.0);
  std::size_t fix = 0;
  std::size_t sent = 0;
  lag.largest = 0;
  for (double t = fixes.front().at; t <= end; t += 0.05) {
    while (fix + 1 < fixes.size() && fixes[fix + 1].at <= t) ++fix;
    while (sent + 1 < sentAt.size() && sentAt[sent + 1] <= t) ++sent;
    const int newest = firstSecond + int(sent) / perSecond;
    const int behind = newest - fixes[fix].second;
    lag.largest = std::max(lag.largest, behind);
    lag.atEnd = behind;
    lag.endsAt = t;
    lag.behindClockAtEnd = firstSecond + int(t) - fixes[fix].second;
  }
  return lag;
}

}  // namespace display_run_testing

// What of a receiver's output goes down a 4800-baud line (480 bytes a
// second), run on a simulated line: bytes arrive at given times and the line
// takes one byte every byte time while the scheduler has one.
#include "host/receivers/sentence_scheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace host {
namespace {

constexpr double kLineRate = 480;  // bytes a second

// A sentence of `kind` ("GPRMC") for epoch `epoch`, 72 bytes with its CR LF.
std::string Line(const std::string& kind, int epoch) {
  std::string text = "$" + kind + "," + std::to_string(epoch) + ",";
  text.resize(67, '0');
  return text + "*00\r\n";
}

struct Arrival {
  double at;
  std::string bytes;
};

// What went down the line, split into lines, with the time each began.
struct Sent {
  double at;
  std::string line;
};

std::vector<Sent> RunLine(std::vector<Arrival> arrivals, double until, std::string* bytes = nullptr) {
  std::stable_sort(arrivals.begin(), arrivals.end(), [](const Arrival& a, const Arrival& b) { return a.at < b.at; });
  SentenceScheduler scheduler;
  scheduler.SetLineRate(kLineRate);
  std::vector<Sent> sent;
  std::string current;
  double currentAt = 0;
  std::size_t next = 0;
  for (double t = 0; t < until;) {
    while (next < arrivals.size() && arrivals[next].at <= t) {
      scheduler.Add(arrivals[next].bytes.data(), arrivals[next].bytes.size(), arrivals[next].at);
      ++next;
    }
    if (!scheduler.HasByte()) {
      if (next == arrivals.size()) break;
      t = arrivals[next].at;
      continue;
    }
    const char c = char(scheduler.TakeByte());
    if (bytes) bytes->push_back(c);
    if (current.empty()) currentAt = t;
    current.push_back(c);
    if (c == '\n') {
      sent.push_back({currentAt, current});
      current.clear();
    }
    t += 1 / kLineRate;
  }
  if (!current.empty()) sent.push_back({currentAt, current});
  return sent;
}

// The epochs of a receiver: at each epoch's time, its sentences at once.
std::vector<Arrival> Receiver(const std::vector<std::string>& kinds, int epochsPerSecond, double seconds,
                              double from = 0) {
  std::vector<Arrival> arrivals;
  for (int epoch = 0; epoch < seconds * epochsPerSecond; ++epoch) {
    std::string bytes;
    for (const std::string& kind : kinds) bytes += Line(kind, epoch);
    arrivals.push_back({from + double(epoch) / epochsPerSecond, bytes});
  }
  return arrivals;
}

const std::vector<std::string> kGpsOnly = {"GPRMC", "GPGGA", "GPGSA", "GPGSV", "GPGSV"};  // 360 bytes
std::vector<std::string> MultiConstellation() {  // 1440 bytes
  std::vector<std::string> kinds = {"GNRMC", "GNVTG", "GNGGA", "GNGSA", "GNGSA", "GNGSA", "GNGSA"};
  for (int i = 0; i < 12; ++i) kinds.push_back(i < 3 ? "GPGSV" : i < 6 ? "GLGSV" : i < 9 ? "GAGSV" : "GBGSV");
  kinds.push_back("GNGLL");
  return kinds;
}

std::string KindOf(const std::string& line) { return line.substr(1, 5); }
int EpochOf(const std::string& line) { return std::stoi(line.substr(7)); }
bool IsPosition(const std::string& line) {
  return line.compare(3, 3, "RMC") == 0 || line.compare(3, 3, "GGA") == 0;
}
bool IsWhole(const std::string& line, const std::vector<Arrival>& arrivals) {
  for (const Arrival& arrival : arrivals) {
    if (arrival.bytes.find(line) != std::string::npos) return true;
  }
  return false;
}

TEST(SentenceScheduler, ReceiversOfTodayOnA4800BaudLine) {
  struct Case {
    const char* name;
    std::vector<Arrival> arrivals;
    double seconds;
    int epochsPerSecond;
    bool everythingInOrder;  // byte for byte as sent
    double positionsOnlyFrom;  // from then on only RMC and GGA go out (seconds; 0: not asked)
    double oldestPosition;     // a position sentence starts at most this long after its epoch
    bool everyRmc;             // each epoch's RMC goes out
  };
  const std::vector<Case> cases = {
      {"1 Hz GPS only, each second at once", Receiver(kGpsOnly, 1, 20), 20, 1, true, 0, 0.2, true},
      {"1 Hz multi-constellation", Receiver(MultiConstellation(), 1, 20), 20, 1, false, 1.0, 0.2, true},
      {"10 Hz GPS only", Receiver(kGpsOnly, 10, 10), 10, 10, false, 1.0, 0.35, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes;
    const std::vector<Sent> sent = RunLine(c.arrivals, c.seconds + 1, &bytes);
    ASSERT_FALSE(sent.empty());
    std::string all;
    for (const Arrival& arrival : c.arrivals) all += arrival.bytes;
    if (c.everythingInOrder) {
      EXPECT_EQ(bytes, all);
    }
    std::map<int, bool> rmcOfEpoch;
    for (const Sent& s : sent) {
      ASSERT_TRUE(IsWhole(s.line, c.arrivals)) << s.line;
      if (c.positionsOnlyFrom > 0 && s.at >= c.positionsOnlyFrom) {
        EXPECT_TRUE(IsPosition(s.line)) << s.at << " " << s.line;
      }
      if (IsPosition(s.line)) {
        EXPECT_LE(s.at - double(EpochOf(s.line)) / c.epochsPerSecond, c.oldestPosition) << s.line;
      }
      if (KindOf(s.line).substr(2) == "RMC") rmcOfEpoch[EpochOf(s.line)] = true;
    }
    if (c.everyRmc) {
      for (int epoch = 0; epoch < c.seconds * c.epochsPerSecond; ++epoch) EXPECT_TRUE(rmcOfEpoch[epoch]) << epoch;
    }
  }
}

TEST(SentenceScheduler, AfterABacklogTheLineCarriesEverythingAgain) {
  // 64 KB of an hour-old backlog at once, then a GPS-only receiver at 1 Hz.
  std::vector<Arrival> arrivals;
  std::string backlog;
  while (backlog.size() < 64 * 1024) {
    for (const std::string& kind : MultiConstellation()) backlog += Line(kind, 5000);
  }
  arrivals.push_back({0, backlog});
  for (const Arrival& arrival : Receiver(kGpsOnly, 1, 30, 0.5)) arrivals.push_back(arrival);
  const std::vector<Sent> sent = RunLine(arrivals, 31);
  double backlogEnds = 0;
  std::map<int, int> linesOfEpoch;
  for (const Sent& s : sent) {
    if (EpochOf(s.line) == 5000) {
      backlogEnds = s.at;
    } else {
      ++linesOfEpoch[EpochOf(s.line)];
      EXPECT_LE(s.at - (0.5 + EpochOf(s.line)), 1.0) << s.line;
    }
  }
  EXPECT_LT(backlogEnds, 1.0) << "the backlog is not carried";
  for (int epoch = 0; epoch < 30; ++epoch) EXPECT_GE(linesOfEpoch[epoch], 2) << "RMC and GGA of " << epoch;
  for (int epoch = 20; epoch < 30; ++epoch) EXPECT_EQ(linesOfEpoch[epoch], 5) << "all of " << epoch;
}

TEST(SentenceScheduler, TheNewestOfAKindTakesTheOlderOnesTurn) {
  SentenceScheduler scheduler;
  scheduler.SetLineRate(kLineRate);
  // Overloaded at once: three seconds of line time.
  std::string flood;
  for (int i = 0; i < 20; ++i) flood += Line("GPGSV", i);
  scheduler.Add(flood.data(), flood.size(), 0);
  ASSERT_TRUE(scheduler.Overloaded());
  EXPECT_FALSE(scheduler.HasByte()) << "other sentences are dropped under overload";
  const std::string first = Line("GPRMC", 1) + Line("GPGGA", 1);
  const std::string second = Line("GPRMC", 2) + Line("GPGGA", 2) + Line("GPGSA", 2);
  scheduler.Add(first.data(), first.size(), 0.1);
  scheduler.Add(second.data(), second.size(), 0.2);
  std::string out;
  while (scheduler.HasByte()) out.push_back(char(scheduler.TakeByte()));
  EXPECT_EQ(out, Line("GPRMC", 2) + Line("GPGGA", 2));
}

TEST(SentenceScheduler, ASentenceThatHasStartedGoesOutWhole) {
  SentenceScheduler scheduler;
  scheduler.SetLineRate(kLineRate);
  const std::string gsv = Line("GPGSV", 1);
  scheduler.Add(gsv.data(), gsv.size(), 0);
  std::string out;
  for (int i = 0; i < 10; ++i) out.push_back(char(scheduler.TakeByte()));
  // Now a flood: the started sentence still ends, nothing else but the RMC follows.
  std::string flood;
  for (int i = 0; i < 20; ++i) flood += Line("GPGSA", i);
  flood += Line("GPRMC", 2);
  scheduler.Add(flood.data(), flood.size(), 0.05);
  ASSERT_TRUE(scheduler.Overloaded());
  while (scheduler.HasByte()) out.push_back(char(scheduler.TakeByte()));
  EXPECT_EQ(out, gsv + Line("GPRMC", 2));
}

TEST(SentenceScheduler, UnitsEndAtLineEndsOrTheirLongestLength) {
  struct Case {
    const char* name;
    std::string bytes;
    std::size_t limit;
    std::size_t through;  // BytesThroughLineEnd
  };
  const std::vector<Case> cases = {
      {"CR LF", "$GPRMC,1*00\r\n", 64, 12},
      {"a CR alone", "$GPRMC,1*00\r$GPGGA", 64, 12},
      {"no line end yet", "$GPRMC,1*00", 64, 0},
      {"no line end within the limit", std::string(100, 'x'), 64, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SentenceScheduler scheduler;
    scheduler.Add(c.bytes.data(), c.bytes.size(), 0);
    double arrival = -1;
    EXPECT_EQ(scheduler.BytesThroughLineEnd(c.limit, arrival), c.through);
    if (c.through > 0) {
      EXPECT_EQ(arrival, 0);
    }
    // Whatever is queued goes out in order while the line is not overloaded.
    std::string out;
    while (scheduler.HasByte()) out.push_back(char(scheduler.TakeByte()));
    EXPECT_EQ(out, c.bytes);
  }
}

TEST(SentenceScheduler, AFarEndThatGoesAwayLeavesNoHalfSentence) {
  SentenceScheduler scheduler;
  const std::string half = "$GPRMC,123519,A,48";
  scheduler.Add(half.data(), half.size(), 0);
  scheduler.EndOfStream();
  const std::string next = Line("GPRMC", 2);
  scheduler.Add(next.data(), next.size(), 5);
  std::string out;
  while (scheduler.HasByte()) out.push_back(char(scheduler.TakeByte()));
  EXPECT_EQ(out, next) << "not spliced onto the half sentence";

  // One that has started on the line ends where it is.
  scheduler.Add(half.data(), half.size(), 6);
  out = std::string(1, char(scheduler.TakeByte()));
  scheduler.EndOfStream();
  scheduler.Add(next.data(), next.size(), 7);
  while (scheduler.HasByte()) out.push_back(char(scheduler.TakeByte()));
  EXPECT_EQ(out, half + next);
}

TEST(SentenceScheduler, NobodyTakingBytesKeepsNoMoreThanTheLineCouldCarry) {
  SentenceScheduler scheduler;
  scheduler.SetLineRate(kLineRate);
  // A GPS-only receiver for a minute, the port never opened.
  for (int second = 0; second < 60; ++second) {
    std::string bytes;
    for (const std::string& kind : kGpsOnly) bytes += Line(kind, second);
    scheduler.Add(bytes.data(), bytes.size(), second);
  }
  EXPECT_LE(double(scheduler.QueuedBytes()), SentenceScheduler::kQueueSeconds * kLineRate);
  std::string out;
  while (scheduler.HasByte()) out.push_back(char(scheduler.TakeByte()));
  EXPECT_EQ(out.substr(out.size() - 72), Line("GPGSV", 59)) << "the newest are kept";
}

}  // namespace
}  // namespace host

// What of a receiver's output goes down a 4800-baud line (480 bytes a
// second), run on a simulated line: bytes arrive at given times and the line
// takes one byte every byte time while the scheduler has one.
#include "host/receivers/sentence_scheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace host {
namespace {

constexpr double kLineRate = 480;  // bytes a second

// A sentence of `kind` ("GPRMC") for epoch `epoch` of a receiver with
// `perSecond` epochs a second, 72 bytes with its CR LF. Its time field is the
// epoch's second (6 digits) and hundredths: "000012.30".
std::string Line(const std::string& kind, int epoch, int perSecond = 1) {
  char time[16];
  std::snprintf(time, sizeof time, "%06d.%02d", epoch / perSecond, (epoch % perSecond) * 100 / perSecond);
  std::string text = "$" + kind + "," + time + ",";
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
    // The UART takes no byte before the scheduler lets it go.
    if (!scheduler.HasByte() || scheduler.NextByteArrival() > t) {
      double wake = scheduler.HasByte() ? scheduler.NextByteArrival() : until;
      if (next < arrivals.size()) wake = std::min(wake, arrivals[next].at);
      if (wake >= until) break;
      t = wake;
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
    for (const std::string& kind : kinds) bytes += Line(kind, epoch, epochsPerSecond);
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
int SecondOf(const std::string& line) { return std::stoi(line.substr(7, 6)); }
int EpochOf(const std::string& line, int perSecond = 1) {
  return SecondOf(line) * perSecond + std::stoi(line.substr(14, 2)) * perSecond / 100;
}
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
    bool everyRmc;             // the RMC of each second goes out, the first of that second
  };
  const std::vector<Case> cases = {
      {"1 Hz GPS only, each second at once", Receiver(kGpsOnly, 1, 20), 20, 1, true, 0, 0.2, true},
      {"1 Hz multi-constellation", Receiver(MultiConstellation(), 1, 20), 20, 1, false, 1.0, 0.2, true},
      {"10 Hz GPS only", Receiver(kGpsOnly, 10, 10), 10, 10, false, 1.0, 0.35, true},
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
        EXPECT_LE(s.at - double(EpochOf(s.line, c.epochsPerSecond)) / c.epochsPerSecond, c.oldestPosition) << s.line;
      }
      if (KindOf(s.line).substr(2) == "RMC") rmcOfEpoch[EpochOf(s.line, c.epochsPerSecond)] = true;
    }
    if (c.everyRmc) {
      for (int second = 0; second < c.seconds; ++second) {
        EXPECT_TRUE(rmcOfEpoch[second * c.epochsPerSecond]) << "the first RMC of second " << second;
      }
    }
  }
}

// The display loop behind the line, as far as the line's timing matters to
// it: a receive buffer of 128 bytes that drops what finds it full; one line
// read after another, each after emptying a buffer that overflowed; and for
// each RMC the pointer's blink of 16 ticks, during which the buffer fills.
struct ProgramRun {
  std::vector<std::string> rmcRead;  // the RMC lines the program read, in order
  int flushes = 0;
};

ProgramRun RunProgram(std::vector<Arrival> arrivals, double until) {
  constexpr double kTick = 65536.0 / 1193182.0;
  constexpr std::size_t kReceiveBuffer = 128;
  std::stable_sort(arrivals.begin(), arrivals.end(), [](const Arrival& a, const Arrival& b) { return a.at < b.at; });
  SentenceScheduler scheduler;
  scheduler.SetLineRate(kLineRate);
  ProgramRun run;
  std::string buffer;
  bool overflow = false;
  bool lookAtOverflow = true;  // before the next line is read
  double busyUntil = 0;
  double lineFreeAt = 0;
  std::string line;
  std::size_t next = 0;
  for (double t = 0; t < until; t += 0.25 / kLineRate) {
    while (next < arrivals.size() && arrivals[next].at <= t) {
      scheduler.Add(arrivals[next].bytes.data(), arrivals[next].bytes.size(), arrivals[next].at);
      ++next;
    }
    if (lineFreeAt <= t && scheduler.HasByte() && scheduler.NextByteArrival() <= t) {
      const char c = char(scheduler.TakeByte());
      if (buffer.size() == kReceiveBuffer) {
        overflow = true;
      } else {
        buffer.push_back(c);
      }
      lineFreeAt = t + 1 / kLineRate;
    }
    if (t < busyUntil) continue;
    if (lookAtOverflow) {
      if (overflow) {
        buffer.clear();
        overflow = false;
        ++run.flushes;
      }
      lookAtOverflow = false;
    }
    while (!buffer.empty()) {
      const char c = buffer.front();
      buffer.erase(0, 1);
      if (c == '\n' && line.empty()) continue;  // the LF after the last line's CR
      if (c != '\r') {
        line.push_back(c);
        continue;
      }
      if (line.rfind("$GPRMC", 0) == 0) {
        run.rmcRead.push_back(line);
        busyUntil = t + 16 * kTick;
      }
      line.clear();
      lookAtOverflow = true;
      break;
    }
  }
  return run;
}

// A GPS-only receiver's epochs of `bytes` or more, sent at once as reads of a
// pseudo-terminal bring them (4 KB a millisecond), then silence.
std::vector<Arrival> BurstThenSilence(std::size_t bytes, int& lastSecond) {
  std::string burst;
  for (lastSecond = 0;; ++lastSecond) {
    for (const std::string& kind : kGpsOnly) burst += Line(kind, lastSecond);
    if (burst.size() >= bytes) break;
  }
  std::vector<Arrival> arrivals;
  for (std::size_t at = 0; at < burst.size(); at += 4096) arrivals.push_back({0.001 * double(at / 4096), burst.substr(at, 4096)});
  return arrivals;
}

TEST(SentenceScheduler, ABurstThenSilenceEndsWithItsNewestSecondReadByTheProgram) {
  for (std::size_t bytes : {std::size_t(1024), std::size_t(64 * 1024), std::size_t(1024 * 1024)}) {
    SCOPED_TRACE(std::to_string(bytes) + " bytes");
    int lastSecond = 0;
    const ProgramRun run = RunProgram(BurstThenSilence(bytes, lastSecond), 6);
    ASSERT_FALSE(run.rmcRead.empty());
    EXPECT_EQ(run.rmcRead.back() + "\r\n", Line("GPRMC", lastSecond)) << "the newest position of the burst";
  }
}

TEST(SentenceScheduler, TheProgramReadsTheFirstRmcOfEverySecondOfA10HzReceiver) {
  const ProgramRun run = RunProgram(Receiver(kGpsOnly, 10, 30), 30.5);
  std::set<int> seconds;
  for (const std::string& rmc : run.rmcRead) {
    seconds.insert(SecondOf(rmc));
    EXPECT_EQ(EpochOf(rmc, 10) % 10, 0) << "not the first of its second: " << rmc;
  }
  for (int second = 0; second < 30; ++second) EXPECT_TRUE(seconds.count(second)) << "no RMC of second " << second;
  EXPECT_EQ(run.flushes, 0) << "the receive buffer overflowed";
}

TEST(SentenceScheduler, AFloodOfManyTalkersKeepsNoMoreWaitingThanOneOfThem) {
  // RMC sentences of 9,000 talkers ("$0ARMC" ...), each second's in one read:
  // whatever the kinds, only the first RMC of the newest second waits.
  SentenceScheduler scheduler;
  scheduler.SetLineRate(kLineRate);
  int talker = 0;
  for (int second = 0; second < 9; ++second) {
    std::string flood;
    for (int i = 0; i < 1000; ++i, ++talker) {
      const std::string name = {char('0' + talker / 95 % 95), char(' ' + 1 + talker % 94)};
      flood += Line(name + "RMC", second);
    }
    scheduler.Add(flood.data(), flood.size(), 0.1 * second);
    EXPECT_LE(scheduler.QueuedBytes(), Line("GPRMC", 0).size()) << "second " << second;
  }
  std::string out;
  while (scheduler.HasByte()) out.push_back(char(scheduler.TakeByte()));
  EXPECT_EQ(SecondOf(out), 8) << out;
}

TEST(SentenceScheduler, AClockThatStandsStillStillGetsAPositionThroughEverySecond) {
  // One RMC of the same time over and over, 20 a second, for 10 s.
  std::vector<Arrival> arrivals;
  for (int i = 0; i < 200; ++i) arrivals.push_back({0.05 * i, Line("GPRMC", 7) + Line("GPGSV", 7)});
  std::vector<double> rmcAt;  // once the line is overloaded
  for (const Sent& s : RunLine(arrivals, 10)) {
    if (s.at >= 1 && KindOf(s.line) == "GPRMC") rmcAt.push_back(s.at);
  }
  EXPECT_GE(rmcAt.size(), 8u);
  for (std::size_t i = 1; i < rmcAt.size(); ++i) EXPECT_NEAR(rmcAt[i] - rmcAt[i - 1], 1.0, 0.06) << i;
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
      {"CR LF, the LF with its CR", "$GPRMC,1*00\r\n", 64, 13},
      {"CR LF with the CR at the limit", "$GPRMC,1*00\r\n", 12, 12},
      {"LF alone", "$GPRMC,1*00\n$GPGGA", 64, 12},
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

#include "host/receivers/talker_adapter.h"

#include <gtest/gtest.h>

#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "host/receivers/serial_device.h"
#include "host/receivers/stream_back_end.h"
#include "support/wait_for.h"

namespace {

// The sentence with its checksum (the XOR of everything between "$" and "*").
std::string WithChecksum(const std::string& body, int damage = 0) {
  int sum = 0;
  for (char c : body) sum ^= static_cast<unsigned char>(c);
  char digits[3];
  std::snprintf(digits, sizeof digits, "%02X", sum ^ damage);
  return "$" + body + "*" + digits;
}

const std::string kRmcFields = "RMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A";
const std::string kGgaFields = "GGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,";

std::string Adapted(std::string bytes) {
  host::TalkerAdapter adapter;
  adapter.Enable(true);
  adapter.Adapt(bytes);
  return bytes;
}

TEST(TalkerAdapterTest, PositionSentencesOfEveryGnssTalkerBecomeGpWithAMatchingChecksum) {
  for (const char* talker : {"GN", "GL", "GA", "GB", "BD", "GQ"}) {
    for (const std::string& fields : {kRmcFields, kGgaFields}) {
      std::string in = WithChecksum(talker + fields) + "\r\n";
      EXPECT_EQ(Adapted(in), WithChecksum("GP" + fields) + "\r\n") << in;
    }
  }
}

TEST(TalkerAdapterTest, OtherSentencesAndBytesPassUntouched) {
  const std::string cases[] = {
      WithChecksum("GP" + kRmcFields) + "\r\n",           // already what the parser reads
      WithChecksum("GNGSV,3,1,11,03,03,111,00") + "\r\n",  // not a position sentence
      WithChecksum("GNVTG,084.4,T,,M,022.4,N,041.5,K") + "\r\n",
      WithChecksum("PGRME,15.0,M,45.0,M,25.0,M") + "\r\n",
      WithChecksum("IIRMC,123519,A") + "\r\n",  // a talker that is no satellite system
      "$GN\r\n$GNRM\n$$GNGG,\r\n",              // broken-off addresses
      "noise \x01\xff without any sentence\r\n",
  };
  for (const std::string& in : cases) EXPECT_EQ(Adapted(in), in) << in;
  // Off: even a $GNRMC passes as it came.
  host::TalkerAdapter off;
  std::string in = WithChecksum("GN" + kRmcFields) + "\r\n";
  std::string bytes = in;
  off.Adapt(bytes);
  EXPECT_EQ(bytes, in);
}

TEST(TalkerAdapterTest, ADamagedChecksumStaysWrongByTheSameBits) {
  // A receiver's sentence damaged on the line must still fail the parser's test.
  EXPECT_EQ(Adapted(WithChecksum("GN" + kRmcFields, 0x21) + "\r\n"), WithChecksum("GP" + kRmcFields, 0x21) + "\r\n");
  // Lower-case digits stay lower case; a sentence without a checksum only gets its talker.
  std::string lower = WithChecksum("GL" + kGgaFields);
  for (std::size_t at = lower.size() - 2; at < lower.size(); ++at) lower[at] = char(std::tolower(lower[at]));
  std::string expected = WithChecksum("GP" + kGgaFields);
  for (std::size_t at = expected.size() - 2; at < expected.size(); ++at) expected[at] = char(std::tolower(expected[at]));
  EXPECT_EQ(Adapted(lower + "\r\n"), expected + "\r\n");
  EXPECT_EQ(Adapted("$GN" + kRmcFields + "\r\n"), "$GP" + kRmcFields + "\r\n");
  EXPECT_EQ(Adapted("$GN" + kRmcFields + "*Z1\r\n"), "$GP" + kRmcFields + "*Z1\r\n");
}

// A stream cut at every place between two reads gives the same bytes as one read.
TEST(TalkerAdapterTest, SentencesSplitAcrossReadsAreRewrittenAlike) {
  std::string stream = "junk" + WithChecksum("GN" + kRmcFields) + "\r\n" + WithChecksum("GNGSV,1,1,00") + "\r\n" +
                       WithChecksum("BD" + kGgaFields) + "\r\n";
  std::string whole = Adapted(stream);
  ASSERT_NE(whole, stream);
  for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
    for (std::size_t second = cut; second <= stream.size(); second += 7) {
      host::TalkerAdapter adapter;
      adapter.Enable(true);
      std::string pieces[3] = {stream.substr(0, cut), stream.substr(cut, second - cut), stream.substr(second)};
      std::string out;
      for (std::string& piece : pieces) {
        adapter.Adapt(piece);
        out += piece;
      }
      ASSERT_EQ(out, whole) << "cut at " << cut << " and " << second;
    }
  }
}

TEST(TalkerAdapterTest, TheSettingTurnsItOff) {
  struct Case {
    const char* value;  // "": not set
    bool on;
  } cases[] = {{"", true}, {"GP", true}, {"gp", true}, {"off", false}, {"OFF", false}, {"GN", true}};
  for (const Case& c : cases) {
    EXPECT_EQ(host::TalkerAdapter::ForSetting(c.value).enabled(), c.on) << c.value;
  }
}

// Off, the bytes pass as they came, and the first sentence it would have
// rewritten gets one line on standard error that names the setting.
TEST(TalkerAdapterTest, OffItTellsOnceOfAnotherTalker) {
  host::TalkerAdapter adapter = host::TalkerAdapter::ForSetting("off");
  const std::string gsv = WithChecksum("GNGSV,1,1,00") + "\r\n";
  const std::string rmc = WithChecksum("GN" + kRmcFields) + "\r\n";
  const std::string gga = WithChecksum("GL" + kGgaFields) + "\r\n";
  testing::internal::CaptureStderr();
  std::string out;
  for (std::string piece : {gsv, rmc.substr(0, 3), rmc.substr(3), gga, rmc}) {
    adapter.Adapt(piece);
    out += piece;
  }
  const std::string notices = testing::internal::GetCapturedStderr();
  EXPECT_EQ(out, gsv + rmc + gga + rmc);
  EXPECT_EQ(notices,
            "terrix: the receiver sends $GNRMC, which TERRIX reads only as $GPRMC: remove TERRIX_TALKER=off to have "
            "it rewritten\n");
}

// On the wire: a serial device (a pseudo-terminal here) whose receiver sends
// $GNRMC in two pieces; the UART's side of the back end takes $GPRMC.
TEST(TalkerAdapterTest, TheStreamBackEndPassesTheRewrittenSentence) {
  int receiverEnd = -1;
  int deviceEnd = -1;
  char name[128];
  ASSERT_EQ(::openpty(&receiverEnd, &deviceEnd, name, nullptr, nullptr), 0);
  // On without being asked for.
  auto backEnd = std::make_unique<host::StreamBackEnd>("COM1", std::make_unique<host::SerialDeviceConnector>(name),
                                                       nullptr);
  using namespace std::chrono_literals;
  ASSERT_TRUE(testing_support::WaitFor([&] { return backEnd->Connected(); }));
  auto until = std::chrono::steady_clock::now() + 5s;
  std::string sentence = WithChecksum("GN" + kRmcFields) + "\r\n";
  std::size_t half = 4;  // "$GNR" first
  ASSERT_EQ(::write(receiverEnd, sentence.data(), half), ssize_t(half));
  std::this_thread::sleep_for(100ms);
  ASSERT_EQ(::write(receiverEnd, sentence.data() + half, sentence.size() - half), ssize_t(sentence.size() - half));
  std::string received;
  while (received.size() < sentence.size() && std::chrono::steady_clock::now() < until) {
    if (backEnd->NextByteTime(0) == 0) {
      received.push_back(char(backEnd->TakeByte()));
    } else {
      std::this_thread::sleep_for(2ms);
    }
  }
  EXPECT_EQ(received, WithChecksum("GP" + kRmcFields) + "\r\n");
  backEnd.reset();
  ::close(receiverEnd);
  ::close(deviceEnd);
}

}  // namespace

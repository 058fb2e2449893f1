#include "host/receivers/rate_hunt.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "host/receivers/checksummed_sentence_watch.h"

namespace {

using namespace std::chrono_literals;
using host::RateHunt;

const std::string kRmc = "$GPRMC,093802,A,5213.1439,N,02100.6511,E,000.0,226.0,160305,004.2,E,D*15\r\n";
const std::string kNoise = "\x9c\xf3\x80\xe1\x07\xfe";

TEST(ChecksummedSentenceWatch, KnowsAWholeSentenceFromNoise) {
  struct Case {
    std::string bytes;
    bool sentence;
  } cases[] = {
      {kRmc, true},
      {"$GPGGA,093802,5213.1439,N,02100.6511,E,2,10,0.9,137.2,M,36.2,M,,*43\n", true},  // LF alone
      {"!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0*5C\r\n", true},                    // AIS
      {"$PGRMZ,246,f,3*1B\r\n", true},                                                    // proprietary
      {"junk $GPRMC,093802,A,5213.1439,N,02100.6511,E,000.0,226.0,160305,004.2,E,D*15\r\n", true},
      {"$GPRMC,093802,A,5213.1439,N,02100.6511,E,000.0,226.0,160305,004.2,E,D*16\r\n", false},  // checksum
      {"$GPRMC,093802,A,5213.1439,N,02100.6511,E,000.0,226.0,160305,004.2,E,D*15", false},     // no line end
      {"$GPRMC,093802,A,5213.1439,N,02100.6511,E,000.0,226.0,160305,004.2,E,D\r\n", false},    // no checksum
      {"$GPRMC,0938\xb2,A,5213.1439*15\r\n", false},  // a byte of noise inside
      {"$gprmc,1*5D\r\n", false},                     // not an address
      {"$G*47\r\n", false},                           // an address too short
      {"$" + std::string(150, 'A') + "*00\r\n", false},
      {kNoise + kNoise, false},
  };
  for (const Case& c : cases) {
    host::ChecksummedSentenceWatch watch;
    EXPECT_EQ(watch.Take(c.bytes), c.sentence) << c.bytes;
  }
  // Cut anywhere between two reads, a sentence is still seen, once.
  for (std::size_t cut = 0; cut <= kRmc.size(); ++cut) {
    host::ChecksummedSentenceWatch watch;
    bool first = watch.Take(kRmc.substr(0, cut));
    bool second = watch.Take(kRmc.substr(cut));
    EXPECT_TRUE(first != second) << cut;
  }
}

class RateHuntTest : public ::testing::Test {
 protected:
  // Feeds bytes at `at` past the start; true when the rate changed.
  bool Feed(RateHunt& hunt, const std::string& bytes, std::chrono::milliseconds at) {
    return hunt.Take(bytes.data(), bytes.size(), start + at, passed);
  }
  RateHunt::Clock::time_point start = RateHunt::Clock::now();
  std::string passed;
};

TEST_F(RateHuntTest, TriesTheProgrammedRateThenTheUsualOnesInTurn) {
  struct Case {
    int programmed;
    std::vector<int> order;
  } cases[] = {
      {4800, {4800, 9600, 38400, 115200, 19200, 57600, 4800}},
      {9600, {9600, 4800, 38400, 115200, 19200, 57600, 9600}},
      {2400, {2400, 4800, 9600, 38400, 115200, 19200, 57600, 2400}},
  };
  for (const Case& c : cases) {
    RateHunt hunt(c.programmed);
    std::vector<int> tried{hunt.rate()};
    auto now = 0ms;
    while (tried.size() < c.order.size()) {
      EXPECT_FALSE(hunt.triedAll());
      // Noise now and then: the rate changes only two seconds after its first byte.
      EXPECT_FALSE(Feed(hunt, kNoise, now));
      EXPECT_FALSE(Feed(hunt, kNoise, now + 1900ms));
      ASSERT_TRUE(Feed(hunt, kNoise, now + 2000ms));
      tried.push_back(hunt.rate());
      now += 2500ms;
    }
    EXPECT_EQ(tried, c.order) << c.programmed;
    EXPECT_TRUE(hunt.triedAll());
    EXPECT_TRUE(passed.empty()) << "noise never reaches the program";
  }
}

TEST_F(RateHuntTest, SilenceNeverMovesTheHuntOn) {
  RateHunt hunt(4800);
  EXPECT_FALSE(Feed(hunt, "", 0ms));
  EXPECT_FALSE(Feed(hunt, "", 60s));
  // The trial's clock starts at its first byte.
  EXPECT_FALSE(Feed(hunt, kNoise, 120s));
  EXPECT_FALSE(Feed(hunt, kNoise, 121s));
  EXPECT_EQ(hunt.rate(), 4800);
  EXPECT_TRUE(Feed(hunt, kNoise, 122s));
  EXPECT_EQ(hunt.rate(), 9600);
}

TEST_F(RateHuntTest, TheRightRatesBytesGoOnFromItsFirstWholeSentence) {
  RateHunt hunt(4800);
  ASSERT_TRUE(Feed(hunt, kNoise, 0ms) || Feed(hunt, kNoise, 2000ms));
  ASSERT_EQ(hunt.rate(), 9600);
  // At 9600 the end of a sentence begun before the change (the byte under way
  // then arrives garbled), then whole ones, split over reads.
  const std::string atRightRate = "4,\xC5,D*15\r\n" + kRmc + kRmc;
  EXPECT_FALSE(Feed(hunt, atRightRate.substr(0, 40), 2100ms));
  EXPECT_TRUE(passed.empty()) << "held back while unproven";
  EXPECT_FALSE(Feed(hunt, atRightRate.substr(40), 2200ms));
  EXPECT_TRUE(hunt.found());
  EXPECT_EQ(passed, kRmc + kRmc) << "whole sentences from the first one on";
  // Found, it stays, and every byte passes, noise included.
  EXPECT_FALSE(Feed(hunt, kNoise, 60s));
  EXPECT_EQ(hunt.rate(), 9600);
  EXPECT_EQ(passed, kRmc + kRmc + kNoise);
}

TEST_F(RateHuntTest, ARestartBeginsAtTheNewRateAndDropsWhatWasHeld) {
  RateHunt hunt(9600);
  EXPECT_FALSE(Feed(hunt, kNoise + "$GPRMC,0938", 0ms));
  hunt.Restart(4800);
  EXPECT_EQ(hunt.rate(), 4800);
  EXPECT_EQ(hunt.programmedRate(), 4800);
  EXPECT_FALSE(Feed(hunt, kRmc, 100ms));
  EXPECT_EQ(passed, kRmc) << "nothing of the old rate, nor its half sentence";
}

}  // namespace

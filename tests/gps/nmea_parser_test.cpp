/*
 * Tests the parsing of NMEA 0183 lines into a GpsFix: which lines are ignored, rejected or
 * accepted, and what text and numbers an accepted one yields. Most tests build a line with
 * Sentence or RmcWith, pass it to the fixture's Parse and read back the fix. ParseNmeaSentence
 * also reads units and the sentence policy from the global shared state and may change that
 * policy, so the result of a line depends on the lines parsed before it. The fixture therefore
 * resets the program state before each test, and tests that loop over independent settings or
 * recordings reset it themselves.
 */
#include "gps/nmea_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "pc/language/number_text.h"
#include "state/shared_state.h"
#include "support/program_state.h"
#include "util/text_routines.h"

namespace {

// Both examples carry literal checksums, so they also check the parser independently of the
// Sentence helper below. They describe the same position and time, which lets tests compare the
// two layouts directly.
const std::string kRmc = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A";
const std::string kGga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47";
// The degree sign as the single byte it has in the PC character set. It is a separate string
// because a hex escape takes in every hex digit that follows: "\xf8" written directly before "07"
// would be read as one longer escape.
const std::string kDeg = "\xf8";

// "$" + body + "*" + checksum, with the checksum worked out here independently.
std::string Sentence(const std::string& body) {
  // An exclusive-or of bytes stays within 0 to 255, so two digits and the closing null fill the
  // buffer exactly. The digits must be upper case and zero-padded: the parser reports a lower-case
  // digit as corrupted and a missing one as incomplete.
  unsigned checksum = 0;
  for (unsigned char c : body) checksum ^= c;
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02X", checksum);
  return "$" + body + "*" + hex;
}

// Takes every field as text and does not check it, so tests can pass empty, overlong or malformed
// values and still get a valid checksum. A rejection then comes from the field itself and not from
// the checksum.
std::string RmcWith(const std::string& status, const std::string& lat, const std::string& ns,
                    const std::string& lon, const std::string& ew, const std::string& speed,
                    const std::string& course) {
  return Sentence("GPRMC,123519," + status + "," + lat + "," + ns + "," + lon + "," + ew + "," + speed +
                  "," + course + ",230394,003.1,W");
}

class NmeaParserTest : public testing::Test {
 protected:
  // The first verified "$GPRMC" changes shared.sentencePolicy from 3 to 1, and a "$GPGGA" is
  // ignored from then on. Without the reset that lock would carry over into the next test.
  void SetUp() override { testing_support::ResetProgramState(); }

  SentenceResult Parse(const std::string& line) { return ParseNmeaSentence(line, fix); }

  // Kept across the Parse calls of one test, so leftovers from an earlier line would show. It is
  // new for each test, which is why an empty rawSentence can stand for a line that never reached
  // the fix.
  GpsFix fix;
};

// The speed goes from 22.4 knots to 224 tenths, and 224 * 1.1494 / 10 = 25.7 is shown as "  26".
// Minutes are cut, not rounded: 07.038 appears as 07.03. Altitude is not part of this sentence and
// comes back as eight blanks, not as an empty text.
TEST_F(NmeaParserTest, RmcExampleIsAcceptedWithItsTexts) {
  ASSERT_EQ(Parse(kRmc), SentenceResult::FixAccepted);
  EXPECT_EQ(fix.sentenceId, "$GPRMC");
  EXPECT_EQ(fix.rawSentence, kRmc);
  EXPECT_NEAR(fix.latitude, 48.1173, 1e-5);
  EXPECT_NEAR(fix.longitude, 11.516667, 1e-5);
  EXPECT_EQ(fix.speedText, "  26");
  EXPECT_EQ(fix.courseText, "084.4");
  EXPECT_EQ(fix.timeText, "123519");
  EXPECT_EQ(fix.altitudeText, "        ");
  const std::string summary =
      "N48" + kDeg + "07.03' E011" + kDeg + "31.00'| SPEED:   26 MPH | COURSE: 084.4 DEG E OF N | UTC: 123519";
  EXPECT_EQ(fix.fixSummary, summary);
  EXPECT_EQ(fix.fixSummary.size(), 80u);
  EXPECT_EQ(shared.sentencePolicy, 1);  // the first verified "$GPRMC" locks policy 3
}

// The parser's core is what the tools call: its units and policy are its
// arguments, and the program's state, its one field scan included, stays as
// the caller left it, however the shared state is set.
TEST_F(NmeaParserTest, TheCoreTakesItsUnitsAndPolicyAndLeavesTheProgramAlone) {
  // These values differ on purpose from what the cases pass in, so a core that read the shared
  // state would give a wrong reading or result. The field scan is left half done: only if its
  // position and its ';' survive the decoding does NextField return "second" at the end.
  shared.unitsMode = 3;
  shared.speedFactor = 1.0;
  shared.speedUnitName = "KT ";
  shared.sentencePolicy = kGgaOnlyPolicy;
  SetFieldDelimiter(';');
  const std::string scanned = "first;second";
  ResetFieldScan();
  EXPECT_EQ(NextField(scanned), "first");

  struct Case {
    int unitsMode;
    std::int16_t policy;
    // A reference, not a copy: the loop tells the two sentence kinds apart by comparing this
    // address with that of kRmc. With a copied string the comparison would always be false and the
    // speed cases would be checked against the altitude text.
    const std::string& line;
    SentenceResult result;
    std::int16_t policyAfter;
    const char* reading;  // the speed or altitude text
  } cases[] = {
      {1, kRmcPreferredPolicy, kRmc, SentenceResult::FixAccepted, kRmcOnlyPolicy, "  41"},
      {2, kRmcPreferredPolicy, kRmc, SentenceResult::FixAccepted, kRmcOnlyPolicy, "  26"},
      {1, kGgaPreferredPolicy, kGga, SentenceResult::FixAccepted, kGgaOnlyPolicy, "  545.40"},
      {3, kGgaPreferredPolicy, kGga, SentenceResult::FixAccepted, kGgaOnlyPolicy, " 1789.37"},
      {1, kGgaOnlyPolicy, kRmc, SentenceResult::SentenceIgnored, kGgaOnlyPolicy, ""},
      {1, kRmcOnlyPolicy, kGga, SentenceResult::SentenceIgnored, kRmcOnlyPolicy, ""},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, because DecodeNmeaSentence writes the locked policy back through
    // this argument. A preferred policy becomes the matching "only" policy once its own sentence
    // is verified; an ignored sentence leaves it as it was.
    std::int16_t policy = c.policy;
    GpsFix decoded;
    EXPECT_EQ(DecodeNmeaSentence(c.line, policy, FixTextUnitsOfMode(c.unitsMode), decoded), c.result) << c.line;
    EXPECT_EQ(policy, c.policyAfter) << c.line;
    if (c.result != SentenceResult::FixAccepted) continue;
    const bool isRmc = &c.line == &kRmc;
    EXPECT_EQ(isRmc ? decoded.speedText : decoded.altitudeText, c.reading) << c.unitsMode;
    const DisplayUnits& units = UnitsOfMode(c.unitsMode);
    EXPECT_NE(decoded.fixSummary.find(isRmc ? units.speedUnitName : units.altitudeUnitName), std::string::npos)
        << decoded.fixSummary;
  }
  EXPECT_EQ(shared.sentencePolicy, kGgaOnlyPolicy);
  EXPECT_EQ(shared.unitsMode, 3);
  EXPECT_EQ(FieldDelimiter(), ';');
  EXPECT_EQ(NextField(scanned), "second");
}

struct UnitsCase {
  std::int16_t unitsMode;
  double speedFactor;
  const char* speedUnitName;
  const char* speedText;
};

void PrintTo(const UnitsCase& c, std::ostream* out) { *out << "units " << c.unitsMode; }

class NmeaUnitsTest : public NmeaParserTest, public testing::WithParamInterface<UnitsCase> {};

// Mode, factor and name are set together because they are separate shared values. The summary
// stays at 80 characters because the speed text is four characters wide in each unit and each name
// has three, which is why knots are passed as "KT " with a blank.
TEST_P(NmeaUnitsTest, SpeedInTheDisplayUnitKeepsTheSummaryAt80Characters) {
  shared.unitsMode = GetParam().unitsMode;
  shared.speedFactor = GetParam().speedFactor;
  shared.speedUnitName = GetParam().speedUnitName;
  ASSERT_EQ(Parse(kRmc), SentenceResult::FixAccepted);
  EXPECT_EQ(fix.speedText, GetParam().speedText);
  EXPECT_EQ(fix.fixSummary.size(), 80u);
}

// 22.4 knots are 224 tenths; the unit conversion rounds once more.
INSTANTIATE_TEST_SUITE_P(Units, NmeaUnitsTest,
                         testing::Values(UnitsCase{1, 1.8518518518518516, "KMH", "  41"},
                                         UnitsCase{2, 1.1494252873563218, "MPH", "  26"},
                                         UnitsCase{3, 1.0, "KT ", "  22"}));

// The altitude text is eight characters wide in either unit, while speed and course come back as
// four and five blanks. Whether metres are converted follows unitsMode, but the name in the
// summary is taken from altitudeUnitName, so the second half has to set both.
TEST_F(NmeaParserTest, GgaExampleShowsTheAltitudeInFeetOrMetres) {
  ASSERT_EQ(Parse(kGga), SentenceResult::FixAccepted);
  EXPECT_EQ(fix.sentenceId, "$GPGGA");
  EXPECT_NEAR(fix.latitude, 48.1173, 1e-5);
  EXPECT_NEAR(fix.longitude, 11.516667, 1e-5);
  EXPECT_EQ(fix.altitudeText, " 1789.37");  // 545.4 m / 0.3048
  EXPECT_EQ(fix.courseText, "     ");
  EXPECT_EQ(fix.speedText, "    ");
  EXPECT_EQ(fix.fixSummary,
            "N48" + kDeg + "07.03' E011" + kDeg + "31.00'| ALTITUDE:  1789.37 FOOT/FEET | UTC: 123519");
  EXPECT_EQ(shared.sentencePolicy, 3);  // a "$GPGGA" does not lock policy 3

  shared.unitsMode = 1;
  shared.altitudeUnitName = "METER(S)";
  ASSERT_EQ(Parse(kGga), SentenceResult::FixAccepted);
  EXPECT_EQ(fix.altitudeText, "  545.40");
  EXPECT_EQ(fix.fixSummary,
            "N48" + kDeg + "07.03' E011" + kDeg + "31.00'| ALTITUDE:   545.40 METER(S) | UTC: 123519");
}

// Feet are metres divided by 0.3048 in double precision, then kept as a
// single-precision value; dividing by a single-precision 0.3048 comes out a
// hundredth short for these altitudes.
TEST_F(NmeaParserTest, AltitudeInFeetIsDividedInDoublePrecision) {
  // The expected texts cannot be recomputed by rounding the exact quotient to two places: 70.2 /
  // 0.3048 is 230.31496, yet the text is 230.32. Modes 2 and 3 both show feet, so each altitude is
  // tried in both.
  const struct {
    const char* metres;
    const char* feetText;
  } cases[] = {{"70.2", "  230.32"}, {"12345.67", "40504.17"}, {"545.4", " 1789.37"}};
  for (const auto& c : cases) {
    for (int unitsMode : {2, 3}) {
      testing_support::ResetProgramState();
      shared.unitsMode = static_cast<std::int16_t>(unitsMode);
      const std::string line =
          Sentence(std::string("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,") + c.metres + ",M,46.9,M,,");
      ASSERT_EQ(Parse(line), SentenceResult::FixAccepted) << line;
      EXPECT_EQ(fix.altitudeText, c.feetText) << c.metres << " m, units " << unitsMode;
    }
  }
  // Pins the Sentence helper to a checksum written out by hand, so an error in the helper cannot
  // go unnoticed by agreeing with the same error in the parser.
  EXPECT_EQ(Sentence("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,70.2,M,46.9,M,,"),
            "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,70.2,M,46.9,M,,*72");
}

// The checksum is taken eight characters at a time: every length and every
// place of the "*" give the plain exclusive-or of the characters.
TEST_F(NmeaParserTest, ChecksumOfEveryLengthIsThePlainExclusiveOr) {
  // The fixed seed gives the same bytes on every run, so a reported length and star can be
  // reproduced.
  std::mt19937 random(7);
  for (int length = 0; length < 100; ++length) {
    std::string line;
    for (int i = 0; i < length; ++i) line += static_cast<char>(random() % 256);
    // The star is a 1-based position and the checksum covers characters 2 to star - 1. Values from
    // -1 to 2 therefore cover nothing and must give 0, while length + 1 and beyond must stop at
    // the end of the line.
    for (int star = -1; star <= length + 2; ++star) {
      unsigned expected = 0;
      // The cast matters for bytes from 0x80 up: where char is signed they would be sign-extended
      // and set bits above the low eight.
      for (int i = 2; i <= star - 1 && i <= length; ++i) expected ^= static_cast<unsigned char>(line[i - 1]);
      ASSERT_EQ(NmeaChecksum(line, star), static_cast<int>(expected)) << length << " " << star;
    }
  }
}

// A speed that fits the "####" mask is written straight; what it shows must
// be what the mask makes of it, overflow included, for every whole speed.
TEST_F(NmeaParserTest, SpeedTextIsWhatTheMaskMakesOfTheSpeed) {
  // The factor 10 pushes speeds from 1000 up past four digits, and negative speeds run out of room
  // at -1000. Only speedFactor is set, since the speed calculation uses the shared factor and not
  // the units mode.
  for (double factor : {1.0, 10.0}) {
    shared.speedFactor = factor;
    for (int speed = -1100; speed <= 3300; ++speed) {
      const std::string line = RmcWith("A", "4807.038", "N", "01131.000", "E", std::to_string(speed), "084.4");
      ASSERT_EQ(Parse(line), SentenceResult::FixAccepted) << line;
      // Tenths of a knot beyond 32767 saturate first.
      const long shown = pc::RoundToInt16(pc::RoundToInt16(speed * 10.0) * factor / 10.0);
      ASSERT_EQ(fix.speedText, FormatNumber(pc::NumberText(shown), "####")) << speed << " knots times " << factor;
    }
  }
}

// The name becomes part of the test's name, so it has to be unique within the list and made of
// letters, digits and underscores only.
struct LineCase {
  const char* name;
  std::string line;
  SentenceResult expected;
};

class NmeaLineTest : public NmeaParserTest, public testing::WithParamInterface<LineCase> {};

TEST_P(NmeaLineTest, GivesTheResult) {
  const SentenceResult result = Parse(GetParam().line);
  EXPECT_EQ(static_cast<int>(result), static_cast<int>(GetParam().expected)) << GetParam().line;
  // Only a verified sentence reaches the fix.
  const bool verified =
      result == SentenceResult::LocationInvalid || result == SentenceResult::FixAccepted;
  // An invalid location still fills rawSentence, because the sentence itself passed its checksum;
  // the log depends on that. The summary is written only for an accepted fix.
  EXPECT_EQ(fix.rawSentence, verified ? GetParam().line : "");
  if (result != SentenceResult::FixAccepted) {
    EXPECT_EQ(fix.fixSummary, "");
  }
}

// The cases show the order of the checks. A line under nine characters or with another identifier
// is ignored, even if it is damaged. Next the "*" must stand third from the end, or the line is
// incomplete; then the checksum is compared, and last come the contents. Leading blanks before the
// status are dropped but trailing ones count, and only a fix quality of exactly "0" rejects a
// "$GPGGA". Latitude needs at least two characters and longitude three. In "481E99" the degrees
// are 48 and the minutes 1E99, too large for single precision.
INSTANTIATE_TEST_SUITE_P(
    Lines, NmeaLineTest,
    testing::Values(
        LineCase{"LowerCaseChecksum", kRmc.substr(0, kRmc.size() - 1) + "a", SentenceResult::SentenceCorrupted},
        LineCase{"WrongChecksum", kRmc.substr(0, kRmc.size() - 1) + "B", SentenceResult::SentenceCorrupted},
        LineCase{"BlankAfterChecksum", kRmc + " ", SentenceResult::SentenceIncomplete},
        LineCase{"CrLeftOn", kRmc + "\r", SentenceResult::SentenceIncomplete},
        LineCase{"NoStarPart", kRmc.substr(0, kRmc.size() - 3), SentenceResult::SentenceIncomplete},
        LineCase{"OneChecksumDigit", kRmc.substr(0, kRmc.size() - 1), SentenceResult::SentenceIncomplete},
        LineCase{"StarTwice", "$GPRMC,1*00,A*6A", SentenceResult::SentenceIncomplete},
        LineCase{"EightCharacters", "$GPRMC,A", SentenceResult::SentenceIgnored},
        LineCase{"EightCharactersWithStar", "$GPRMC*4", SentenceResult::SentenceIgnored},
        LineCase{"NineCharactersNoBody", Sentence("GPRMC"), SentenceResult::LocationInvalid},
        LineCase{"OnlyIdentifierAndComma", Sentence("GPRMC,"), SentenceResult::LocationInvalid},
        LineCase{"SatellitesInView", Sentence("GPGSV,3,1,11,03,03,111,00,04,15,270,00"), SentenceResult::SentenceIgnored},
        LineCase{"OtherTalker", Sentence("GNRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W"),
                 SentenceResult::SentenceIgnored},
        LineCase{"LeadingGarbage", "xx" + kRmc, SentenceResult::SentenceIgnored},
        LineCase{"LowerCaseIdentifier", Sentence("gprmc,123519,A,4807.038,N,01131.000,E,1,2,3,4,W"),
                 SentenceResult::SentenceIgnored},
        LineCase{"StatusV", Sentence("GPRMC,123519,V,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W"),
                 SentenceResult::LocationInvalid},
        LineCase{"StatusWithTrailingBlank", RmcWith("A ", "4807.038", "N", "01131.000", "E", "1", "2"),
                 SentenceResult::LocationInvalid},
        LineCase{"StatusAfterBlanks", RmcWith("  A", "4807.038", "N", "01131.000", "E", "1", "2"),
                 SentenceResult::FixAccepted},
        LineCase{"GgaFixQualityZero", "$GPGGA,123519,4807.038,N,01131.000,E,0,08,0.9,545.4,M,46.9,M,,*46",
                 SentenceResult::LocationInvalid},
        LineCase{"GgaFixQualityEmpty", "$GPGGA,123519,4807.038,N,01131.000,E,,08,0.9,545.4,M,46.9,M,,*76",
                 SentenceResult::FixAccepted},
        LineCase{"GgaFixQualityZeroWithBlank", Sentence("GPGGA,123519,4807.038,N,01131.000,E,0 ,08,0.9,545.4,M,,,,"),
                 SentenceResult::FixAccepted},
        LineCase{"LatitudeOfOneCharacter", RmcWith("A", "4", "N", "01131.000", "E", "1", "2"),
                 SentenceResult::LocationInvalid},
        LineCase{"LongitudeOfTwoCharacters", RmcWith("A", "4807.038", "N", "01", "E", "1", "2"),
                 SentenceResult::LocationInvalid},
        LineCase{"EmptyPosition", RmcWith("A", "", "", "", "", "", ""), SentenceResult::LocationInvalid},
        LineCase{"DegreesOnly", RmcWith("A", "48", "N", "011", "E", "1", "2"), SentenceResult::FixAccepted},
        LineCase{"MinutesBeyondFloat", RmcWith("A", "481E99", "N", "01131", "E", "1", "2"),
                 SentenceResult::LocationInvalid}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// The policy is locked by the checksum, not by the position: a receiver still searching for
// satellites already settles which sentence is used. The "$GPGGA" that follows is ignored although
// it carries a valid fix.
TEST_F(NmeaParserTest, InvalidLocationIsVerifiedAndStillLocksThePolicy) {
  const std::string line = Sentence("GPRMC,123519,V,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W");
  ASSERT_EQ(line, "$GPRMC,123519,V,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*7D");
  EXPECT_EQ(Parse(line), SentenceResult::LocationInvalid);
  EXPECT_EQ(fix.rawSentence, line);
  EXPECT_EQ(shared.sentencePolicy, 1);
  EXPECT_EQ(Parse(kGga), SentenceResult::SentenceIgnored);
}

TEST_F(NmeaParserTest, CorruptedSentencesDoNotLockThePolicy) {
  EXPECT_EQ(Parse(kRmc.substr(0, kRmc.size() - 1) + "B"), SentenceResult::SentenceCorrupted);
  EXPECT_EQ(shared.sentencePolicy, 3);
}

// policyAfter is the shared policy once this line is parsed. The steps of a case run on one state
// without a reset, so their order is part of what is tested.
struct PolicyStep {
  std::string line;
  SentenceResult expected;
  int policyAfter;
};

// Policies 1 and 2 accept only "$GPRMC" and only "$GPGGA". Policies 3 and 4 accept both until the
// preferred one is verified, then turn into 1 and 2 respectively.
struct PolicyCase {
  const char* name;
  int policy;
  std::vector<PolicyStep> steps;
};

class NmeaPolicyTest : public NmeaParserTest, public testing::WithParamInterface<PolicyCase> {};

TEST_P(NmeaPolicyTest, FollowsThePolicyAndItsLock) {
  shared.sentencePolicy = static_cast<std::int16_t>(GetParam().policy);
  int step = 0;
  for (const PolicyStep& s : GetParam().steps) {
    EXPECT_EQ(static_cast<int>(Parse(s.line)), static_cast<int>(s.expected)) << "step " << step;
    EXPECT_EQ(shared.sentencePolicy, s.policyAfter) << "step " << step;
    ++step;
  }
}

const std::string kGsv = Sentence("GPGSV,3,1,11,03,03,111,00,04,15,270,00");
// Must stay below kRmc: globals in one source file are initialized in the order they are defined,
// and this one is computed from kRmc at start-up.
const std::string kBadRmc = kRmc.substr(0, kRmc.size() - 1) + "0";

// In "RmcIfPossible" the damaged "$GPRMC" leaves policy 3 in place, so the next "$GPGGA" is still
// accepted; only the good "$GPRMC" moves it to 1. In "GgaIfPossible" a "$GPGGA" without a fix is
// enough to move 4 to 2, after which "$GPRMC" is ignored.
INSTANTIATE_TEST_SUITE_P(
    Policies, NmeaPolicyTest,
    testing::Values(
        PolicyCase{"OnlyRmc", 1,
                   {{kGga, SentenceResult::SentenceIgnored, 1},
                    {kRmc, SentenceResult::FixAccepted, 1},
                    {kGsv, SentenceResult::SentenceIgnored, 1}}},
        PolicyCase{"OnlyGga", 2,
                   {{kRmc, SentenceResult::SentenceIgnored, 2},
                    {kBadRmc, SentenceResult::SentenceIgnored, 2},  // ignored before its checksum is seen
                    {kGga, SentenceResult::FixAccepted, 2},
                    {kGsv, SentenceResult::SentenceIgnored, 2}}},
        PolicyCase{"RmcIfPossible", 3,
                   {{kGga, SentenceResult::FixAccepted, 3},
                    {kBadRmc, SentenceResult::SentenceCorrupted, 3},
                    {kGga, SentenceResult::FixAccepted, 3},
                    {kRmc, SentenceResult::FixAccepted, 1},
                    {kGga, SentenceResult::SentenceIgnored, 1}}},
        PolicyCase{"GgaIfPossible", 4,
                   {{kRmc, SentenceResult::FixAccepted, 4},
                    {kGsv, SentenceResult::SentenceIgnored, 4},
                    {"$GPGGA,123519,4807.038,N,01131.000,E,0,08,0.9,545.4,M,46.9,M,,*46",
                     SentenceResult::LocationInvalid, 2},
                    {kRmc, SentenceResult::SentenceIgnored, 2},
                    {kGga, SentenceResult::FixAccepted, 2}}}),
    [](const testing::TestParamInfo<PolicyCase>& info) { return std::string(info.param.name); });

// Only 1 and 2 are exchanged. The preferred policies 3 and 4 have not settled on a sentence yet,
// and 0, which is none of the four, is left alone as well.
TEST_F(NmeaParserTest, ToggleSwapsOnlyTheLockedPolicies) {
  const int expected[5][2] = {{1, 2}, {2, 1}, {3, 3}, {4, 4}, {0, 0}};
  for (const auto& row : expected) {
    shared.sentencePolicy = static_cast<std::int16_t>(row[0]);
    ToggleSentencePolicy();
    EXPECT_EQ(shared.sentencePolicy, row[1]) << "from " << row[0];
  }
  shared.sentencePolicy = 1;
  ToggleSentencePolicy();
  ToggleSentencePolicy();
  EXPECT_EQ(shared.sentencePolicy, 1);
}

// The hemisphere field is copied into the summary as received, but only an upper-case "S" or "W"
// makes the number negative. So "s" is shown next to a positive latitude, and an empty field
// counts as positive and shortens the position from 22 to 20 characters.
TEST_F(NmeaParserTest, HemispheresSignThePositionOnlyWhenUpperCase) {
  ASSERT_EQ(Parse(RmcWith("A", "4807.038", "S", "01131.000", "W", "022.4", "084.4")), SentenceResult::FixAccepted);
  EXPECT_NEAR(fix.latitude, -48.1173, 1e-5);
  EXPECT_NEAR(fix.longitude, -11.516667, 1e-5);
  EXPECT_EQ(fix.fixSummary.substr(0, 22), "S48" + kDeg + "07.03' W011" + kDeg + "31.00'");

  ASSERT_EQ(Parse(RmcWith("A", "4807.038", "s", "01131.000", "w", "022.4", "084.4")), SentenceResult::FixAccepted);
  EXPECT_NEAR(fix.latitude, 48.1173, 1e-5);
  EXPECT_NEAR(fix.longitude, 11.516667, 1e-5);
  EXPECT_EQ(fix.fixSummary.substr(0, 22), "s48" + kDeg + "07.03' w011" + kDeg + "31.00'");

  ASSERT_EQ(Parse(RmcWith("A", "4807.038", "", "01131.000", "", "1", "2")), SentenceResult::FixAccepted);
  EXPECT_GT(fix.latitude, 0.0f);
  EXPECT_EQ(fix.fixSummary.substr(0, 20), "48" + kDeg + "07.03' 011" + kDeg + "31.00'");
}

// Degrees are taken by position, two characters for latitude and three for longitude, and the rest
// is the minutes text. " 07.038" gives 7.038 / 60 = 0.1173 degrees, while a text starting with a
// tab gives 0, so whole degrees remain and can be compared exactly.
TEST_F(NmeaParserTest, MinutesSkipLeadingBlanksButNotTabs) {
  ASSERT_EQ(Parse(RmcWith("A", "48 07.038", "N", "011 31.000", "E", "1", "2")), SentenceResult::FixAccepted);
  EXPECT_NEAR(fix.latitude, 48.1173, 1e-5);
  EXPECT_NEAR(fix.longitude, 11.516667, 1e-5);
  // A tab is no blank: the minutes text does not start with a number and counts as 0.
  ASSERT_EQ(Parse(RmcWith("A", "48\t07.038", "N", "011\t31.000", "E", "1", "2")), SentenceResult::FixAccepted);
  EXPECT_EQ(fix.latitude, 48.0f);
  EXPECT_EQ(fix.longitude, 11.0f);
}

// "$GPGGA" has no status before the position, so its latitude and hemispheres stand one field
// earlier than in "$GPRMC". South and west are used because a hemisphere read from the wrong field
// would show up as a wrong sign.
TEST_F(NmeaParserTest, GgaHemispheresAreReadFromTheirOwnFields) {
  ASSERT_EQ(Parse(Sentence("GPGGA,010203.45,3352.1234,S,15112.5678,W,2,08,0.9,-12.5,M,,,,")),
            SentenceResult::FixAccepted);
  EXPECT_NEAR(fix.latitude, -(33 + 52.1234 / 60), 1e-4);
  EXPECT_NEAR(fix.longitude, -(151 + 12.5678 / 60), 1e-4);
  EXPECT_EQ(fix.timeText, "010203");                    // the fraction is cut off
  EXPECT_EQ(fix.altitudeText, "  -41.01");              // -12.5 m in feet
  EXPECT_EQ(fix.fixSummary.substr(0, 22), "S33" + kDeg + "52.12' W151" + kDeg + "12.56'");
}

// The course is handled as text and never as a number. It is cut to five characters, so
// "359.99999" becomes "359.9" without rounding up to 360, and shorter texts are filled with zeros
// on the left, so "7" becomes "00007". An empty field gives five blanks instead of zeros, which
// would read as due north.
struct CourseCase {
  std::string field;
  std::string courseText;
};

void PrintTo(const CourseCase& c, std::ostream* out) { *out << '"' << c.field << '"'; }

class NmeaCourseTest : public NmeaParserTest, public testing::WithParamInterface<CourseCase> {};

TEST_P(NmeaCourseTest, CourseIsCutAndPaddedWithZeros) {
  ASSERT_EQ(Parse(RmcWith("A", "4807.038", "N", "01131.000", "E", "022.4", GetParam().field)),
            SentenceResult::FixAccepted);
  EXPECT_EQ(fix.courseText, GetParam().courseText);
  EXPECT_NE(fix.fixSummary.find(" COURSE: " + GetParam().courseText + " DEG E OF N"), std::string::npos);
  EXPECT_EQ(fix.fixSummary.size(), 80u);
}

INSTANTIATE_TEST_SUITE_P(Courses, NmeaCourseTest,
                         testing::Values(CourseCase{"", "     "}, CourseCase{"5.5", "005.5"},
                                         CourseCase{"123.45", "123.4"}, CourseCase{"45.67", "45.67"},
                                         CourseCase{"7", "00007"}, CourseCase{"359.99999", "359.9"}));

TEST_F(NmeaParserTest, EmptyCourseOfTheExampleGivesBlanks) {
  const std::string line = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,,230394,003.1,W*4C";
  ASSERT_EQ(Parse(line), SentenceResult::FixAccepted);
  EXPECT_EQ(fix.courseText, "     ");
  EXPECT_NE(fix.fixSummary.find("| COURSE:       DEG E OF N |"), std::string::npos);
}

struct SpeedCase {
  std::string field;
  std::int16_t unitsMode;
  double speedFactor;
  std::string speedText;
};

// Named in test listings by the speed field and the units, not by the bytes of the case.
void PrintTo(const SpeedCase& c, std::ostream* out) { *out << '"' << c.field << "\" units " << c.unitsMode; }

class NmeaSpeedTest : public NmeaParserTest, public testing::WithParamInterface<SpeedCase> {};

// Knots are first rounded to 16-bit tenths, then converted and rounded again. For 1E30 the tenths
// stop at 32767, and 32767 * 1.1494 / 10 = 3766.3 gives "3766". For -1E30 in km/h the result is
// -6068, which needs five characters; the text stays four wide and marks the overflow as "%068".
TEST_P(NmeaSpeedTest, SpeedIsRoundedTwiceAndSaturates) {
  shared.unitsMode = GetParam().unitsMode;
  shared.speedFactor = GetParam().speedFactor;
  ASSERT_EQ(Parse(RmcWith("A", "4807.038", "N", "01131.000", "E", GetParam().field, "1")),
            SentenceResult::FixAccepted);
  EXPECT_EQ(fix.speedText, GetParam().speedText) << GetParam().field;
}

INSTANTIATE_TEST_SUITE_P(
    Speeds, NmeaSpeedTest,
    testing::Values(SpeedCase{"0", 2, 1.1494252873563218, "   0"},
                    SpeedCase{"", 2, 1.1494252873563218, "   0"},
                    SpeedCase{"0.04", 3, 1.0, "   0"},
                    SpeedCase{"1.5", 3, 1.0, "   2"},       // 15 tenths, 1.5 rounds to even: 2
                    SpeedCase{"2.5", 3, 1.0, "   2"},       // 25 tenths, 2.5 rounds to even: 2
                    SpeedCase{"999.9", 3, 1.0, "1000"},
                    SpeedCase{"-3", 3, 1.0, "  -3"},
                    // Beyond 3276.7 knots the tenths saturate at 32767.
                    SpeedCase{"99999", 3, 1.0, "3277"},
                    SpeedCase{"1E30", 2, 1.1494252873563218, "3766"},
                    SpeedCase{"99999", 1, 1.8518518518518516, "6068"},
                    SpeedCase{"-1E30", 1, 1.8518518518518516, "%068"}));

// The usual 80 characters grow by 297 because 300 replace a three-letter unit name, and by 199
// because 200 replace a one-letter hemisphere. Neither text is cut to a fixed width.
TEST_F(NmeaParserTest, LongUnitNamesAndFieldsMakeALongerSummaryWithoutHarm) {
  shared.speedUnitName = std::string(300, 'U');
  ASSERT_EQ(Parse(RmcWith("A", "4807.038", std::string(200, 'N'), "01131.000", "E", "1", "2")),
            SentenceResult::FixAccepted);
  EXPECT_EQ(fix.fixSummary.size(), 80u + 297u + 199u);
}

// Ignored lines and accepted fixes both give an empty message, so the text alone cannot tell these
// two results apart.
TEST_F(NmeaParserTest, FailuresHaveTheirBottomRowMessages) {
  EXPECT_STREQ(FailureMessage(SentenceResult::SentenceIgnored), "");
  EXPECT_STREQ(FailureMessage(SentenceResult::SentenceIncomplete), "INCOMPLETE NMEA0183 DATA");
  EXPECT_STREQ(FailureMessage(SentenceResult::SentenceCorrupted), "CORRUPTED NMEA0183 DATA");
  EXPECT_STREQ(FailureMessage(SentenceResult::LocationInvalid),
               "RECEIVING NMEA0183 DATA, BUT LOCATION INVALID");
  EXPECT_STREQ(FailureMessage(SentenceResult::FixAccepted), "");
}

// find counts from 0 and NmeaChecksum from 1, hence the + 1. "$*" has nothing between its marks
// and gives 0.
TEST_F(NmeaParserTest, ChecksumCoversTheCharactersBetweenDollarAndStar) {
  EXPECT_EQ(NmeaChecksum(kRmc, static_cast<int>(kRmc.find('*')) + 1), 0x6A);
  EXPECT_EQ(NmeaChecksum(kGga, static_cast<int>(kGga.find('*')) + 1), 0x47);
  EXPECT_EQ(NmeaChecksum("$*", 2), 0);
  EXPECT_EQ(NmeaChecksum("$AB", 10), 'A' ^ 'B');  // a star beyond the end stops at the end
  EXPECT_EQ(NmeaChecksum("$\xff\x01*", 4), 0xfe);
}

TEST_F(NmeaParserTest, SmallChecksumsKeepTheirLeadingZero) {
  // Two characters of the variation field chosen so that the checksum lies below 16.
  const std::string head = "GPRMC,123519,A,4807.038,N,01131.000,E,0,0,230394,";
  // Exclusive-or does not depend on order, so the checksum of everything except the two chosen
  // characters can be taken first, although ",W" follows them in the sentence. Each pair then
  // needs only two more operations.
  unsigned headChecksum = 0;
  for (unsigned char ch : head + ",W") headChecksum ^= ch;
  std::string body;
  for (int a = 0x30; a < 0x7f && body.empty(); ++a) {
    for (int b = 0x30; b < 0x7f && body.empty(); ++b) {
      if ((headChecksum ^ static_cast<unsigned>(a) ^ static_cast<unsigned>(b)) < 16 && a != '*' && b != '*' &&
          a != ',' && b != ',') {
        body = head + static_cast<char>(a) + static_cast<char>(b) + ",W";
      }
    }
  }
  const std::string line = Sentence(body);
  ASSERT_EQ(line[line.size() - 2], '0') << line;
  EXPECT_EQ(Parse(line), SentenceResult::FixAccepted);
  // Without its leading zero the checksum is one digit, so the "*" is no longer third from the
  // end. The line counts as incomplete even though the value of the checksum is right.
  const std::string unpadded = line.substr(0, line.size() - 2) + line.substr(line.size() - 1);
  EXPECT_EQ(Parse(unpadded), SentenceResult::SentenceIncomplete);
}

TEST_F(NmeaParserTest, FieldsAfterTheTenthAreNotUsed) {
  // A "$GPGGA" with its altitude in field 9 and much after it.
  ASSERT_EQ(Parse(Sentence("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,100,M,46.9,M,,,,,,,,,,")),
            SentenceResult::FixAccepted);
  EXPECT_EQ(fix.altitudeText, "  328.08");
}

// The "$GPRMC" locks the policy to 1, so it has to go back to 3 or the "$GPGGA" would be ignored
// and the fix left untouched. The third line then checks the other direction: the altitude of the
// "$GPGGA" must give way to blanks.
TEST_F(NmeaParserTest, AReusedFixIsOverwrittenCompletely) {
  ASSERT_EQ(Parse(kRmc), SentenceResult::FixAccepted);
  shared.sentencePolicy = 3;
  ASSERT_EQ(Parse(kGga), SentenceResult::FixAccepted);
  EXPECT_EQ(fix.sentenceId, "$GPGGA");
  EXPECT_EQ(fix.rawSentence, kGga);
  EXPECT_EQ(fix.speedText, "    ");
  EXPECT_EQ(fix.courseText, "     ");
  ASSERT_EQ(Parse(RmcWith("A", "0000.000", "N", "00000.000", "E", "", "")), SentenceResult::FixAccepted);
  EXPECT_EQ(fix.latitude, 0.0f);
  EXPECT_EQ(fix.altitudeText, "        ");
}

// Every line of the receivers' recordings ends in one of the five results.
TEST_F(NmeaParserTest, RecordedStreamsOfRealReceivers) {
  const std::filesystem::path folder = std::filesystem::path(TERRIX_TEST_DATA_DIR) / "nmea";
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  std::vector<std::filesystem::path> logs;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() == ".log") logs.push_back(entry.path());
  }
  // Directory order is unspecified; sorting makes the first failing recording the same on every
  // run.
  std::sort(logs.begin(), logs.end());
  ASSERT_FALSE(logs.empty());

  long counts[5] = {};
  for (const auto& path : logs) {
    std::ifstream in(path, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Each recording is run under both preferred policies, since once one locks, the other
    // sentence is ignored for the rest of the file. The reset undoes the lock left by the run
    // before.
    for (int policy : {3, 4}) {
      testing_support::ResetProgramState();
      shared.sentencePolicy = static_cast<std::int16_t>(policy);
      std::size_t start = 0;
      while (start < data.size()) {
        std::size_t end = data.find('\n', start);
        // A last line without a newline is still parsed: end becomes the data size, and start then
        // lies beyond it, which ends the loop.
        if (end == std::string::npos) end = data.size();
        std::string line = data.substr(start, end - start);
        // The parser expects the line without its line ending. A "\r" left on would move the "*"
        // away from its place and make a whole sentence incomplete.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        start = end + 1;
        const int result = static_cast<int>(Parse(line));
        // The result is also the index into counts, so these two checks must come before the
        // increment. A further SentenceResult value would need a larger array, a new upper bound
        // here and a longer final loop.
        ASSERT_GE(result, 0) << path << ": " << line;
        ASSERT_LE(result, 4) << path << ": " << line;
        ++counts[result];
        if (result == static_cast<int>(SentenceResult::FixAccepted)) {
          ASSERT_TRUE(fix.sentenceId == "$GPRMC" || fix.sentenceId == "$GPGGA");
          ASSERT_TRUE(std::isfinite(fix.latitude) && std::isfinite(fix.longitude)) << line;
          ASSERT_EQ(fix.rawSentence, line);
        }
      }
    }
  }
  // Real receivers give every kind of line.
  for (int result = 0; result < 5; ++result) EXPECT_GT(counts[result], 0) << "result " << result;
}

}  // namespace

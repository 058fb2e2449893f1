/*
 * Checks the rules for DOS names as plain string functions, without touching a disk.
 * NormalizeDosName and SplitDosPath take names a DOS program gives, MakeFcbPattern and FcbMatches
 * compare a search pattern with a name, and FitsDosName and AssignDosNames go the other way, from
 * host names to DOS names. Most tests walk a table of cases and print the failing input.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "pc/dos/dos_names.h"

namespace {

using pc::DosPath;
using pc::DosPathStatus;

// Overlong parts are cut to eight and three characters and not refused: TOOLONGNAME.LOGX becomes
// TOOLONGN.LOG. An empty name part, a second dot, a space, a wildcard or a "+" is refused.
TEST(NormalizeDosName, CapitalisesAndCutsAsDosDoes) {
  struct Case {
    const char* component;
    bool accepted;
    const char* normalized;
  };
  const Case cases[] = {
      {"trip.log", true, "TRIP.LOG"},
      {"Trip.Log", true, "TRIP.LOG"},
      {"TOOLONGNAME.LOGX", true, "TOOLONGN.LOG"},
      {"FOO.", true, "FOO"},
      {"A~1.TXT", true, "A~1.TXT"},
      {"\x82.txt", true, "\x82.TXT"},  // PC characters are names too, never folded
      {"", false, ""},
      {".LOG", false, ""},
      {"A.B.C", false, ""},
      {"TR P.LOG", false, ""},
      {"A*.TXT", false, ""},
      {"A?.TXT", false, ""},
      {"A+B.TXT", false, ""},
  };
  for (const Case& c : cases) {
    std::string normalized;
    EXPECT_EQ(pc::NormalizeDosName(c.component, normalized), c.accepted) << c.component;
    if (c.accepted) {
      EXPECT_EQ(normalized, c.normalized) << c.component;
    }
  }
}

// Stricter than NormalizeDosName: a host name must already have the DOS form apart from its case.
// "NAME." and overlong parts, which would be cut there, do not fit here, and neither do bytes
// outside ASCII.
TEST(FitsDosName, EightThreeInAnyCaseWithAsciiOnly) {
  struct Case {
    const char* hostName;
    bool fits;
  };
  const Case cases[] = {
      {"TRIP.LOG", true},      {"trip.log", true},          {"MiXeD.Ini", true}, {"README", true},
      {"ABCDEFGH.IJK", true},  {"ABCDEFGHI.TXT", false},    {"A.INIX", false},   {"A.B.C", false},
      {".profile", false},     {"NAME.", false},            {"my file.txt", false}, {"a+b.txt", false},
      {"caf\xc3\xa9.txt", false},
  };
  for (const Case& c : cases) EXPECT_EQ(pc::FitsDosName(c.hostName), c.fits) << c.hostName;
}

TEST(SplitDosPath, DriveFoldersAndRefusals) {
  struct Case {
    std::string path;
    DosPathStatus status;
    std::vector<std::string> folders;
    std::string last;
  };
  // Splitting keeps the case and does not check the length of a single part, so 78 letters pass as
  // one name. "." parts are dropped, while "..", an empty part or a missing last name makes the
  // whole path bad.
  const Case cases[] = {
      {"TRIP.LOG", DosPathStatus::kOk, {}, "TRIP.LOG"},
      {"C:\\LOG\\TRIP.LOG", DosPathStatus::kOk, {"LOG"}, "TRIP.LOG"},
      {"c:trip.log", DosPathStatus::kOk, {}, "trip.log"},
      {"C:/LOG/TRIP.LOG", DosPathStatus::kOk, {"LOG"}, "TRIP.LOG"},
      {".\\A\\.\\B.TXT", DosPathStatus::kOk, {"A"}, "B.TXT"},
      {"\\TRIP.LOG", DosPathStatus::kOk, {}, "TRIP.LOG"},
      {std::string(78, 'A'), DosPathStatus::kOk, {}, std::string(78, 'A')},
      {std::string(79, 'A'), DosPathStatus::kBadName, {}, ""},
      {"", DosPathStatus::kBadName, {}, ""},
      {"C:", DosPathStatus::kBadName, {}, ""},
      {"C:\\", DosPathStatus::kBadName, {}, ""},
      {"..\\SECRET", DosPathStatus::kBadName, {}, ""},
      {"A\\..\\..\\B", DosPathStatus::kBadName, {}, ""},
      {"C:/A/../../B", DosPathStatus::kBadName, {}, ""},
      {"..", DosPathStatus::kBadName, {}, ""},
      {"A\\\\B", DosPathStatus::kBadName, {}, ""},
      {"A\\", DosPathStatus::kBadName, {}, ""},
      {"1:X", DosPathStatus::kBadName, {}, ""},
      {"D:TRIP.LOG", DosPathStatus::kNoSuchDrive, {}, ""},
  };
  for (const Case& c : cases) {
    DosPath split;
    EXPECT_EQ(pc::SplitDosPath(c.path, split), c.status) << c.path;
    // The folders and the last name are compared only when the split succeeded.
    if (c.status != DosPathStatus::kOk) continue;
    EXPECT_EQ(split.folders, c.folders) << c.path;
    EXPECT_EQ(split.last, c.last) << c.path;
  }
}

TEST(FcbPattern, MatchesLikeTheDirectorySearch) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"*.INI", "A.INI", true},
      {"*.INI", "A.IN", false},
      {"*.ini", "SETUP.INI", true},
      {"*", "README", true},
      {"*", "A.TXT", false},  // "*" fills the name only; the extension must be empty
      {"*.*", "README", true},
      {"*.*", "A.TXT", true},
      {"?.TXT", "AB.TXT", false},
      {"A?.TXT", "A.TXT", true},  // "?" also matches the padding
      {"A*B.TXT", "AXYZ.TXT", true},  // what follows "*" in a field is ignored
      {"LONGNAMEX*.TXT", "LONGNAME.TXT", true},
      {"TRIP.LOG", "TRIP.LOG", true},
      {"TRIP.LOG", "TRIP.LOX", false},
  };
  for (const Case& c : cases) {
    pc::FcbName pattern;
    ASSERT_TRUE(pc::MakeFcbPattern(c.pattern, pattern)) << c.pattern;
    EXPECT_EQ(pc::FcbMatches(pattern, pc::FcbNameOf(c.name)), c.matches) << c.pattern << " " << c.name;
  }
  pc::FcbName refused;
  // A pattern may hold wildcards, but otherwise it needs a name part and valid characters as a
  // name does.
  for (const char* pattern : {"", ".INI", "A.B.C", "TR P.LOG", "A|B"}) {
    EXPECT_FALSE(pc::MakeFcbPattern(pattern, refused)) << pattern;
  }
}

TEST(AssignDosNames, AliasesAreUniqueAndNumberedInOrder) {
  const std::vector<std::string> hostNames = {
      ".hidden",          "A.TXT",          "LONGFI~1.TXT", "a.inix",
      "a.txt",            "archive.tar.gz", "caf\xc3\xa9.txt", "longfilename.txt",
      "longfilenames.txt",
  };
  // The results stand in the order of the host names. A.TXT keeps its name, so a.txt needs an
  // alias; LONGFI~1.TXT is a real name, so the long names start at ~2. The extension of a.inix is
  // too long and moves into the stem.
  const std::vector<std::string> expected = {
      "HIDDEN~1",     "A.TXT",        "LONGFI~1.TXT", "AINIX~1",
      "A~1.TXT",      "ARCHIV~1.GZ",  "CAF_~1.TXT",   "LONGFI~2.TXT",
      "LONGFI~3.TXT",
  };
  EXPECT_EQ(pc::AssignDosNames(hostNames), expected);
}

TEST(AssignDosNames, NumbersPastNineShortenTheStem) {
  std::vector<std::string> hostNames;
  for (int i = 0; i < 10; ++i) hostNames.push_back("logbook-" + std::to_string(i) + ".log");
  std::vector<std::string> names = pc::AssignDosNames(hostNames);
  EXPECT_EQ(names[0], "LOGBOO~1.LOG");
  EXPECT_EQ(names[8], "LOGBOO~9.LOG");
  // "~10" takes three of the eight characters, which leaves five for the stem.
  EXPECT_EQ(names[9], "LOGBO~10.LOG");
}

TEST(AssignDosNames, StemsThatAgreeInTheirFirstSixCharactersShareTheNumbers) {
  // "~12" and "~1" are taken by names that fit, and other stems and extensions
  // are interleaved: each alias is still the lowest free one.
  std::vector<std::string> hostNames = {"RECOR~12", "RECORD~1.TXT"};
  // Ten thousand names take the numbers to five digits, where only two letters of the stem remain.
  for (int i = 1; i <= 10000; ++i) {
    std::string number = std::to_string(i);
    hostNames.push_back("Recorded track " + std::string(5 - number.size(), '0') + number + ".nmea");
    if (i % 1000 == 0) hostNames.push_back("recordings " + number + ".txt");
    if (i == 5) hostNames.push_back("Record " + number);
  }
  std::vector<std::string> names = pc::AssignDosNames(hostNames);
  ASSERT_EQ(names.size(), hostNames.size());
  const struct {
    const char* hostName;
    const char* dosName;
  } cases[] = {
      {"RECOR~12", "RECOR~12"},
      {"Recorded track 00001.nmea", "RECORD~1"},
      {"Recorded track 00005.nmea", "RECORD~5"},
      {"Record 5", "RECORD~6"},
      {"Recorded track 00006.nmea", "RECORD~7"},
      {"Recorded track 00009.nmea", "RECOR~10"},
      {"Recorded track 00011.nmea", "RECOR~13"},  // ~12 is taken
      {"Recorded track 00098.nmea", "RECO~100"},
      {"Recorded track 00998.nmea", "REC~1000"},
      {"Recorded track 09998.nmea", "RE~10000"},
      {"Recorded track 10000.nmea", "RE~10002"},
      // The ".TXT" names count on their own, behind the name that fits.
      {"recordings 1000.txt", "RECORD~2.TXT"},
      {"recordings 10000.txt", "RECOR~11.TXT"},
  };
  for (const auto& c : cases) {
    auto at = std::find(hostNames.begin(), hostNames.end(), c.hostName);
    ASSERT_NE(at, hostNames.end()) << c.hostName;
    // Results and host names share their positions, so the index of one finds the other.
    EXPECT_EQ(names[std::size_t(at - hostNames.begin())], c.dosName) << c.hostName;
  }
  // A set drops duplicates, so equal sizes prove that no two files share a DOS name.
  std::set<std::string> distinct(names.begin(), names.end());
  EXPECT_EQ(distinct.size(), names.size());
}

}  // namespace

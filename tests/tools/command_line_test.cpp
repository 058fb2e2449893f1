// Every terrix-tool command as a user of GDAL's tools or gpsbabel expects it
// to behave: --help, --version, --name=value, "-" for standard output, an
// unknown command or option, and the same words for the same failure.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "state/maker.h"
#include "tool_folder.h"

namespace {

// Every command, those of terrix-tool-formats (through GDAL) included.
const char* const kCommands[] = {"decode", "log2gpx", "make-icon", "make-logo", "make-trip", "search", "mkmap",
                                 "png2cga", "mkplaces", "mkworld", "mklog"};

// Fixture for running terrix-tool in a temporary folder. Each test calls Tool with an argument
// line, checks the exit status it returns, then reads that run's standard output and error through
// Out and Err. Across these tests 0 is success, 1 a run that failed and 2 a mistake in usage.
class ToolCommandLine : public tools_testing::ToolFolderTest {
 protected:
  // The names in the folder besides the two outputs of Tool.
  std::vector<std::string> Files() const {
    // The order is whatever the directory iteration gives, so callers may count or scan the names
    // but not rely on their positions.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
      std::string name = entry.path().filename().string();
      if (name != "out.txt" && name != "err.txt") names.push_back(name);
    }
    return names;
  }
};

// Help must win before any name is used: IN does not exist and OUT must not appear, yet the status
// is 0 and standard error stays empty.
TEST_F(ToolCommandLine, EveryCommandAnswersHelpWithItsUsageOnStandardOutput) {
  for (const char* command : kCommands) {
    for (const std::string arguments : {" --help", " -h", " IN --help OUT"}) {
      EXPECT_EQ(Tool(command + arguments), 0) << command << arguments << ": " << Err();
      // rfind with position 0 matches only at the very start of the text. The space after the
      // command keeps a longer name from passing for a shorter one.
      EXPECT_EQ(Out().rfind(std::string("usage: terrix-tool ") + command + " ", 0), 0u) << command << ": " << Out();
      EXPECT_EQ(Err(), "") << command;
    }
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(Files().empty()) << command << " wrote " << Files().front();
  }
}

TEST_F(ToolCommandLine, VersionAndTheListOfEveryCommand) {
  ASSERT_EQ(Tool("--version"), 0);
  EXPECT_EQ(Out(), std::string("terrix-tool ") + kVersion + "\n");
  ASSERT_EQ(Tool("--help"), 0);
  // Copied because the next run of Tool replaces what Out() gives.
  const std::string help = Out();
  EXPECT_EQ(Tool("fly"), 2);
  EXPECT_EQ(Out(), "");
  EXPECT_EQ(Err().rfind("terrix-tool: unknown command 'fly'\n", 0), 0u) << Err();
  for (const char* command : kCommands) {
    // The line break, two blanks and trailing blank pin the name to its own entry in the list, so
    // a mention elsewhere in the text does not count.
    EXPECT_NE(help.find(std::string("\n  ") + command + " "), std::string::npos) << command << " missing in " << help;
    EXPECT_NE(Err().find(std::string("\n  ") + command + " "), std::string::npos) << command << " missing in " << Err();
  }
}

// A mistyped option is an error of usage, never a file name; an extra name
// is one too.
TEST_F(ToolCommandLine, NoCommandWritesAFileNamedLikeAnOption) {
  folder.WriteFile("route.txt", "54.0 10.0 100 300\n54.1 10.0 100 300\n");
  folder.WriteFile("in.log", "");
  // Several inputs, such as in.json and in.png, are not in the folder: the usage error has to be
  // reported before the input is opened, or the status would be 1.
  const struct {
    const char* arguments;
    const char* message;
  } cases[] = {
      {"make-logo --out", "unknown option --out"},
      {"make-logo -o", "unknown option -o"},
      {"log2gpx in.log -o", "unknown option -o"},
      {"make-trip route.txt --log", "unknown option --log"},
      {"make-trip route.txt T.LOG extra", "one argument too many: extra"},
      {"decode --units", "--units needs a value"},
      {"decode --policy=5", "--policy takes 1 to 4, not 5"},
      {"mkworld in.json -x", "unknown option -x"},
      {"mkmap in.png --tilte=X", "unknown option --tilte"},
      {"mkplaces cities in.csv --id", "--id needs a value"},
      {"mklog in.gpx -t", "unknown option -t"},
      {"search cities", "needs cities or airports and the word"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Tool(c.arguments), 2) << c.arguments;
    EXPECT_NE(Err().find(c.message), std::string::npos) << c.arguments << ": " << Err();
    EXPECT_NE(Err().find("\nusage: terrix-tool "), std::string::npos) << c.arguments << ": " << Err();
    // Checked after each case, so that the failure names the command that left the file.
    for (const std::string& name : Files()) EXPECT_NE(name[0], '-') << c.arguments << " wrote " << name;
  }
}

TEST_F(ToolCommandLine, NameEqualsValueIsTheSameAsNameValue) {
  folder.WriteFile("route.txt", "54.0 10.0 100 300 START\n54.02 10.0 100 300\n");
  ASSERT_EQ(Tool("make-trip route.txt A.LOG --start 2026-01-02T03:04:05 --skip 3"), 0) << Err();
  // The options also move in front of and between the names, so their position must not matter
  // either.
  ASSERT_EQ(Tool("make-trip --start=2026-01-02T03:04:05 route.txt --skip=3 B.LOG"), 0) << Err();
  EXPECT_EQ(folder.ReadFile("A.LOG"), folder.ReadFile("B.LOG"));
  // ReadFile gives an empty string for a missing file, so equality alone would pass with neither
  // file written. The start time 03:04:05 has to show up as 030405.
  EXPECT_NE(folder.ReadFile("A.LOG").find("$GPRMC,030405,"), std::string::npos);
  ASSERT_EQ(Tool("decode --policy 2 --units metric A.LOG"), 0);
  const std::string spaced = Out();
  ASSERT_EQ(Tool("decode --policy=2 --units=metric A.LOG"), 0);
  EXPECT_EQ(Out(), spaced);
  ASSERT_EQ(Tool("decode A.LOG"), 0);
  // Without this, the two runs above would also agree if decode ignored both options.
  EXPECT_NE(Out(), spaced) << "the policy and the units were taken";
  // A converter that reads its own pairs gets them split.
  folder.WriteFile("towns.csv", "town,y,x\nAarhus,56.15,10.21\n");
  ASSERT_EQ(Tool("mkplaces cities towns.csv A.DAT --name town --latitude y --longitude x"), 0) << Err();
  ASSERT_EQ(Tool("mkplaces cities towns.csv B.DAT --name=town --latitude=y --longitude=x"), 0) << Err();
  EXPECT_EQ(folder.ReadFile("A.DAT"), folder.ReadFile("B.DAT"));
  EXPECT_EQ(folder.ReadFile("A.DAT").rfind("\"Aarhus\"", 0), 0u) << folder.ReadFile("A.DAT");
}

// "-" writes standard output where the format is one stream; mkmap writes a
// calibration beside its map and refuses it.
TEST_F(ToolCommandLine, DashWritesStandardOutputWhereTheFormatAllows) {
  folder.WriteFile("route.txt", "54.0 10.0 100 300\n54.01 10.0 100 300\n");
  ASSERT_EQ(Tool("make-trip route.txt T.LOG"), 0) << Err();
  ASSERT_EQ(Tool("make-trip route.txt -"), 0) << Err();
  // T.LOG is both the expected text here and the input of log2gpx below.
  EXPECT_EQ(Out(), folder.ReadFile("T.LOG"));
  ASSERT_EQ(Tool("log2gpx T.LOG -"), 0) << Err();
  EXPECT_EQ(Out().rfind("<?xml", 0), 0u);
  folder.WriteFile("line.json",
                   R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{},)"
                   R"("geometry":{"type":"LineString","coordinates":[[10,50],[11,51]]}}]})");
  ASSERT_EQ(Tool("mkworld line.json W.DAT"), 0) << Err();
  ASSERT_EQ(Tool("mkworld line.json -"), 0) << Err();
  EXPECT_EQ(Out(), folder.ReadFile("W.DAT"));
  // The notice goes to standard error, which keeps the data on standard output identical to W.DAT.
  EXPECT_NE(Err().find("written to standard output"), std::string::npos) << Err();
  // picture.png does not exist, so status 2 shows that the dash is refused before the input is
  // looked at.
  EXPECT_EQ(Tool("mkmap picture.png -"), 2);
  EXPECT_NE(Err().find("cannot write to standard output (\"-\")"), std::string::npos) << Err();
  // A file literally named "-" would make this five.
  EXPECT_TRUE(Files().size() == 4) << "T.LOG, route.txt, line.json, W.DAT and nothing else";
}

// One wording for one failure, whichever command meets it.
TEST_F(ToolCommandLine, TheSameFailureGivesTheSameWordsInEveryCommand) {
  folder.WriteFile("route.txt", "54.0 10.0 100 300\n54.01 10.0 100 300\n");
  folder.WriteFile("line.json",
                   R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{},)"
                   R"("geometry":{"type":"LineString","coordinates":[[10,50],[11,51]]}}]})");
  // Each pair holds the name expected in the message and the arguments to run. For mkplaces the
  // name leaves out the word cities.
  const char* const missingInputs[][2] = {
      {"decode", "decode nosuch.log"},
      {"log2gpx", "log2gpx nosuch.log"},
      {"make-trip", "make-trip nosuch.log T.LOG"},
      {"mkworld", "mkworld nosuch.log W.DAT"},
      {"mkmap", "mkmap nosuch.log M.CGA"},
      {"mkplaces", "mkplaces cities nosuch.log C.DAT"},
      {"mklog", "mklog nosuch.log T.LOG"},
  };
  for (const auto& c : missingInputs) {
    EXPECT_EQ(Tool(c[1]), 1) << c[1];
    // The whole of standard error is compared, so a usage text or a second line after the message
    // would fail.
    EXPECT_EQ(Err(), std::string("terrix-tool ") + c[0] + ": cannot open nosuch.log: No such file or directory\n");
  }
  // The inputs named here exist, which leaves the absent folder as the only cause of failure.
  const char* const unwritableOutputs[][2] = {
      {"make-trip", "make-trip route.txt nofolder/OUT"},
      {"make-logo", "make-logo nofolder/OUT"},
      {"mkworld", "mkworld line.json nofolder/OUT"},
  };
  for (const auto& c : unwritableOutputs) {
    EXPECT_EQ(Tool(c[1]), 1) << c[1];
    EXPECT_EQ(Err(), std::string("terrix-tool ") + c[0] +
                         ": cannot write nofolder/OUT: cannot create a file in its folder: No such file or directory\n");
  }
  // /dev/full opens normally and refuses every write with ENOSPC, so the error appears only if the
  // command checks its writes, including the last flush of buffered output.
  for (const char* command : {"decode route.txt", "log2gpx route.txt -"}) {
    EXPECT_EQ(Tool(command, "/dev/full"), 1);
    EXPECT_NE(Err().find(": cannot write standard output: No space left on device\n"), std::string::npos) << Err();
  }
}

}  // namespace

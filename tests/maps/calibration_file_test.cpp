// The calibration file beside each map: its layout, reading it back, and the
// files that are refused.
#include "maps/calibration_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/maps_fixture.h"
#include "pc/dos/dos_files.h"
#include "support/temp_folder.h"

namespace {

class CalibrationFileTest : public maps_testing::MapsTest {};

CalibrationValues Example() {
  CalibrationValues values;
  values.refX = 320;
  values.refLon = 10.0f;
  values.refY = 88;
  values.refLat = -50.5f;
  values.pixelsPerDegreeLon = 2.0f;
  values.pixelsPerDegreeLat = 1234.567f;
  values.title = "LAKE CONSTANCE";
  return values;
}

TEST(CalibrationFileName, IsTheMapNameUpToItsFirstDotAndRes) {
  EXPECT_EQ(CalibrationFileNameOf("MAP1.CGA    "), "MAP1.RES");
  EXPECT_EQ(CalibrationFileNameOf("A.CGA"), "A.RES");
  EXPECT_EQ(CalibrationFileNameOf("NODOT"), "NODOT.RES");
}

TEST(CalibrationFileText, NumbersInPrintZonesAndTheTitleLast) {
  EXPECT_EQ(CalibrationFileText(Example()),
            " 320           10 \r\n"  // the second number text, its blank included, from column 15
            " 88           -50.5 \r\n"
            " 2 \r\n"
            " 1234.567 \r\n"
            "LAKE CONSTANCE\r\n");
  CalibrationValues untitled = Example();
  untitled.title.clear();
  untitled.refX = -32768;
  untitled.refLon = -179.99999f;
  untitled.pixelsPerDegreeLon = 0.0f;
  untitled.pixelsPerDegreeLat = 0.000123f;
  EXPECT_EQ(CalibrationFileText(untitled),
            "-32768        -180 \r\n"
            " 88           -50.5 \r\n"
            " 0 \r\n"
            " 1.23E-04 \r\n");
}

TEST(CalibrationFileParse, FreeFormatNumbersAndTheOptionalTitle) {
  struct Case {
    const char* what;
    std::string text;
    int refX, refY;
    float refLon, refLat, lon, lat;
    bool hasTitle;
    const char* title;
  } const cases[] = {
      {"as written", CalibrationFileText(Example()), 320, 88, 10.0f, -50.5f, 2.0f, 1234.567f, true, "LAKE CONSTANCE"},
      {"commas and one line", "1,2.5,3,-4,5,6", 1, 3, 2.5f, -4.0f, 5.0f, 6.0f, false, ""},
      {"decimal forms", " 1 .5\r\n2 -1.E1\r\n+2e2\r\n1.5E-1\r\n", 1, 2, 0.5f, -10.0f, 200.0f, 0.15f, false, ""},
      {"x rounded to even", "2.5 0\r\n3.5 0\r\n1\r\n1\r\n", 2, 4, 0.0f, 0.0f, 1.0f, 1.0f, false, ""},
      {"title ends at a comma", "1 2\r\n3 4\r\n5\r\n6\r\n  NORTH , SOUTH\r\n", 1, 3, 2.0f, 4.0f, 5.0f, 6.0f, true,
       "NORTH"},
      {"title of blanks", "1 2\r\n3 4\r\n5\r\n6\r\n   \r\n", 1, 3, 2.0f, 4.0f, 5.0f, 6.0f, true, ""},
      {"end marked by Ctrl-Z", "1 2\r\n3 4\r\n5\r\n6\r\n\x1aJUNK", 1, 3, 2.0f, 4.0f, 5.0f, 6.0f, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CalibrationValues values;
    values.title = "EARLIER";
    ASSERT_TRUE(ParseCalibrationText(c.text, values));
    EXPECT_EQ(values.refX, c.refX);
    EXPECT_EQ(values.refY, c.refY);
    EXPECT_FLOAT_EQ(values.refLon, c.refLon);
    EXPECT_FLOAT_EQ(values.refLat, c.refLat);
    EXPECT_FLOAT_EQ(values.pixelsPerDegreeLon, c.lon);
    EXPECT_FLOAT_EQ(values.pixelsPerDegreeLat, c.lat);
    EXPECT_EQ(values.hasTitle, c.hasTitle);
    EXPECT_EQ(values.title, c.hasTitle ? c.title : "EARLIER");
  }
}

TEST(CalibrationFileParse, ShortOrNonNumericFilesAreRefusedAndNothingIsTaken) {
  const char* const texts[] = {
      "",
      " 320          10 \r\n 88           50 \r\n 2 \r\n",     // three lines
      " 320          10 \r\n 88           50 \r\n 2 \r\nX\r\n",  // text for a number
      " 320          NORTH \r\n 88 50 \r\n 2 \r\n 3 \r\n",
      "1 2 3 4 5 6X",
      "1 2 3 4 5 --6",
      "1 2 3 4 5 1E",
      "40000 2 3 4 5 6",    // x beyond 16 bits
      "1 2 3 4 5 1E39",     // beyond single precision
      "1 2 3 1D999 5 6",
      "1,,2,3,4,5",
  };
  for (const char* text : texts) {
    CalibrationValues values = Example();
    EXPECT_FALSE(ParseCalibrationText(text, values)) << text;
    EXPECT_EQ(CalibrationFileText(values), CalibrationFileText(Example())) << text;
  }
}

// Numbers that fit their fields but cannot be a map's: the display would put
// the pointer nowhere and write a grid size its text cannot hold.
TEST(CalibrationFileParse, ValuesNoMapCanHaveAreRefusedAsAShortFileIs) {
  struct Case {
    const char* text;  // x, longitude, y, latitude, pixels per degree across, down
    bool usable;
  } const cases[] = {
      {"1 1E30 3 4 5 6", false},        // a reference longitude far off the earth
      {"1 180.5 3 4 5 6", false},
      {"1 -181 3 4 5 6", false},
      {"1 2 3 95 5 6", false},          // beyond a pole
      {"1 2 3 -90.01 5 6", false},
      {"1 2 3 4 5 1E-40", false},       // the grid would be "%0000.000" units
      {"1 2 3 4 1E-40 6", false},
      {"1 2 3 4 5 0.09", false},
      {"1 2 3 4 5 2E6", false},         // beyond a tenth of a metre a pixel
      {"1 2 3 4 -3E38 6", false},
      {"1 180 3 90 5 6", true},         // the limits themselves
      {"1 -180 3 -90 0.1 1E6", true},
      {"1 2 3 4 -5 -6", true},          // a mirrored picture
      {"1 2 3 4 5 0", true},            // two reference points on one row
      {"1 2 3 4 0 6", true},
  };
  for (const Case& c : cases) {
    CalibrationValues values = Example();
    EXPECT_EQ(ParseCalibrationText(c.text, values), c.usable) << c.text;
    if (!c.usable) {
      EXPECT_EQ(CalibrationFileText(values), CalibrationFileText(Example())) << c.text;
    }
  }
}

TEST_F(CalibrationFileTest, ValuesNoMapCanHaveAreNotWritten) {
  CalibrationValues values = Example();
  values.pixelsPerDegreeLat = 1e-3f;  // far below any map's scale
  EXPECT_FALSE(WriteCalibrationFile("MAP1.RES", values));
  EXPECT_FALSE(std::filesystem::exists(machine.folder / "MAP1.RES"));
  EXPECT_FALSE(std::filesystem::exists(machine.folder / "MAP1.$$$"));
}

TEST_F(CalibrationFileTest, WrittenFileReadsBackAndLeavesNoTemporaryFile) {
  ASSERT_TRUE(WriteCalibrationFile("MAP1.RES", Example()));
  EXPECT_EQ(machine.ReadFile("MAP1.RES"), CalibrationFileText(Example()));
  CalibrationValues read;
  ASSERT_TRUE(ReadCalibrationFile("MAP1.RES", read));
  EXPECT_EQ(CalibrationFileText(read), CalibrationFileText(Example()));
  EXPECT_TRUE(read.hasTitle);

  CalibrationValues untitled = Example();
  untitled.title.clear();
  ASSERT_TRUE(WriteCalibrationFile("MAP1.RES", untitled));  // replaces the first
  ASSERT_TRUE(ReadCalibrationFile("MAP1.RES", read));
  EXPECT_FALSE(read.hasTitle);
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(machine.folder)) ++files;
  EXPECT_EQ(files, 1);
  EXPECT_FALSE(machine.machine->dos().IsOpen(1));
}

TEST_F(CalibrationFileTest, MissingFileIsNotRead) {
  CalibrationValues values = Example();
  EXPECT_FALSE(ReadCalibrationFile("NONE.RES", values));
  EXPECT_EQ(values.refX, 320);
}

TEST_F(CalibrationFileTest, FailedWriteLeavesTheEarlierFile) {
  machine.WriteFile("MAP1.RES", "EARLIER");
  // A folder in the way of the temporary file makes the write fail.
  std::filesystem::create_directory(machine.folder / "MAP1.$$$");
  EXPECT_FALSE(WriteCalibrationFile("MAP1.RES", Example()));
  EXPECT_EQ(machine.ReadFile("MAP1.RES"), "EARLIER");
}

// The temporary file the program made goes again when it cannot take the
// final name (a folder of that name): the next calibration finds its name
// free, and fails only for the folder.
TEST_F(CalibrationFileTest, TemporaryFileIsRemovedWhenTheRenameFails) {
  std::filesystem::create_directory(machine.folder / "MAP1.RES");
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_FALSE(WriteCalibrationFile("MAP1.RES", Example())) << attempt;
    EXPECT_FALSE(std::filesystem::exists(machine.folder / "MAP1.$$$")) << attempt;
    EXPECT_TRUE(std::filesystem::is_directory(machine.folder / "MAP1.RES")) << attempt;
  }
  std::filesystem::remove(machine.folder / "MAP1.RES");
  EXPECT_TRUE(WriteCalibrationFile("MAP1.RES", Example()));
}

// Whatever already has the temporary name is left as it was, and nothing is
// written through it: not a file outside drive C: that a link points at, not
// the user's own file of that name.
TEST_F(CalibrationFileTest, TemporaryNameThatIsTakenIsLeftAlone) {
  namespace fs = std::filesystem;
  testing_support::TempFolder elsewhere("calibration-elsewhere");
  const fs::path victim = elsewhere.path() / "victim";
  const fs::path temporary = machine.folder / "MAP1.$$$";
  const auto slurp = [](const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  struct Case {
    const char* what;
    void (*place)(const fs::path& temporary, const fs::path& victim);
  } const cases[] = {
      {"a link to a file outside drive C:", [](const fs::path& t, const fs::path& v) { fs::create_symlink(v, t); }},
      {"a dangling link", [](const fs::path& t, const fs::path& v) { fs::create_symlink(v.string() + ".none", t); }},
      {"the user's own file", [](const fs::path& t, const fs::path&) { std::ofstream(t) << "MINE"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(victim) << "VICTIM";
    machine.WriteFile("MAP1.RES", "EARLIER");
    c.place(temporary, victim);
    const fs::file_status before = fs::symlink_status(temporary);
    const std::string contents = fs::is_symlink(before) ? fs::read_symlink(temporary).string() : slurp(temporary);

    EXPECT_FALSE(WriteCalibrationFile("MAP1.RES", Example()));
    EXPECT_EQ(slurp(victim), "VICTIM");
    EXPECT_EQ(machine.ReadFile("MAP1.RES"), "EARLIER");
    ASSERT_EQ(fs::symlink_status(temporary).type(), before.type()) << "still there, as it was";
    EXPECT_EQ(fs::is_symlink(before) ? fs::read_symlink(temporary).string() : slurp(temporary), contents);
    EXPECT_FALSE(machine.machine->dos().IsOpen(1));
    fs::remove(temporary);
  }
}

}  // namespace

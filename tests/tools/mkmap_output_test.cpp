// Where mkmap's two files go: the map and its calibration take their places
// together or not at all, and an output that is no file gets no calibration.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "mkmap_fixture.h"

namespace {

using tools_testing::MkmapTest;
using tools_testing::Raster;

class MkmapOutput : public MkmapTest {
 protected:
  void SetUp() override {
    Raster raster{640, 20, {tools_testing::GreyPattern(640, 20, 5)}, {}, 0};
    ASSERT_TRUE(tools_testing::WriteRaster(Path("in.png"), "PNG", raster));
  }
  bool IsLink(const std::string& name) const { return std::filesystem::is_symlink(Path(name)); }
};

TEST_F(MkmapOutput, BothFilesReplaceTheirOlderCopies) {
  machine.WriteFile("MAP.CGA", "old map");
  machine.WriteFile("MAP.RES", "old calibration");
  ASSERT_EQ(Tool("mkmap in.png MAP.CGA --bounds 5,45,7,46 --keep-pixels"), 0) << Errors();
  EXPECT_EQ(machine.ReadFile("MAP.CGA").substr(0, 8), "20\r\n80\r\n");
  CalibrationValues values;
  EXPECT_TRUE(ParseCalibrationText(machine.ReadFile("MAP.RES"), values)) << machine.ReadFile("MAP.RES");
  EXPECT_EQ(FilesExcept({"in.png"}), (std::vector<std::string>{"MAP.CGA", "MAP.RES"}));
}

// A calibration name that cannot take a file: exit 1 with one line, the old
// map and whatever stands under the calibration's name left as they were,
// no temporary file left behind.
TEST_F(MkmapOutput, WhenTheCalibrationCannotBeWrittenNeitherFileIsReplaced) {
  struct Case {
    const char* name;
    const char* message;
  } cases[] = {{"a folder", "MAP.RES: a folder, not replaced"},
               {"a link to nothing", "MAP.RES: a link to nothing, not replaced"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(Path("MAP.RES"));
    machine.WriteFile("MAP.CGA", "old map");
    if (std::string(c.name) == "a folder") {
      std::filesystem::create_directory(Path("MAP.RES"));
    } else {
      std::filesystem::create_symlink("nowhere/MAP.RES", Path("MAP.RES"));
    }
    EXPECT_EQ(Tool("mkmap in.png MAP.CGA --bounds 5,45,7,46 --keep-pixels"), 1);
    std::string errors = Errors();
    EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    EXPECT_NE(errors.find("MAP.CGA left as it was"), std::string::npos) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_EQ(machine.ReadFile("MAP.CGA"), "old map");
    EXPECT_EQ(FilesExcept({"in.png"}), (std::vector<std::string>{"MAP.CGA", "MAP.RES"}));
  }
  EXPECT_TRUE(std::filesystem::is_directory(Path("MAP.RES")) || IsLink("MAP.RES"));
}

// A map written to a device (here through a link to /dev/null) has no folder
// beside it for a calibration: none is written, and mkmap says so.
TEST_F(MkmapOutput, AnOutputThatIsNoFileGetsNoCalibration) {
  std::filesystem::create_symlink("/dev/null", Path("MAP.CGA"));
  ASSERT_EQ(Tool("mkmap in.png MAP.CGA --bounds 5,45,7,46"), 0) << Errors();
  EXPECT_NE(Errors().find("MAP.CGA is not a regular file: no calibration file written beside it"), std::string::npos)
      << Errors();
  EXPECT_FALSE(Exists("MAP.RES"));
  EXPECT_TRUE(IsLink("MAP.CGA"));
  EXPECT_EQ(FilesExcept({"in.png"}), (std::vector<std::string>{"MAP.CGA"}));
}

}  // namespace

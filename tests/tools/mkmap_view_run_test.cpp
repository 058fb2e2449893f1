// A user's drawing made a map by terrix-tool mkmap and looked at in menu 2A:
// the screen's pixels are 2.4 times as tall as wide, and a circle drawn in the
// picture must be a circle there.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "program/program_run.h"
#include "support/run_command.h"

namespace {

class MkmapViewRun : public program_testing::ProgramRun {
 protected:
  // A grey picture file (PGM) of width by height pixels, white with a black
  // ring of the given radius (pixels) and three pixels' thickness round its middle.
  void WriteRing(const std::string& name, int width, int height, double radius) const {
    std::string picture = "P5 " + std::to_string(width) + " " + std::to_string(height) + " 255\n";
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        double distance = std::hypot(x + 0.5 - width / 2.0, y + 0.5 - height / 2.0);
        picture += std::fabs(distance - radius) < 2.5 ? '\0' : '\xff';
      }
    }
    WriteFile(name, picture);
  }
  int Tool(const std::string& arguments) const {
    return testing_support::ExitCodeOf("cd '" + folder_.string() + "' && '" TERRIX_TOOL_BINARY "' " + arguments +
                                       " 2>/dev/null");
  }
};

TEST_F(MkmapViewRun, ACircleDrawnInThePictureIsRoundInTheViewer) {
  WriteRing("ring.pgm", 640, 200, 80);
  ASSERT_EQ(Tool("mkmap ring.pgm RING.CGA"), 0);
  // 200 rows of paper are 83 rows of the screen; below them the viewer's
  // screen stays dark.
  const int rows = std::stoi(ReadFile("RING.CGA"));
  ASSERT_EQ(rows, 83);
  Run("1AA2A");
  // The ring's extent on the screen: 165 pixels across, 165 / 2.4 rows down.
  int left = 640, right = -1, top = 200, bottom = -1;
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (result_.pixels[std::size_t(y) * 640 + std::size_t(x)] != 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  EXPECT_NEAR(right - left + 1, 165, 2);
  EXPECT_NEAR((bottom - top + 1) * 2.4, 165, 5);
  ExpectScreenMatchesGolden("mkmap-ring-viewer");
}

}  // namespace

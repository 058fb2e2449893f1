// Every converter, when its output cannot be written whole (a full disk, the
// file-size limit), names the cause in its one line of failure, leaves
// nothing of the output behind and ends with status 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "raster_files.h"
#include "tool_folder.h"

namespace {

class FullDisk : public tools_testing::ToolFolderTest {
 protected:
  void SetUp() override {
    std::ostringstream track;
    track << "time,lat,lon\n";
    for (int i = 0; i < 3000; ++i) {
      track << "2026-06-14T0" << i / 3600 << ":" << (i / 600) % 6 << (i / 60) % 10 << ":" << (i % 60) / 10 << i % 10
            << "Z," << 55 + i * 1e-4 << ",12.65\n";
    }
    WriteFile("walk.csv", track.str());
    std::ostringstream places;
    places << "[";
    for (int i = 0; i < 3000; ++i) places << (i ? "," : "") << R"({"name":"Town )" << i << R"(","lat":50,"lng":10})";
    places << "]";
    WriteFile("towns.json", places.str());
    std::ostringstream route;
    std::ostringstream line;
    line << R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{},)"
         << R"("geometry":{"type":"LineString","coordinates":[)";
    for (int i = 0; i < 3000; ++i) route << 54 + i * 0.001 << " 10.0 100 300\n";
    for (int i = 0; i < 20000; ++i) line << (i ? "," : "") << "[" << 10 + i * 0.001 << "," << 50 + (i % 2) * 0.01 << "]";
    line << "]}}]}";
    WriteFile("route.txt", route.str());
    WriteFile("coast.json", line.str());
    ASSERT_EQ(Tool("mklog walk.csv WALK.LOG"), 0) << Err();
    tools_testing::Raster noise{2000, 400, {std::vector<std::uint8_t>(2000 * 400)}, {}, 0};
    for (std::size_t i = 0; i < noise.bands[0].size(); ++i) noise.bands[0][i] = std::uint8_t((i * 2654435761u) >> 13);
    ASSERT_TRUE(tools_testing::WriteRaster(Path("noise.png"), "PNG", noise));
  }

  // Runs each command, writing into `out/`, under `prefix` (a shell's
  // limits); the names the folder holds afterwards.
  void ExpectEachNamesTheCause(const std::string& prefix, const std::string& cause) {
    const struct {
      const char* command;
      const char* arguments;
      const char* output;
    } commands[] = {
        {"mklog", "mklog walk.csv out/T.LOG", "out/T.LOG"},
        {"mkplaces", "mkplaces cities towns.json out/C.DAT", "out/C.DAT"},
        {"log2gpx", "log2gpx WALK.LOG out/W.gpx", "out/W.gpx"},
        {"mkmap", "mkmap noise.png out/N.CGA --keep-pixels", "out/N.CGA"},
        {"make-trip", "make-trip route.txt out/R.LOG", "out/R.LOG"},
        {"mkworld", "mkworld coast.json out/W.DAT", "out/W.DAT"},
    };
    for (const auto& c : commands) {
      SCOPED_TRACE(c.command);
      EXPECT_EQ(Shell(prefix + " '" TERRIX_TOOL_BINARY "' " + c.arguments + "'"), 1);
      const std::string message = Err();
      EXPECT_EQ(message.rfind(std::string("terrix-tool ") + c.command + ": ", 0), 0u) << message;
      EXPECT_NE(message.find(c.output), std::string::npos) << message;
      EXPECT_EQ(message.size() - message.find(cause), cause.size()) << message;
      EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
      EXPECT_TRUE(std::filesystem::is_empty(Path("out"))) << "nothing of the output is left";
    }
  }
};

// The file-size limit: writes beyond it fail with EFBIG once the signal that
// would end the process is ignored, as a shell's `ulimit -f` sets it.
TEST_F(FullDisk, TheFileSizeLimitIsNamed) {
  std::filesystem::create_directory(Path("out"));
  ExpectEachNamesTheCause("ulimit -f 20; trap '' XFSZ; sh -c '", ": File too large\n");
}

// A disk that is really full: a small tmpfs of a mount namespace of our own.
TEST_F(FullDisk, AFullDiskIsNamed) {
  std::filesystem::create_directory(Path("out"));
  if (Shell("unshare -rm sh -c 'mount -t tmpfs -o size=16k none out'") != 0) {
    GTEST_SKIP() << "no mount namespace of our own here (unshare -rm): " << Err();
  }
  ExpectEachNamesTheCause("unshare -rm sh -c 'mount -t tmpfs -o size=16k none out && ", ": No space left on device\n");
}

}  // namespace

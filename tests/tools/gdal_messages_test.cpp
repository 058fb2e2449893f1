// The commands that read other formats through GDAL tell what went wrong in
// their own words, whichever of them runs: GDAL's own "ERROR 4: ..." and
// "Warning 1: ..." lines stay off the terminal.
#include <gtest/gtest.h>

#include <string>

#include "tool_folder.h"

namespace {

using GdalMessages = tools_testing::ToolFolderTest;

// The 100-byte header of a shapefile of lines, with no records: GDAL opens
// the .shp, then misses its index (.shx) and says so.
std::string ShapefileHeaderAlone() {
  std::string header(100, '\0');
  header[2] = '\x27';  // file code 9994, big-endian
  header[3] = '\x0a';
  header[27] = '\x32';  // length: 50 words of 16 bits
  header[28] = '\xe8';  // version 1000, little-endian
  header[29] = '\x03';
  header[32] = '\x03';  // shape type 3: lines
  return header;
}

TEST_F(GdalMessages, StayOffTheTerminal) {
  const struct {
    const char* input;
    std::string content;
    const char* arguments;
    const char* errors;  // all that standard error holds
  } cases[] = {
      // GDAL complains of the missing index as it gives up.
      {"coast.shp", ShapefileHeaderAlone(), "mkworld coast.shp WORLD.DAT",
       "terrix-tool mkworld: cannot read coast.shp as vector data\n"},
      // GDAL warns of the elevation it cannot read, and goes on.
      {"walk.gpx",
       "<?xml version=\"1.0\"?><gpx version=\"1.1\" creator=\"test\"><trk><trkseg>"
       "<trkpt lat=\"55.6\" lon=\"12.65\"><ele>high</ele></trkpt><trkpt lat=\"55.61\" lon=\"12.65\"/>"
       "</trkseg></trk></gpx>",
       "mklog walk.gpx WALK.LOG", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    folder.WriteFile(c.input, c.content);
    Tool(c.arguments);
    EXPECT_EQ(Err(), c.errors);
  }
}

}  // namespace

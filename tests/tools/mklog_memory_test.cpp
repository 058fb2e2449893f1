// mklog's memory stays small however long the track: it streams the points
// through, and what still runs out of memory ends with one line and status 1.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tool_folder.h"

namespace {

using MklogMemory = tools_testing::ToolFolderTest;

// Address space, as `ulimit -v` counts it: GDAL's libraries take about half.
constexpr const char* kLimit = "ulimit -v 300000";  // KiB

bool SanitizerBuild() {
#if defined(__SANITIZE_ADDRESS__)
  return true;  // the sanitizer reserves far more address space than any limit leaves
#else
  return false;
#endif
}

// 500 000 points, 48 MB: read whole, as mklog did, about 320 MB.
TEST_F(MklogMemory, ALongTrackFitsInLittleMemory) {
  if (SanitizerBuild()) GTEST_SKIP() << "address space limits do not apply to the sanitizer build";
  {
    std::FILE* gpx = std::fopen(Path("long.gpx").c_str(), "w");
    ASSERT_NE(gpx, nullptr);
    std::fputs("<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"test\" "
               "xmlns=\"http://www.topografix.com/GPX/1/1\"><trk><trkseg>\n", gpx);
    for (int i = 0; i < 500000; ++i) {
      std::fprintf(gpx, "<trkpt lat=\"%.6f\" lon=\"12.650000\"><ele>5.0</ele><time>2026-06-%02dT%02d:%02d:%02dZ</time></trkpt>\n",
                   55 + (i % 100000) * 1e-5, 1 + i / 86400, i / 3600 % 24, i / 60 % 60, i % 60);
    }
    std::fputs("</trkseg></trk></gpx>\n", gpx);
    std::fclose(gpx);
  }
  ASSERT_EQ(Shell(std::string(kLimit) + "; '" TERRIX_TOOL_BINARY "' mklog long.gpx T.LOG"), 0) << Err();
  EXPECT_NE(Out().find("mklog: 500000 points and 0 notes written to T.LOG"), std::string::npos) << Out();
}

// A "line" of 600 MB that never ends is more than any memory holds.
TEST_F(MklogMemory, RunningOutIsOneLineAndStatusOne) {
  if (SanitizerBuild()) GTEST_SKIP() << "address space limits do not apply to the sanitizer build";
  EXPECT_EQ(Shell(std::string(kLimit) + "; (printf '$'; head -c 600M /dev/zero) | '" TERRIX_TOOL_BINARY
                  "' mklog - T.LOG"),
            1);
  EXPECT_EQ(Err(), "terrix-tool mklog: out of memory\n");
  EXPECT_FALSE(folder.Exists("T.LOG"));
}

}  // namespace

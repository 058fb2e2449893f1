// mkworld's writer against the program's reader: what is written is what the
// drawing reads back, in the file's units and layout.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "support/coastline_fixture.h"
#include "world/coastline_groups.h"

namespace {

// Every point of every group, a new group starting a line.
class AllPoints : public CoastPointSink {
 public:
  void Point(std::int16_t latitude, std::int16_t longitude, bool startsLine) override {
    if (startsLine) groups.emplace_back();
    // Relies on the first point of all having startsLine set, as there is no group to append to
    // before that.
    groups.back().push_back({latitude, longitude});
  }
  std::vector<std::vector<CoastRecord>> groups;
};

// Sends the bytes through the program's own reader, so the tests compare what would be drawn. The
// summary is optional and is copied out just for callers that pass a pointer.
std::vector<std::vector<CoastRecord>> ReadBack(const std::string& bytes, CoastDrawSummary* summary = nullptr) {
  world_testing::CoastBytesSource source(bytes);
  AllPoints sink;
  // The limits lie beyond the 16-bit range, so no group is skipped for its box, not even one that
  // touches ±32767.
  const CoastWindow everywhere{-40000.0f, 40000.0f, -40000.0f, 40000.0f};
  CoastDrawSummary read = DrawCoastGroups(source, everywhere, sink);
  if (summary != nullptr) *summary = read;
  return sink.groups;
}

// LonLat holds longitude first but CoastRecord latitude first, so the pairs swap: {10.0, 1.0}
// becomes {364, 1820}. Values round to nearest, as -45.25 * 364.08 = -16474.6 gives -16475.
TEST(WorldFileWriter, LineIsAGroupOfItsPointsInFileUnits) {
  WorldFileWriter writer;
  writer.AddLine({{10.0, 1.0}, {-20.5, -45.25}});
  // 1 degree of latitude is 364.08 units, 10 of longitude 1820.4.
  const std::vector<CoastRecord> expected{{364, 1820}, {-16475, -3732}};
  EXPECT_EQ(writer.bytes(), world_testing::CoastGroupBytes(expected)) << "header, box and points as the file holds them";
  EXPECT_EQ(ReadBack(writer.bytes()), std::vector<std::vector<CoastRecord>>{expected});
}

// Repeats are judged after rounding to file units, not in degrees. At 182.04 units per degree of
// longitude, 0.001 gives 0.18 and falls on the point before it, while 0.01 gives 1.82 and is kept
// as 2. A line without points must not leave an empty group behind.
TEST(WorldFileWriter, RoundTripsAwkwardLines) {
  const struct {
    const char* what;
    std::vector<LonLat> line;
    std::vector<std::vector<CoastRecord>> groups;  // as read back
    long dropped;
  } cases[] = {
      {"the corners of the world reach the ends of 16 bits",
       {{-180, -90}, {180, 90}, {180, -90}},
       {{{-32767, -32767}, {32767, 32767}, {-32767, 32767}}},
       0},
      {"a point that rounds to the one before is dropped",
       {{0, 0}, {0.001, 0.001}, {0.01, 0}},
       {{{0, 0}, {0, 2}}},
       1},
      {"a line that rounds to one point is a group of one", {{5, 5}, {5.0001, 5}}, {{{1820, 910}}}, 1},
      {"a single point", {{-0.004, 0.004}}, {{{1, -1}}}, 0},
      {"no points writes nothing", {}, {}, 0},
  };
  for (const auto& c : cases) {
    WorldFileWriter writer;
    writer.AddLine(c.line);
    EXPECT_EQ(ReadBack(writer.bytes()), c.groups) << c.what;
    EXPECT_EQ(writer.groups(), long(c.groups.size())) << c.what;
    EXPECT_EQ(writer.repeatsDropped(), c.dropped) << c.what;
  }
}

TEST(WorldFileWriter, LineLongerThanAGroupCountsIsCutIntoGroupsSharingTheirEnds) {
  std::vector<LonLat> line;
  const long points = 2 * kMostCoastGroupPoints + 10;
  // Neighbours lie 0.1 degree of longitude apart, about 18 units, and every 300 points the
  // latitude rises by about 3.6 units. No point rounds onto the one before, so none is dropped and
  // the counts below hold.
  for (long i = 0; i < points; ++i) line.push_back({double(i % 300) / 10.0, double(i / 300) / 100.0});
  WorldFileWriter writer;
  writer.AddLine(line);
  CoastDrawSummary summary;
  const auto groups = ReadBack(writer.bytes(), &summary);
  EXPECT_FALSE(summary.cutOff);
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].size(), std::size_t(kMostCoastGroupPoints));
  EXPECT_EQ(groups[1].size(), std::size_t(kMostCoastGroupPoints));
  // The first group takes the maximum and the second adds one less, as it repeats a point. That
  // leaves 11 of the points, plus the shared one.
  EXPECT_EQ(groups[2].size(), 12u) << "the two shared points are written twice";
  EXPECT_EQ(groups[0].back(), groups[1].front());
  EXPECT_EQ(groups[1].back(), groups[2].front());
  // points() counts what is written, so both shared points count twice.
  EXPECT_EQ(writer.points(), points + 2);
  std::vector<CoastRecord> joined = groups[0];
  // Skipping the first point of each later group undoes the sharing and must give back the
  // original line.
  joined.insert(joined.end(), groups[1].begin() + 1, groups[1].end());
  joined.insert(joined.end(), groups[2].begin() + 1, groups[2].end());
  ASSERT_EQ(joined.size(), std::size_t(points));
  // A point far into the line shows that nothing shifted at a cut: 40000 / 300 is 133 in integers,
  // so latitude 1.33 gives 484, and the remainder 100 gives longitude 10.0, or 1820.
  EXPECT_EQ(joined[40000], (CoastRecord{std::int16_t(std::lround(40000 / 300 / 100.0 * kCoastLatitudeUnits)),
                                        std::int16_t(std::lround(40000 % 300 / 10.0 * kCoastLongitudeUnits))}));
}

TEST(WorldFileWriter, GroupsOfSeveralLinesFollowOneAnother) {
  WorldFileWriter writer;
  writer.AddLine({{1, 1}, {2, 2}});
  writer.AddLine({{-1, -1}});
  writer.AddLine({{3, 3}, {4, 4}, {5, 3}});
  EXPECT_EQ(writer.groups(), 3);
  EXPECT_EQ(writer.points(), 6);
  const auto groups = ReadBack(writer.bytes());
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[1], (std::vector<CoastRecord>{{-364, -182}}));
  // Three headers of three records and six points make 15 records, with no padding or end mark.
  EXPECT_EQ(writer.bytes().size(), std::size_t(kCoastRecordBytes) * (3 * kCoastHeaderRecords + 6));
}

}  // namespace

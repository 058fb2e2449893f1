// Reading the groups of the coastline file: which groups are drawn, which are
// skipped by their bounding box, and files that end or count wrongly.
#include "world/coastline_groups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

#include "support/coastline_fixture.h"

namespace {

// Stands in for the coastline file. Records are numbered from 1, and a read outside the file fails
// the test, which turns every test here into a bounds check of the reader.
class MemoryRecords : public CoastRecordSource {
 public:
  explicit MemoryRecords(std::vector<CoastRecord> records) : records_(std::move(records)) {}
  long RecordCount() const override { return long(records_.size()); }
  void Read(long first, long count, std::vector<CoastRecord>& out) override {
    ASSERT_GE(first, 1);
    // A failed ASSERT leaves Read but not the calling test, so DrawCoastGroups goes on with out
    // unchanged.
    ASSERT_LE(first + count - 1, RecordCount()) << "read past the last record";
    out.assign(records_.begin() + (first - 1), records_.begin() + (first - 1 + count));
    // Adds up over all calls, headers included, so a test can prove that a skipped group's points
    // were never fetched.
    read += count;
  }
  long read = 0;  // records read

 private:
  std::vector<CoastRecord> records_;
};

struct Plotted {
  std::int16_t latitude, longitude;
  bool startsLine;
  // Needed for EXPECT_EQ on whole vectors. It includes startsLine, so a line broken in the wrong
  // place fails even when the coordinates agree.
  bool operator==(const Plotted& o) const {
    return std::tie(latitude, longitude, startsLine) == std::tie(o.latitude, o.longitude, o.startsLine);
  }
};

class RecordingSink : public CoastPointSink {
 public:
  void Point(std::int16_t latitude, std::int16_t longitude, bool startsLine) override {
    points.push_back({latitude, longitude, startsLine});
  }
  std::vector<Plotted> points;
};

// The fixture puts the header in front, with the count and the box worked out from the points.
// Tests that need a wrong header write its records by hand.
void AddGroup(std::vector<CoastRecord>& file, const std::vector<CoastRecord>& points) {
  std::vector<CoastRecord> group = world_testing::CoastGroup(points);
  file.insert(file.end(), group.begin(), group.end());
}

// The first pair bounds longitude, the second latitude, the reverse of the order in a CoastRecord.
const CoastWindow kWindow{-100.0f, 100.0f, -50.0f, 50.0f};

// A record is four bytes. Lengths of 10 and 18 are 2.5 and 4.5 records and go down to 2 and 4,
// while 14 and 22 are 3.5 and 5.5 and go up to 4 and 6. A negative length counts as no records.
TEST(CoastRecordCount, IsTheLengthInRecordsToTheNearestHalvesToEven) {
  const std::pair<std::int64_t, long> cases[] = {{0, 0}, {4, 1}, {9, 2}, {10, 2}, {11, 3}, {12, 3},
                                                 {13, 3}, {14, 4}, {18, 4}, {22, 6}, {-4, 0}};
  for (auto [length, records] : cases) EXPECT_EQ(CoastRecordCount(length), records) << length;
}

TEST(CoastGroups, GroupInsideIsDrawnAsOneLineFromItsFirstPoint) {
  std::vector<CoastRecord> file;
  AddGroup(file, {{10, 20}, {11, 21}, {12, 19}});
  // Its box has no extent but lies within the window, so it must still be drawn.
  AddGroup(file, {{-5, -5}});  // n = 1: a single point
  MemoryRecords source(file);
  RecordingSink sink;
  CoastDrawSummary summary = DrawCoastGroups(source, kWindow, sink);
  EXPECT_EQ(sink.points, (std::vector<Plotted>{{10, 20, true}, {11, 21, false}, {12, 19, false}, {-5, -5, true}}));
  EXPECT_EQ(summary.groupsDrawn, 2);
  EXPECT_FALSE(summary.cutOff);
}

struct EdgeCase {
  const char* what;
  std::vector<CoastRecord> points;
  bool drawn;
};

class CoastWindowEdges : public ::testing::TestWithParam<EdgeCase> {};

// The group added at {0, 0} is always drawn, so it shows that the reader stepped over a skipped
// group by exactly the right number of records.
TEST_P(CoastWindowEdges, BoxOutsideOrOnlyTouchingTheEdgeIsSkippedUnread) {
  const EdgeCase& c = GetParam();
  std::vector<CoastRecord> file;
  AddGroup(file, c.points);
  AddGroup(file, {{0, 0}});  // the group after it is still found
  MemoryRecords source(file);
  RecordingSink sink;
  DrawCoastGroups(source, kWindow, sink);
  ASSERT_FALSE(sink.points.empty());
  EXPECT_EQ(sink.points.size(), c.drawn ? c.points.size() + 1 : 1u) << c.what;
  if (!c.drawn) {
    // Two headers of three records each, plus the one point of the second group.
    EXPECT_EQ(source.read, 6 + 1) << c.what << ": only the header of the skipped group is read";
  }
}

// The box decides, not the points: in the last case both points lie outside the window, yet the
// box covers it and the group is drawn. Overlap must be real, so a box starting at longitude 100
// is skipped and one starting at 99 is drawn.
INSTANTIATE_TEST_SUITE_P(
    Edges, CoastWindowEdges,
    ::testing::Values(EdgeCase{"touches the east edge", {{0, 100}, {10, 150}}, false},
                      EdgeCase{"crosses the east edge", {{0, 99}, {10, 150}}, true},
                      EdgeCase{"touches the west edge", {{0, -100}, {10, -150}}, false},
                      EdgeCase{"touches the north edge", {{50, 0}, {60, 10}}, false},
                      EdgeCase{"touches the south edge", {{-50, 0}, {-60, 10}}, false},
                      EdgeCase{"crosses the south edge", {{-49, 0}, {-60, 10}}, true},
                      EdgeCase{"spans the whole window", {{-80, -300}, {80, 300}}, true}));

TEST(CoastGroups, GroupOfNoPointsIsOnlyItsHeader) {
  // A header is the count in the second field of its first record, then the north-west and
  // south-east corners. With a count of 0 the next header follows at once.
  std::vector<CoastRecord> file{{0, 0}, {10, -10}, {-10, 10}};
  AddGroup(file, {{1, 2}});
  MemoryRecords source(file);
  RecordingSink sink;
  DrawCoastGroups(source, kWindow, sink);
  EXPECT_EQ(sink.points, (std::vector<Plotted>{{1, 2, true}}));
}

// The group already read stays drawn, but nothing behind the bad header is, although a valid group
// follows there.
TEST(CoastGroups, NegativeCountStopsTheReading) {
  std::vector<CoastRecord> file;
  AddGroup(file, {{1, 1}});
  file.push_back({0, -4});  // would lead back to the first group again and again
  file.push_back({10, -10});
  file.push_back({-10, 10});
  AddGroup(file, {{2, 2}});
  MemoryRecords source(file);
  RecordingSink sink;
  CoastDrawSummary summary = DrawCoastGroups(source, kWindow, sink);
  EXPECT_EQ(sink.points, (std::vector<Plotted>{{1, 1, true}}));
  EXPECT_TRUE(summary.cutOff);
}

TEST(CoastGroups, CountPastTheEndOfTheFileIsCutOffAtItsLastRecord) {
  // The header claims 32767 points and two records remain. Both are drawn before the reader
  // reports the cut.
  std::vector<CoastRecord> file{{0, 32767}, {10, -10}, {-10, 10}, {1, 1}, {2, 2}};
  MemoryRecords source(file);
  RecordingSink sink;
  CoastDrawSummary summary = DrawCoastGroups(source, kWindow, sink);
  EXPECT_EQ(sink.points, (std::vector<Plotted>{{1, 1, true}, {2, 2, false}}));
  EXPECT_TRUE(summary.cutOff);
  // The same when a skipped group claims more than there is.
  std::vector<CoastRecord> skipped{{0, 32767}, {10, 500}, {-10, 600}, {1, 1}};
  // The box starts at longitude 500, east of the window, so the points are passed over. The jump
  // lands far past the end, and the reader must stop there without another read.
  MemoryRecords skippedSource(skipped);
  RecordingSink none;
  DrawCoastGroups(skippedSource, kWindow, none);
  EXPECT_TRUE(none.points.empty());
}

// The first group fills records 1 to 4, so the second header would need 5 to 7 and the file ends
// at 6. Trying to read it would fail the bounds check in MemoryRecords.
TEST(CoastGroups, HeaderThatTheFileEndsInIsNotRead) {
  std::vector<CoastRecord> file;
  AddGroup(file, {{1, 1}});
  file.push_back({0, 1});
  file.push_back({10, -10});  // the south-east corner is missing
  MemoryRecords source(file);
  RecordingSink sink;
  CoastDrawSummary summary = DrawCoastGroups(source, kWindow, sink);
  EXPECT_EQ(sink.points.size(), 1u);
  EXPECT_TRUE(summary.cutOff);
}

TEST(CoastGroups, LongGroupIsReadInPiecesWithoutBreakingTheLine) {
  std::vector<CoastRecord> points;
  // The remainders keep latitude below 40 and longitude below 90, inside the window, so the group
  // is not skipped.
  for (int i = 0; i < 10000; ++i) points.push_back({std::int16_t(i % 40), std::int16_t(i % 90)});
  std::vector<CoastRecord> file;
  AddGroup(file, points);
  MemoryRecords source(file);
  RecordingSink sink;
  DrawCoastGroups(source, kWindow, sink);
  ASSERT_EQ(sink.points.size(), points.size());
  int starts = 0;
  // Each true adds 1. A second start would mean that a new piece had been taken for a new line.
  for (const Plotted& p : sink.points) starts += p.startsLine;
  EXPECT_EQ(starts, 1);
}

}  // namespace

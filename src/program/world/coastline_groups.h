#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The groups of the coastline file WORLD.DAT: 4-byte records of two signed
// 16-bit little-endian integers, numbered from 1. Each group is a header (its
// second integer n, the number of points), the north-west corner of its
// bounding box (greatest latitude, smallest longitude), the south-east corner
// (smallest latitude, greatest longitude), then n points (latitude, longitude).
// Latitudes are in 1/364.08 degree, longitudes in 1/182.04 degree. The
// program reads the file (DrawCoastGroups) and mkworld writes it
// (WorldFileWriter).

// File units per degree: ±90 degrees of latitude and ±180 of longitude come
// near ±32767 units.
inline constexpr double kCoastLatitudeUnits = 364.08;
inline constexpr double kCoastLongitudeUnits = 182.04;

inline constexpr int kCoastRecordBytes = 4;
// A group's header, north-west corner and south-east corner.
inline constexpr long kCoastHeaderRecords = 3;
// The point count is a signed 16-bit integer.
inline constexpr long kMostCoastGroupPoints = 32767;

struct CoastRecord {
  std::int16_t first = 0;
  std::int16_t second = 0;
  bool operator==(const CoastRecord&) const = default;
};

// Where the records come from.
class CoastRecordSource {
 public:
  virtual ~CoastRecordSource() = default;
  virtual long RecordCount() const = 0;
  // Records first .. first+count-1, all within 1..RecordCount().
  virtual void Read(long first, long count, std::vector<CoastRecord>& records) = 0;
};

// What is done with the points of the groups that are drawn.
class CoastPointSink {
 public:
  virtual ~CoastPointSink() = default;
  // startsLine: the group's first point, plotted alone; every later point is
  // joined to the one before.
  virtual void Point(std::int16_t latitude, std::int16_t longitude, bool startsLine) = 0;
  // A run of a group's points, the first of them starting the line when
  // startsLine: the same as Point for each, in one call.
  virtual void Points(const CoastRecord* points, long count, bool startsLine);
};

// The window in file units.
struct CoastWindow {
  float west = 0.0f;
  float east = 0.0f;
  float south = 0.0f;
  float north = 0.0f;
};

struct CoastDrawSummary {
  long groupsDrawn = 0;
  long groupsSkipped = 0;
  long pointsDrawn = 0;
  // The file ended inside a group, or a group's count was negative: the rest
  // of the file cannot be read as groups.
  bool cutOff = false;
};

// Records from the bytes of the file: count records, the bytes of each taken
// in turn from bytes; what bytes does not hold reads as 0.
void DecodeCoastRecords(const std::string& bytes, long count, std::vector<CoastRecord>& records);

// Appends one record as the file holds it.
void EncodeCoastRecord(const CoastRecord& record, std::string& bytes);

// The record count of a file of this many bytes: length / 4 to the nearest
// integer, a half going to the even neighbour.
long CoastRecordCount(std::int64_t lengthBytes);

// Reads the groups from record 1 while a group can start before the last
// record, skipping (without reading its points) every group whose box lies
// outside the window or only touches its edge, and hands the points of the
// others to sink. A negative count stops the reading (it would lead back into
// records already read); the points of a group that runs past the end of the
// file are cut off at its last record.
CoastDrawSummary DrawCoastGroups(CoastRecordSource& source, const CoastWindow& window, CoastPointSink& sink);

// A point of a coastline as the data sets give it.
struct LonLat {
  double lon;  // degrees, east positive
  double lat;  // degrees, north positive
};

// Writes coastlines as groups of the file.
class WorldFileWriter {
 public:
  // Adds one polyline. Points are rounded to file units; repeats that the
  // rounding makes are dropped, and a line longer than a group can count is
  // cut into groups that share their end points. A line that rounds to
  // nothing (no points) adds no group.
  void AddLine(const std::vector<LonLat>& points);

  const std::string& bytes() const { return bytes_; }
  long groups() const { return groups_; }
  long points() const { return points_; }
  // Points left out because they rounded to the point before them.
  long repeatsDropped() const { return repeatsDropped_; }

 private:
  void AddGroup(const CoastRecord* first, std::size_t count);

  std::string bytes_;
  long groups_ = 0;
  long points_ = 0;
  long repeatsDropped_ = 0;
};

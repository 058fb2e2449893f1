#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The coastline file's group format: polylines of points in file units
// (latitude 1/364.08 degree, longitude 1/182.04 degree, signed 16-bit), each
// group a header record with its point count, its bounding box (north-west
// and south-east corners) and its points, four bytes a record.

struct LonLat {
  double lon;  // degrees, east positive
  double lat;  // degrees, north positive
};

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
  struct FilePoint {
    std::int16_t lat;
    std::int16_t lon;
    bool operator==(const FilePoint&) const = default;
  };
  void AddGroup(const FilePoint* first, std::size_t count);
  void AddRecord(std::int16_t first, std::int16_t second);

  std::string bytes_;
  long groups_ = 0;
  long points_ = 0;
  long repeatsDropped_ = 0;
};

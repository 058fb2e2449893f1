#include "mkworld/mkworld_lines.h"

#include <cmath>
#include <cstddef>
#include <utility>

namespace {

constexpr double kMeridianTolerance = 1e-6;  // degrees
constexpr double kPoleTolerance = 0.01;      // degrees

bool IsFrameEdge(const LonLat& a, const LonLat& b) {
  bool alongAntimeridian = std::fabs(a.lon) >= 180.0 - kMeridianTolerance &&
                           std::fabs(b.lon) >= 180.0 - kMeridianTolerance && (a.lon > 0) == (b.lon > 0);
  bool alongSouthPole = a.lat <= -90.0 + kPoleTolerance && b.lat <= -90.0 + kPoleTolerance;
  return alongAntimeridian || alongSouthPole;
}

bool CrossesAntimeridian(const LonLat& a, const LonLat& b) { return std::fabs(b.lon - a.lon) > 180.0; }

bool SamePoint(const LonLat& a, const LonLat& b) { return a.lon == b.lon && a.lat == b.lat; }

// Where the short way from a to b meets the meridian: the point there on a's
// edge of the map, where a's piece ends, and on b's, where the next begins.
struct MeridianCrossing {
  LonLat leaving;
  LonLat entering;
};

MeridianCrossing CrossingOf(const LonLat& a, const LonLat& b) {
  double toMeridian = a.lon > 0 ? 180.0 - a.lon : a.lon + 180.0;
  double span = 360.0 - std::fabs(b.lon - a.lon);
  double latitude = span > 0 ? a.lat + (b.lat - a.lat) * toMeridian / span : a.lat;
  double edge = a.lon > 0 ? 180.0 : -180.0;
  return {LonLat{edge, latitude}, LonLat{-edge, latitude}};
}

// A ring has no start of its own: it is begun at its first break, so that the
// pieces on both sides of that break are whole. An edge of the frame is left
// out there as anywhere; a crossing of the meridian has the ring begin and end
// on the meridian, as it would have the pieces meet it in the middle of a line.
void StartRingAtABreak(std::vector<LonLat>& points) {
  const std::size_t count = points.size();
  if (count < 3 || !SamePoint(points.front(), points.back())) return;
  for (std::size_t i = 1; i < count; ++i) {
    const LonLat& before = points[i - 1];
    const LonLat& after = points[i];
    const bool edge = IsFrameEdge(before, after);
    if (!edge && !CrossesAntimeridian(before, after)) continue;
    std::vector<LonLat> rotated;
    rotated.reserve(count + 1);
    const MeridianCrossing crossing = CrossingOf(before, after);
    if (!edge && !SamePoint(crossing.entering, after)) rotated.push_back(crossing.entering);
    rotated.insert(rotated.end(), points.begin() + std::ptrdiff_t(i), points.end());
    rotated.insert(rotated.end(), points.begin() + 1, points.begin() + std::ptrdiff_t(i));
    if (!edge && !SamePoint(rotated.back(), crossing.leaving)) rotated.push_back(crossing.leaving);
    points = std::move(rotated);
    return;
  }
}

}  // namespace

std::vector<std::vector<LonLat>> SplitAtFrameAndMeridian(std::vector<LonLat> points) {
  const bool onePoint = points.size() == 1;
  StartRingAtABreak(points);
  std::vector<std::vector<LonLat>> pieces;
  std::vector<LonLat> piece;
  // A lone point left between frame edges would be drawn as a dot on the
  // map's edge: only a line that is one point in the data stays one point.
  auto endPiece = [&] {
    if (piece.size() > 1 || (onePoint && !piece.empty())) pieces.push_back(std::move(piece));
    piece.clear();
  };
  for (const LonLat& point : points) {
    if (!piece.empty() && IsFrameEdge(piece.back(), point)) {
      endPiece();
    } else if (!piece.empty() && CrossesAntimeridian(piece.back(), point)) {
      // The line goes on at the other edge of the map. A point on the
      // meridian itself already is the piece's end or the next one's start.
      const MeridianCrossing crossing = CrossingOf(piece.back(), point);
      if (!SamePoint(piece.back(), crossing.leaving)) piece.push_back(crossing.leaving);
      endPiece();
      if (!SamePoint(crossing.entering, point)) piece.push_back(crossing.entering);
    }
    piece.push_back(point);
  }
  endPiece();
  return pieces;
}

#include "mkworld_lines.h"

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

// Where the short way from a to b meets the meridian: the latitude there.
double LatitudeAtAntimeridian(const LonLat& a, const LonLat& b) {
  double toMeridian = a.lon > 0 ? 180.0 - a.lon : a.lon + 180.0;
  double span = 360.0 - std::fabs(b.lon - a.lon);
  return span > 0 ? a.lat + (b.lat - a.lat) * toMeridian / span : a.lat;
}

void StartRingAtABreak(std::vector<LonLat>& points) {
  const std::size_t count = points.size();
  if (count < 3 || points.front().lon != points.back().lon || points.front().lat != points.back().lat) return;
  for (std::size_t i = 1; i < count; ++i) {
    if (IsFrameEdge(points[i - 1], points[i]) || CrossesAntimeridian(points[i - 1], points[i])) {
      std::vector<LonLat> rotated(points.begin() + std::ptrdiff_t(i), points.end());
      rotated.insert(rotated.end(), points.begin() + 1, points.begin() + std::ptrdiff_t(i));
      points = std::move(rotated);
      return;
    }
  }
}

}  // namespace

std::vector<std::vector<LonLat>> SplitAtFrameAndMeridian(std::vector<LonLat> points) {
  StartRingAtABreak(points);
  std::vector<std::vector<LonLat>> pieces;
  std::vector<LonLat> piece;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (!piece.empty() && IsFrameEdge(piece.back(), points[i])) {
      pieces.push_back(std::move(piece));
      piece.clear();
    } else if (!piece.empty() && CrossesAntimeridian(piece.back(), points[i])) {
      // The line goes on at the other edge of the map.
      const LonLat from = piece.back();  // a copy: the piece grows below
      double latitude = LatitudeAtAntimeridian(from, points[i]);
      piece.push_back(LonLat{from.lon > 0 ? 180.0 : -180.0, latitude});
      pieces.push_back(std::move(piece));
      piece.assign(1, LonLat{from.lon > 0 ? -180.0 : 180.0, latitude});
    }
    piece.push_back(points[i]);
  }
  // A piece of one point left by a frame edge is only the edge's end.
  if (piece.size() > 1 || (piece.size() == 1 && points.size() == 1)) pieces.push_back(std::move(piece));
  return pieces;
}

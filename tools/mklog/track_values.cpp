#include "mklog/track_values.h"

#include <cmath>

namespace {

// The altitude field shows five digits of feet: 30479 m at most; below the
// sea no place on land lies deeper than a few hundred metres.
constexpr double kLowestMetres = -3000.0;
constexpr double kHighestMetres = 30000.0;

bool Within(const std::optional<double>& value, double lowest, double highest) {
  return !value || (std::isfinite(*value) && *value >= lowest && *value <= highest);
}

}  // namespace

bool HasReceiverValues(const TrackPoint& point) {
  return Within(point.knots, 0.0, kFastestKnots) && Within(point.course, 0.0, 360.0) &&
         Within(point.altitude, kLowestMetres, kHighestMetres);
}

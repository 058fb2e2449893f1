#include "geo/distbear.h"

#include <cmath>

namespace {

// The module's angles rest on pi written as 3.1415926535, not on full
// precision: the same constants make the same distances and bearings.
constexpr double kPi = 3.1415926535;
constexpr double kHalfPi = 1.57079632675;
constexpr double kRadiansPerDegree = kPi / 180.0;
constexpr double kDegreesPerRadian = 180.0 / kPi;
constexpr double kEarthRadius = 6371.0;                     // kilometres
constexpr double kAntipodalDistance = 20015.0867954485;     // kPi * kEarthRadius, kilometres
constexpr double kSameBound = 0.9999999999;                 // cosines above this count as 1
// The antipodal bound is a single-precision constant, so its double value is
// -0.9999989867210388: nearly antipodal points (within about 9 km) take it.
constexpr double kAntipodalBound = double(-0.999999f);
constexpr float kPolarLatitude = 89.999f;                   // degrees

// Callers keep |x| <= kSameBound, so the root is never zero.
double ArcCos(double x) { return kHalfPi - std::atan(x / std::sqrt(1.0 - x * x)); }

}  // namespace

void DistBear(const float& lat1, const float& lon1, const float& lat2, const float& lon2,
              double& distance, float& bearing, std::int16_t& status) {
  status = 0;
  double a = double(lat1) * kRadiansPerDegree;
  double b = double(lat2) * kRadiansPerDegree;
  double c = double(lon1) * kRadiansPerDegree;
  double d = double(lon2) * kRadiansPerDegree;
  double x = std::sin(a) * std::sin(b) + std::cos(a) * std::cos(b) * std::cos(d - c);
  if (x > kSameBound) {
    status = 1;
    distance = 0.0;
    bearing = -1.0f;
    return;
  }
  if (x < kAntipodalBound) {
    status = 3;
    distance = kAntipodalDistance;
    bearing = -1.0f;
    return;
  }
  double central = ArcCos(x);  // radians
  distance = central * kEarthRadius;
  // From a pole every direction is south (or north): no bearing is defined.
  if (std::fabs(lat1) > kPolarLatitude) {
    status = 2;
    bearing = -1.0f;
    return;
  }
  double y = (std::sin(b) - std::sin(a) * std::cos(central)) / (std::sin(central) * std::cos(a));
  if (y > kSameBound) {
    bearing = 0.0f;
    return;
  }
  if (y < -kSameBound) {
    bearing = 180.0f;
    return;
  }
  bearing = float(ArcCos(y) * kDegreesPerRadian);
  // The side is the difference of the longitudes (single precision) taken the
  // shorter way round: a place 2 degrees east across the 180 degree meridian
  // lies east, not 358 degrees west. A difference of exactly 180 stays.
  const float side = std::remainder(lon2 - lon1, 360.0f);
  if (side < 0.0f) bearing = 360.0f - bearing;
}

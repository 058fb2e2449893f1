#pragma once
#include <numbers>

namespace pc {

// Angles are given in degrees everywhere a user or a file gives them (the
// turtle's turns, bearings, latitudes); the arcs of the drawing primitives and
// the C++ library's trigonometry take radians.
inline constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

}  // namespace pc

#pragma once
#include <string>
#include <vector>

#include "formats/control_points.h"

// The report mkmap gives on reference points, as georeferencing tools give
// it: a line a point with its pixel (column and row as --point takes them),
// its place, and how far it lies from the fit, in picture pixels and in
// metres on the ground; then the root mean square of each.
std::string ResidualTableText(const std::vector<formats::ControlPoint>& points,
                              const std::vector<formats::Residual>& residuals, formats::ControlPointFit fit);

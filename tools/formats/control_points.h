#pragma once
#include <optional>
#include <string>
#include <vector>

#include "formats/control_point.h"
#include "formats/dataset_chain.h"
#include "formats/georeferenced_picture.h"

namespace formats {

// How the picture is bent through its points: two points give scale and
// offset on each axis (a north-up picture), three to five an affine fit,
// six and more a polynomial of the second order; a thin-plate spline passes
// through every point exactly.
enum class ControlPointFit { kScaleAndOffset, kAffine, kSecondOrder, kThinPlateSpline };

ControlPointFit FitFor(std::size_t count, bool thinPlateSpline);
// "scale and offset", "affine fit", ...: for the user.
std::string FitName(ControlPointFit fit);

// Why the points cannot tie a picture of width by height pixels to the
// earth, naming the point at fault; "" when they can.
std::string FaultOfControlPoints(const std::vector<ControlPoint>& points, int width, int height);

// The edges of a north-up picture tied by two points.
LatLonBounds BoundsThroughTwoPoints(const ControlPoint& a, const ControlPoint& b, int width, int height);

// How far each point lies from where the fit puts it: its given place taken
// back onto the picture (pixels), and its given pixel taken onto the earth
// (metres on the ground).
struct Residual {
  double pixels = 0;
  double metres = 0;
};

// One residual a point, in the points' order; false with GDAL's reason when
// it cannot fit them.
bool ResidualsOf(const std::vector<ControlPoint>& points, ControlPointFit fit, std::vector<Residual>& residuals,
                 std::string& error);

// The chain's picture tied to its points and warped through them to latitude
// and longitude (virtual datasets added to the chain); false with
// LastGdalError's reason when GDAL refuses.
bool WarpThroughControlPoints(DatasetChain& chain, const std::vector<ControlPoint>& points, ControlPointFit fit);

// Ties the chain's picture to its points: a north-up picture's edges from
// two, else the picture warped through them (the warp's edges are then the
// picture's). `change` tells the user what was done; false with the reason.
bool TieToControlPoints(DatasetChain& chain, const std::vector<ControlPoint>& points, bool thinPlateSpline,
                        std::optional<LatLonBounds>& edges, std::string& change, std::string& error);

}  // namespace formats

/*
 * Checks the options against the kind of input and builds the request with which the picture is
 * later opened. Prepare has to run first: it sets the path and the request, and for vector data
 * puts a rendering in place of the user's file. ResidualReport then works from the control points
 * that Prepare left in the request.
 */
#include "mkmap/mkmap_input.h"

#include "formats/control_points.h"
#include "mkmap/mkmap_place_marks.h"
#include "mkmap/mkmap_reference_points.h"
#include "mkmap/mkmap_residual_table.h"
#include "mkmap/mkmap_screen_shape.h"

MkmapInput::Outcome MkmapInput::Prepare(const MkmapOptions& options, std::string& error) {
  picturePath_ = options.input;
  request_ = formats::PictureRequest{};
  request_.bounds = options.bounds;
  request_.maxWidth = options.maxWidth;
  if (!options.keepPixels) request_.screenPixelHeight = kScreenPixelHeight;
  if (options.points.given()) {
    // The points are read before the kind of input is looked at, so an unreadable points file ends
    // as kFailed even where vector data would refuse the points anyway.
    if (!ReadReferencePoints(options.points.sources, request_.controlPoints, error)) return Outcome::kFailed;
    request_.thinPlateSpline = options.points.thinPlateSpline;
  } else if (options.points.thinPlateSpline) {
    error = "--thin-plate-spline bends the picture through its reference points: give them with --point or --points";
    return Outcome::kBadUsage;
  }
  // Pictures are done here. Options meant for vector data are refused, not silently ignored.
  if (!formats::IsVectorData(options.input)) {
    if (options.vector.given()) {
      error = options.input + " is a picture: --pixels-per-degree, --width, --height, --areas, --lines, --marks, "
              "--places, --area-grey and --paper-grey are for vector data";
      return Outcome::kBadUsage;
    }
    return Outcome::kReady;
  }
  if (options.points.given()) {
    error = options.input + " is vector data, which has its places already: reference points are for pictures";
    return Outcome::kBadUsage;
  }
  if (!options.bounds) {
    error = options.input + " is vector data: give the map's edges with --bounds WEST,SOUTH,EAST,NORTH";
    return Outcome::kBadUsage;
  }
  formats::VectorMapRequest vector;
  // Keeping the pixels is told here by a height of 0.0, whereas the picture request above tells it
  // by leaving the value unset.
  if (!VectorRequestOf(options.vector, *options.bounds, options.keepPixels ? 0.0 : kScreenPixelHeight, vector,
                       error)) {
    return Outcome::kBadUsage;
  }
  for (const std::string& file : options.vector.placeFiles) {
    if (!ReadPlaceMarks(file, *options.bounds, vector.places, error)) return Outcome::kFailed;
  }
  if (!vectorMap_.Render(options.input, vector, error)) {
    // The caller prints this error as it comes, so the input's name has to be added here.
    error = options.input + ": " + error;
    return Outcome::kFailed;
  }
  drawn_ = vectorMap_.drawn();
  // The rendering is the map's picture already, shaped for the screen: its
  // pixels are kept as they are, its place read from it.
  picturePath_ = vectorMap_.path();
  // The user's edges and the screen shaping have gone into the rendering, so neither may be asked
  // for a second time. maxWidth stays in the request.
  request_.bounds.reset();
  request_.screenPixelHeight.reset();
  return Outcome::kReady;
}

bool MkmapInput::ResidualReport(std::string& report, std::string& error) const {
  report.clear();
  const std::vector<formats::ControlPoint>& points = request_.controlPoints;
  if (points.empty()) return true;
  // One fit serves both the residuals and the table, so the report describes the numbers it shows.
  formats::ControlPointFit fit = formats::FitFor(points.size(), request_.thinPlateSpline);
  std::vector<formats::Residual> residuals;
  if (!formats::ResidualsOf(points, fit, residuals, error)) return false;
  report = ResidualTableText(points, residuals, fit);
  return true;
}

/*
 * Formats the reference points and their residuals as a table of fixed columns, summing the
 * squares on the way for the closing line. Residuals are matched to points by index, so there must
 * be at least one for each point.
 */
#include "mkmap/mkmap_residual_table.h"

#include <cmath>
#include <cstdio>

std::string ResidualTableText(const std::vector<formats::ControlPoint>& points,
                              const std::vector<formats::Residual>& residuals, formats::ControlPointFit fit) {
  std::string text = "reference points: " + std::to_string(points.size()) + ", " + formats::FitName(fit) + "\n";
  // The columns at their set widths take 80 characters with the line end; snprintf cuts a longer
  // line at the buffer's size.
  char line[160];
  std::snprintf(line, sizeof line, "%5s %10s %10s %12s %12s %12s %12s\n", "point", "pixel X", "pixel Y", "longitude",
                "latitude", "residual px", "residual m");
  text += line;
  double pixels = 0, metres = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const formats::ControlPoint& p = points[i];
    // Takes back the half pixel added on reading, so a point typed at column 120, held as 120.5,
    // is shown as 120.00.
    std::snprintf(line, sizeof line, "%5zu %10.2f %10.2f %12.7f %12.7f %12.3f %12.2f\n", i + 1, p.pixel - 0.5,
                  p.line - 0.5, p.lon, p.lat, residuals[i].pixels, residuals[i].metres);
    text += line;
    pixels += residuals[i].pixels * residuals[i].pixels;
    metres += residuals[i].metres * residuals[i].metres;
  }
  // Residuals of 3 and 4 pixels give the root of 25 / 2, 3.536.
  std::snprintf(line, sizeof line, "%5s %10s %10s %12s %12s %12.3f %12.2f\n", "RMS", "", "", "", "",
                std::sqrt(pixels / double(points.size())), std::sqrt(metres / double(points.size())));
  text += line;
  return text;
}

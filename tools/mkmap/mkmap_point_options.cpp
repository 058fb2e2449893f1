/*
 * Collects the reference point options as text in the order given, which ReadReferencePoints later
 * turns into points.
 */
#include "mkmap/mkmap_point_options.h"

#include "mkmap/mkmap_reference_points.h"

bool TakePointOption(tool_arguments::ArgumentReader& arguments, MkmapPointOptions& options) {
  if (arguments.Is("--point")) {
    if (const auto text = arguments.Value()) {
      formats::ControlPoint point;
      std::string error;
      // Parsed just to refuse a bad point at once: the text is what is kept, and the parsed point
      // is dropped.
      if (ParseTypedPoint(*text, point, error)) {
        options.sources.push_back({*text, false});
      } else {
        arguments.Fail("--point " + *text + ": " + error);
      }
    }
  } else if (arguments.Is("--points")) {
    if (const auto text = arguments.Value()) options.sources.push_back({*text, true});
  } else if (arguments.Is("--thin-plate-spline")) {
    if (arguments.NoValue()) options.thinPlateSpline = true;
  } else {
    return false;
  }
  return true;
}

/*
 * Takes the options for vector data and later works out from them the size of the map to render.
 * TakeVectorOption checks each value by itself and fails the reader on a bad one. VectorRequestOf
 * needs the bounds as well, so conflicts between options, a missing scale and a map too large come
 * to light there.
 */
#include "mkmap/mkmap_vector_options.h"

#include <cmath>

#include "maps/picture_format.h"
#include "mkmap/mkmap_numbers.h"

namespace {

constexpr int kWidestPicture = kWidestMapBytes * 8;  // pixels
constexpr int kTallestPicture = 32767;               // pixel rows
constexpr double kDegree = 3.14159265358979323846 / 180.0;  // radians

// Appends, so that a repeated option adds a layer to those before it.
void TakeLayer(tool_arguments::ArgumentReader& arguments, std::vector<formats::LayerChoice>& choices) {
  const auto text = arguments.Value();
  if (!text) return;
  formats::LayerChoice choice = formats::ParseLayerChoice(*text);
  if (choice.layer.empty()) {
    arguments.Fail(arguments.Current() + " takes a layer's name, and optionally WHERE and a condition: "
                   "\"roads WHERE highway = 'primary'\"");
    return;
  }
  choices.push_back(choice);
}

// The wording in `what` goes into the message, as in "--height takes a number of pixel rows from 1
// to 32767". A refused number leaves `value` as it was.
void TakeWhole(tool_arguments::ArgumentReader& arguments, const char* what, int lowest, int highest, int& value) {
  const auto text = arguments.Value();
  if (!text) return;
  std::optional<long> number = tool_arguments::WholeNumber(*text, lowest, highest);
  if (!number) {
    arguments.Fail(arguments.Current() + " takes " + what + " from " + std::to_string(lowest) + " to " +
                   std::to_string(highest));
    return;
  }
  value = int(*number);
}

}  // namespace

bool TakeVectorOption(tool_arguments::ArgumentReader& arguments, MkmapVectorOptions& options) {
  int grey = 0;
  if (arguments.Is("--pixels-per-degree")) {
    if (const auto text = arguments.Value()) {
      // Zero is refused because it stands for "not given" in the options.
      if (!ParseDecimalNumber(*text, options.pixelsPerDegree) || !(options.pixelsPerDegree > 0)) {
        arguments.Fail("--pixels-per-degree takes a number of pixels above 0");
      }
    }
  } else if (arguments.Is("--width")) {
    TakeWhole(arguments, "a number of pixels", 1, kWidestPicture, options.width);
  } else if (arguments.Is("--height")) {
    TakeWhole(arguments, "a number of pixel rows", 1, kTallestPicture, options.height);
  } else if (arguments.Is("--areas")) {
    TakeLayer(arguments, options.layers.areas);
  } else if (arguments.Is("--lines")) {
    TakeLayer(arguments, options.layers.lines);
  } else if (arguments.Is("--marks")) {
    TakeLayer(arguments, options.layers.marks);
  } else if (arguments.Is("--places")) {
    if (const auto text = arguments.Value()) options.placeFiles.push_back(*text);
  } else if (arguments.Is("--area-grey")) {
    TakeWhole(arguments, "a lightness", 0, 255, grey);
    // Held as an optional, since 0 is a grey of its own, black, and could not also mean "not
    // given".
    options.areaGrey = grey;
  } else if (arguments.Is("--paper-grey")) {
    TakeWhole(arguments, "a lightness", 0, 255, grey);
    options.paperGrey = grey;
  } else {
    return false;
  }
  return true;
}

// Settles the width first, then derives the rows from it, and fills the request after the last
// check has passed.
bool VectorRequestOf(const MkmapVectorOptions& options, const formats::LatLonBounds& bounds, double screenPixelHeight,
                     formats::VectorMapRequest& request, std::string& error) {
  double across = bounds.east - bounds.west;  // degrees
  double down = bounds.north - bounds.south;  // degrees
  double width = options.width;
  if (options.pixelsPerDegree > 0) {
    if (options.width > 0) {
      error = "give the scale as --pixels-per-degree or as --width, not both";
      return false;
    }
    // Rounded to whole columns: 10 pixels a degree across 20.04 degrees is 200.4, so 200.
    width = std::nearbyint(options.pixelsPerDegree * across);
  }
  // The width is 0 here when neither option was given, or when the scale is so small that it
  // rounds to no column at all.
  if (!(width >= 1)) {
    error = "vector data needs a scale: --pixels-per-degree N or --width PIXELS";
    return false;
  }
  // Tested while still a double, before the conversion to int below.
  if (width > kWidestPicture) {
    error = "the map would be " + std::to_string(long(width)) + " pixels wide, more than the " +
            std::to_string(kWidestPicture) + " a map may take";
    return false;
  }
  // Taken from the rounded width rather than from the scale typed, so that the columns span the
  // bounds exactly.
  double degreesPerColumn = across / width;
  double degreesPerRow = degreesPerColumn;
  if (screenPixelHeight > 0) {
    // A map 20 degrees wide from 50 to 70 north in 200 columns has 0.1 degrees a column. The
    // cosine of 60 degrees is 0.5, so with a pixel height of 2.4 a row covers 0.1 * 2.4 * 0.5 =
    // 0.12 degrees, and 20 degrees take 167 rows.
    degreesPerRow *= screenPixelHeight * std::cos((bounds.north + bounds.south) / 2 * kDegree);
  }
  // A height given by the user wins over the shape. A derived one is at least a single row,
  // however flat the map.
  double height = options.height > 0 ? options.height : std::max(1.0, std::nearbyint(down / degreesPerRow));
  if (height > kTallestPicture) {
    error = "the map would be " + std::to_string(long(height)) + " rows tall, more than the " +
            std::to_string(kTallestPicture) + " a map may take";
    return false;
  }
  request.bounds = bounds;
  request.width = int(width);
  request.height = int(height);
  request.layers = options.layers;
  // A grey not given leaves the request's own value in place.
  if (options.areaGrey) request.areaGrey = *options.areaGrey;
  if (options.paperGrey) request.paperGrey = *options.paperGrey;
  return true;
}

#pragma once
#include <optional>
#include <string>
#include <vector>

#include "formats/vector_map.h"
#include "tool_arguments.h"

// How mkmap renders vector data: the map's scale, what it draws, and in
// which greys.
struct MkmapVectorOptions {
  double pixelsPerDegree = 0;  // of longitude; 0: not given
  int width = 0;               // pixels; 0: not given
  int height = 0;              // pixel rows; 0: follows from the width
  formats::MapLayers layers;
  // Place databases (CITIES.DAT, AIRPORTS.DAT) whose places are marked.
  std::vector<std::string> placeFiles;
  std::optional<int> areaGrey;   // 0 black to 255 white
  std::optional<int> paperGrey;
  bool given() const {
    return pixelsPerDegree > 0 || width > 0 || height > 0 || !layers.empty() || !placeFiles.empty() || areaGrey ||
           paperGrey;
  }
};

// Takes the current argument when it is one of the vector options (a value
// that is no good fails the reader); false for any other.
bool TakeVectorOption(tool_arguments::ArgumentReader& arguments, MkmapVectorOptions& options);

// The rendering of a map of `bounds` that these options ask for: its size
// from the scale, its rows shaped for the screen's tall pixels (a degree of
// latitude as long as one of longitude times the cosine of the middle
// latitude, over `screenPixelHeight`) unless the height is given or
// `screenPixelHeight` is 0 (the pixels kept square in degrees). False with
// what is missing or too large.
bool VectorRequestOf(const MkmapVectorOptions& options, const formats::LatLonBounds& bounds, double screenPixelHeight,
                     formats::VectorMapRequest& request, std::string& error);

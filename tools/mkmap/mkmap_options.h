#pragma once
#include <optional>
#include <string>

#include "formats/georeferenced_picture.h"
#include "mkmap/mkmap_point_options.h"
#include "mkmap/mkmap_vector_options.h"

// The command line of mkmap: IN OUT.CGA and its options in any order.
struct MkmapOptions {
  std::string input;
  std::string output;
  std::optional<formats::LatLonBounds> bounds;
  bool invert = false;
  // The picture's pixels as they are, instead of rows resampled for the
  // screen's tall pixels.
  bool keepPixels = false;
  int maxWidth = 16384;  // pixels
  std::string title;
  // Places the user knows on the picture.
  MkmapPointOptions points;
  // How vector data is rendered.
  MkmapVectorOptions vector;
};

// argv[0] is the subcommand's name. False with one line telling what is wrong.
bool ParseMkmapOptions(int argc, char** argv, MkmapOptions& options, std::string& error);

#pragma once
#include <string>
#include <vector>

#include "tool_arguments.h"

// Where mkmap's reference points come from, in the order given: one typed
// as --point X,Y,LON,LAT, or a file of them named by --points FILE.
struct ReferencePointSource {
  std::string text;  // the point, or the file's name
  bool file = false;
};

struct MkmapPointOptions {
  std::vector<ReferencePointSource> sources;
  bool thinPlateSpline = false;
  bool given() const { return !sources.empty(); }
};

// Takes the current argument when it is one of the reference point options
// (a value that is no good fails the reader); false for any other.
bool TakePointOption(tool_arguments::ArgumentReader& arguments, MkmapPointOptions& options);

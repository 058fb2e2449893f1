#pragma once
#include <string>

namespace formats {

// Makes GDAL ready for every reader of this folder, rasters and vectors
// alike, once a process however many times it is called: every driver
// registered, GDAL's own messages kept off the terminal (each command tells
// the user the reason in its own words, from the call's result and
// LastGdalError), and a block cache sized for pictures read once from top
// to bottom.
void SetUpGdal();

// GDAL's message for the call that failed last, or `otherwise` when it left
// none.
std::string LastGdalError(const std::string& otherwise);

}  // namespace formats

#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "maps/picture_format.h"

// Paints the window of the picture that begins at map byte mapColumn (1-based)
// and map row mapLineOffset (0-based) into the upper 175 pixel rows of the
// graphics screen, straight into the card's two interlaced banks; with invert
// non-zero lit and dark are exchanged. mapLineIndex[k] is the 1-based byte
// position of picture line k in the file. Reads through file channel 1.
//
// The file comes from a directory listing or the user, so nothing it holds
// may derail the load; what the format leaves open is settled so:
//   - a run that reaches past the last nibble of its line (2W) is cut there;
//   - map bytes the picture does not have (W below 80, or a window beyond its
//     right edge) show dark, inverted or not;
//   - codes below 16 count as no run, like 16 to 31;
//   - W is taken up to kWidestPictureBytes; a W below 1 is no picture and nothing is shown;
//   - a file that ends early, or a broken header, ends the load; rows not
//     reached keep what they showed;
//   - an index entry that is missing or points before the file reads nothing.
void LoadMapWindow(const std::string& fileName, const std::vector<std::int32_t>& mapLineIndex,
                   int mapColumn, int mapLineOffset, int invert);

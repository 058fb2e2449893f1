#pragma once
#include <cstdint>
#include <string>

// The built-in pointer bitmaps: ten shapes the user chooses from (0 to 9), the
// city symbol (10) and the airport symbol (11). A bitmap is 15 rows of 15 cells
// written row after row into one text of 225 characters: "0" is a pixel drawn
// in the pointer's colour, "1" a transparent pixel, and "9" ends its row (the
// rest of that row is transparent).

inline constexpr int kPointerSide = 15;  // cells (pixels) across and down
inline constexpr int kFirstPointerShape = 0;
inline constexpr int kLastPointerShape = 11;
inline constexpr int kCitySymbolShape = 10;
inline constexpr int kAirportSymbolShape = 11;

// Sets bitmap to the 225 cells of the shape and the hot spot (the cell, 1 to 15
// from the top left, that lies on the position) to the shape's own. Any other
// shape number leaves the bitmap empty, so nothing is drawn, and the hot spot
// as it was.
void BuildPointerShape(std::int16_t& hotSpotColumn, std::int16_t& hotSpotRow, std::string& bitmap,
                       int shapeNumber);

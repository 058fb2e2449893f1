#pragma once
#include <cstdint>
#include <vector>

#include "pc/devices/cga.h"

namespace pc {

// The basic graphics statements of the 640x200 two-colour screen: lines,
// circles and copies of a screen block. Coordinates are screen pixels (x 0 to
// 639 across, y 0 to 199 down); anything that falls off the screen is clipped,
// so callers may draw shapes that only partly show. Colour 0 is dark, 1 lit.

// A straight line from (x1, y1) to (x2, y2), both end pixels included.
void DrawLine(Cga& cga, int x1, int y1, int x2, int y2, int colour);

// The outline of a circle of radius pixels across and aspect * radius pixels
// down about (cx, cy). The default aspect makes it look round on a 4:3 monitor,
// where a pixel is 12/5 times as tall as it is wide. The outline has no gaps
// (each pixel touches the next, sideways or at a corner). Radius 0 plots the
// centre; a negative radius draws nothing.
void DrawCircle(Cga& cga, int cx, int cy, int radius, int colour, double aspect = kPixelAspect);

// Blocks copied off the screen and back, to let a sprite move over a picture
// without damaging it. The buffer begins with the block's width and height in
// pixels (two little-endian 16-bit words), followed by its rows from the top,
// each packed into (width + 7) / 8 bytes with the leftmost pixel in the top bit.
inline constexpr int kBlockHeaderBytes = 4;
// Blocks with a side longer than this are refused: no screen block is that big,
// and a wild corner must not make a buffer of gigabytes.
inline constexpr int kMaxBlockSide = 2048;  // pixels

// Copies the block between the corners (x1, y1) and (x2, y2), both included,
// in any order, into buffer (replacing its contents). Pixels off the screen are
// stored dark. A block with a side above kMaxBlockSide is stored as 0 by 0.
void GetBlock(Cga& cga, int x1, int y1, int x2, int y2, std::vector<std::uint8_t>& buffer);

// Puts a block stored by GetBlock back with its top left corner at (x, y),
// replacing the pixels there; the parts off the screen are left out. A buffer
// too short for the size its header gives is ignored.
void PutBlock(Cga& cga, int x, int y, const std::vector<std::uint8_t>& buffer);

}  // namespace pc

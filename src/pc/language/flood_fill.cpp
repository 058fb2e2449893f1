#include "pc/language/flood_fill.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace pc {

void FloodFill(Cga& cga, const ClipRect& clip, long long x, long long y, int paint, int border) {
  if (clip.Empty() || !clip.Contains(x, y)) return;
  paint &= 1;
  border &= 1;
  if (cga.PixelAt(int(x), int(y)) == border) return;
  int width = clip.right - clip.left + 1;
  int height = clip.bottom - clip.top + 1;
  // With two colours a painted pixel may have the colour it had, so reached
  // pixels are remembered apart rather than recognised by their colour.
  std::vector<bool> reached(std::size_t(width) * std::size_t(height), false);
  auto index = [&](int px, int py) { return std::size_t(py - clip.top) * std::size_t(width) + std::size_t(px - clip.left); };
  auto open = [&](int px, int py) { return !reached[index(px, py)] && cga.PixelAt(px, py) != border; };
  // Scanline fill: each run is painted whole, and the rows above and below are
  // searched for runs still open.
  std::vector<std::pair<int, int>> pending{{int(x), int(y)}};
  while (!pending.empty()) {
    auto [sx, sy] = pending.back();
    pending.pop_back();
    if (!open(sx, sy)) continue;
    int runLeft = sx;
    while (runLeft > clip.left && open(runLeft - 1, sy)) --runLeft;
    int runRight = sx;
    while (runRight < clip.right && open(runRight + 1, sy)) ++runRight;
    for (int px = runLeft; px <= runRight; ++px) {
      reached[index(px, sy)] = true;
      cga.PlotPixel(px, sy, paint);
    }
    for (int ny : {sy - 1, sy + 1}) {
      if (ny < clip.top || ny > clip.bottom) continue;
      bool inRun = false;
      for (int px = runLeft; px <= runRight; ++px) {
        bool isOpen = open(px, ny);
        if (isOpen && !inRun) pending.push_back({px, ny});
        inRun = isOpen;
      }
    }
  }
  cga.MarkChanged();
}

}  // namespace pc

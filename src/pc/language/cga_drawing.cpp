#include "pc/language/cga_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "pc/language/ellipse_arc.h"

namespace pc {

namespace {

using Wide = __int128;  // products of two 33-bit spans must not overflow

// Steps k (0..span) of a walk from start in direction step that stay within
// 0..limit-1, as an inclusive range; empty (first > last) when none do.
void StepsOnScreen(long long start, int step, long long span, int limit, long long& first,
                   long long& last) {
  if (step >= 0) {
    first = std::max(0LL, -start);
    last = std::min(span, limit - 1 - start);
  } else {
    first = std::max(0LL, start - (limit - 1));
    last = std::min(span, start);
  }
}

int Sign(long long value) { return value < 0 ? -1 : 1; }

}  // namespace

void DrawLine(Cga& cga, int x1, int y1, int x2, int y2, int colour) {
  long long dx = static_cast<long long>(x2) - x1;
  long long dy = static_cast<long long>(y2) - y1;
  long long adx = std::llabs(dx);
  long long ady = std::llabs(dy);
  int sx = Sign(dx);
  int sy = Sign(dy);
  // The pixel at step k along the major axis has the minor coordinate of the
  // ideal line rounded to the nearest pixel (halves away from the start), which
  // is what the incremental walk yields. Computing it directly lets the walk
  // begin where the line enters the screen, so a line with far-off ends costs
  // no more than one across the screen.
  bool xMajor = adx >= ady;
  long long major1 = xMajor ? x1 : y1;
  long long minor1 = xMajor ? y1 : x1;
  long long majorSpan = xMajor ? adx : ady;
  long long minorSpan = xMajor ? ady : adx;
  int majorStep = xMajor ? sx : sy;
  int minorStep = xMajor ? sy : sx;
  int majorLimit = xMajor ? kScreenWidth : kScreenHeight;
  long long first = 0;
  long long last = 0;
  StepsOnScreen(major1, majorStep, majorSpan, majorLimit, first, last);
  if (first > last) {
    cga.MarkChanged();
    return;
  }
  // The minor offset at step k is (2 k minorSpan + majorSpan) / (2 majorSpan),
  // rounded down: found once for the first step, then carried on as quotient
  // and remainder (each step adds 2 minorSpan, at most one divisor).
  long long minorOffset = 0;
  long long remainder = 0;
  const long long divisor = 2 * majorSpan;
  const long long increment = 2 * minorSpan;
  if (majorSpan > 0) {
    Wide numerator = Wide(2) * first * minorSpan + majorSpan;
    minorOffset = static_cast<long long>(numerator / divisor);
    remainder = static_cast<long long>(numerator % divisor);
  }
  const int minorLimit = xMajor ? kScreenHeight : kScreenWidth;
  for (long long k = first; k <= last; ++k) {
    long long major = major1 + majorStep * k;
    long long minor = minor1 + minorStep * minorOffset;
    if (minor >= 0 && minor < minorLimit) {
      if (xMajor) {
        cga.PlotPixel(int(major), int(minor), colour);
      } else {
        cga.PlotPixel(int(minor), int(major), colour);
      }
    }
    remainder += increment;
    if (remainder >= divisor) {
      remainder -= divisor;
      ++minorOffset;
    }
  }
  cga.MarkChanged();
}

void DrawCircle(Cga& cga, int cx, int cy, int radius, int colour, double aspect) {
  if (radius < 0) return;
  if (!std::isfinite(aspect)) aspect = 0.0;
  // pixels down; held to a size whose rounding stays well inside long long
  double ry = std::min(std::fabs(aspect) * radius, 1e9);
  DrawEllipseArc(cga, ClipRect{}, cx, cy, double(radius), ry, ArcSpan{}, colour);
}

void GetBlock(Cga& cga, int x1, int y1, int x2, int y2, std::vector<std::uint8_t>& buffer) {
  long long left = std::min(x1, x2);
  long long top = std::min(y1, y2);
  long long width = std::llabs(static_cast<long long>(x2) - x1) + 1;
  long long height = std::llabs(static_cast<long long>(y2) - y1) + 1;
  if (width > kMaxBlockSide || height > kMaxBlockSide) width = height = 0;
  long long rowBytes = (width + 7) / 8;
  buffer.assign(std::size_t(kBlockHeaderBytes + rowBytes * height), 0);
  buffer[0] = std::uint8_t(width);
  buffer[1] = std::uint8_t(width >> 8);
  buffer[2] = std::uint8_t(height);
  buffer[3] = std::uint8_t(height >> 8);
  for (long long row = 0; row < height; ++row) {
    long long y = top + row;
    if (y < 0 || y >= kScreenHeight) continue;
    std::uint8_t* packed = &buffer[std::size_t(kBlockHeaderBytes + row * rowBytes)];
    for (long long column = 0; column < width; ++column) {
      long long x = left + column;
      if (x < 0 || x >= kScreenWidth) continue;
      if (cga.PixelAt(int(x), int(y))) packed[column / 8] |= std::uint8_t(0x80 >> (column % 8));
    }
  }
}

void PutBlock(Cga& cga, int x, int y, const std::vector<std::uint8_t>& buffer) {
  if (buffer.size() < std::size_t(kBlockHeaderBytes)) return;
  long long width = buffer[0] | (buffer[1] << 8);
  long long height = buffer[2] | (buffer[3] << 8);
  long long rowBytes = (width + 7) / 8;
  if (buffer.size() < std::size_t(kBlockHeaderBytes + rowBytes * height)) return;
  long long columnFirst = std::max(0LL, -static_cast<long long>(x));
  long long columnLast = std::min(width - 1, kScreenWidth - 1 - static_cast<long long>(x));
  long long rowFirst = std::max(0LL, -static_cast<long long>(y));
  long long rowLast = std::min(height - 1, kScreenHeight - 1 - static_cast<long long>(y));
  for (long long row = rowFirst; row <= rowLast; ++row) {
    const std::uint8_t* packed = &buffer[std::size_t(kBlockHeaderBytes + row * rowBytes)];
    for (long long column = columnFirst; column <= columnLast; ++column) {
      int colour = (packed[column / 8] >> (7 - column % 8)) & 1;
      cga.PlotPixel(int(x + column), int(y + row), colour);
    }
  }
  cga.MarkChanged();
}

}  // namespace pc

#pragma once
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>

namespace pc {

// Number texts as the program's language writes and reads them.

// A single-precision value as text: a blank for zero and positive values or "-",
// at most 7 significant digits, no "0" before the point (" .5"), no trailing
// zeros or point. Magnitudes below 0.01 and from 1E7 on take an exponent:
// " 6.56168E-03", " 1.234568E+07". Infinities are written as the largest finite
// value (so a mask shows them as overflow); NaN is written as " 0".
std::string NumberText(float value);
// The same for double precision: 16 significant digits, "D" before the exponent,
// exponent form from 1D16 on.
std::string NumberText(double value);
// A whole number: " 42", "-7".
std::string NumberText(long value);
inline std::string NumberText(int value) { return NumberText(static_cast<long>(value)); }

// The numeric value at the start of a text: blanks (not tabs) skipped, an optional
// sign, digits with an optional ".", an optional exponent (E, e, D or d, optional
// sign, digits). Reading stops at the first character that cannot continue the
// number; a text without a number gives 0. Values beyond the double range give
// an infinity of their sign, values below it 0.
double NumericValue(const std::string& text);
double NumericValue(const char* text, std::size_t length);

// The nearest 16-bit integer, halves to the even neighbour (2.5 gives 2, 3.5
// gives 4). Values beyond -32768..32767 saturate at the nearer end; NaN gives 0.
// Inline, like ToSingle: the parser calls both several times for every fix.
inline int RoundToInt16(double value) {
  if (std::isnan(value)) return 0;
  if (value <= -32768.0) return -32768;
  if (value >= 32767.0) return 32767;
  // The default rounding mode takes halves to the even neighbour. Below 2^52
  // a double's last bit is worth at most 1/2, so adding 2^52 to the magnitude
  // and taking it away again rounds it that way, without a library call.
  const double magnitude = std::fabs(value);
  const int rounded = static_cast<int>((magnitude + 0x1p52) - 0x1p52);
  return value < 0 ? -rounded : rounded;
}

// value in single precision, nearest representable; beyond the float range an
// infinity of its sign (the plain conversion would be undefined there).
inline float ToSingle(double value) {
  constexpr double kLargest = std::numeric_limits<float>::max();
  if (value > kLargest || value < -kLargest) {
    // Values that still round to the largest float are not infinite.
    const double limit = kLargest * (1.0 + 0x1p-25);
    if (value >= limit) return std::numeric_limits<float>::infinity();
    if (value <= -limit) return -std::numeric_limits<float>::infinity();
    return value > 0 ? std::numeric_limits<float>::max() : -std::numeric_limits<float>::max();
  }
  return static_cast<float>(value);
}

}  // namespace pc

#include "pc/language/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

namespace pc {
namespace {

// Writes |value| (finite, non-zero) with `digits` significant digits the way
// the language's number-to-text conversion does. The exponent form is chosen
// after rounding, so 9999999.7 in single precision becomes 1E+07.
std::string RealText(double value, int digits, char exponentLetter) {
  if (std::isnan(value)) return " 0";
  if (std::isinf(value)) {
    const double largest = exponentLetter == 'E' ? std::numeric_limits<float>::max()
                                                 : std::numeric_limits<double>::max();
    value = value < 0 ? -largest : largest;
  }
  if (value == 0) return " 0";

  char scientific[64];
  const auto written = std::to_chars(scientific, scientific + sizeof scientific, std::fabs(value),
                                     std::chars_format::scientific, digits - 1);
  // written.ptr - scientific is at most about 24 characters: d.ddddddddddddddde+308.
  char mantissa[24];
  int mantissaCount = 0;
  const char* p = scientific;
  for (; p < written.ptr && *p != 'e'; ++p) {
    if (*p != '.') mantissa[mantissaCount++] = *p;
  }
  int exponent = 0;
  std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), written.ptr, exponent);
  int significant = mantissaCount;
  while (significant > 1 && mantissa[significant - 1] == '0') --significant;

  std::string text;
  text.reserve(static_cast<std::size_t>(digits) + 8);
  text.push_back(value < 0 ? '-' : ' ');
  if (exponent >= digits || exponent < -2) {
    text.push_back(mantissa[0]);
    if (significant > 1) {
      text.push_back('.');
      text.append(mantissa + 1, static_cast<std::size_t>(significant - 1));
    }
    text.push_back(exponentLetter);
    text.push_back(exponent < 0 ? '-' : '+');
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude < 10) text.push_back('0');
    char exponentDigits[8];
    const auto end = std::to_chars(exponentDigits, exponentDigits + sizeof exponentDigits, magnitude);
    text.append(exponentDigits, end.ptr);
  } else if (exponent < 0) {
    text.push_back('.');
    text.append(static_cast<std::size_t>(-exponent - 1), '0');
    text.append(mantissa, static_cast<std::size_t>(significant));
  } else {
    const int integerDigits = exponent + 1;  // never more than `digits`
    text.append(mantissa, static_cast<std::size_t>(integerDigits));
    if (significant > integerDigits) {
      text.push_back('.');
      text.append(mantissa + integerDigits, static_cast<std::size_t>(significant - integerDigits));
    }
  }
  return text;
}

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string NumberText(float value) { return RealText(static_cast<double>(value), 7, 'E'); }

std::string NumberText(double value) { return RealText(value, 16, 'D'); }

std::string NumberText(long value) {
  char digits[24];
  digits[0] = ' ';
  const auto end = std::to_chars(value < 0 ? digits : digits + 1, digits + sizeof digits, value);
  return std::string(digits, end.ptr);
}

double NumericValue(const char* text, std::size_t length) {
  std::size_t i = 0;
  // Only blanks lead in: a tab before the digits means the text holds no number.
  while (i < length && text[i] == ' ') ++i;
  bool negative = false;
  if (i < length && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  // The usual case of a receiver's field first: at most 19 digits with an
  // optional point and no exponent. The digits as an integer below 2^53 and a
  // power of ten up to 10^22 are both exact doubles, so one division gives the
  // correctly rounded value, the same as the full conversion below, in a
  // fraction of its time.
  {
    std::uint64_t digitsValue = 0;
    const char* p = text + i;
    const char* const end = text + length;
    const char* const integerStart = p;
    for (; p < end && IsDigit(*p); ++p) digitsValue = digitsValue * 10 + static_cast<unsigned>(*p - '0');
    std::size_t digitCount = static_cast<std::size_t>(p - integerStart);
    std::size_t fractionDigits = 0;
    if (p < end && *p == '.') {
      const char* const fractionStart = ++p;
      for (; p < end && IsDigit(*p); ++p) digitsValue = digitsValue * 10 + static_cast<unsigned>(*p - '0');
      fractionDigits = static_cast<std::size_t>(p - fractionStart);
      digitCount += fractionDigits;
    }
    const bool exponentFollows = p < end && (*p == 'E' || *p == 'e' || *p == 'D' || *p == 'd');
    if (digitCount == 0) return 0.0;
    if (!exponentFollows && digitCount <= 19 && digitsValue <= (std::uint64_t{1} << 53) && fractionDigits <= 22) {
      static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
      const double magnitude = static_cast<double>(digitsValue) / kPowersOfTen[fractionDigits];
      return negative ? -magnitude : magnitude;
    }
  }

  const std::size_t start = i;
  std::size_t integerDigits = 0;
  std::size_t leadingZeros = 0;   // zeros before the first other digit
  bool seenNonZero = false;
  std::size_t mantissaDigits = 0;
  bool inFraction = false;
  for (; i < length; ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      ++mantissaDigits;
      if (!inFraction) ++integerDigits;
      if (c != '0') {
        seenNonZero = true;
      } else if (!seenNonZero) {
        ++leadingZeros;
      }
    } else if (c == '.' && !inFraction) {
      inFraction = true;
    } else {
      break;
    }
  }
  if (mantissaDigits == 0) return 0.0;
  if (!seenNonZero) return negative ? -0.0 : 0.0;
  std::size_t end = i;
  bool exponentIsD = false;
  long exponentValue = 0;  // only to tell overflow from underflow
  if (i < length && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    std::size_t j = i + 1;
    bool negativeExponent = false;
    if (j < length && (text[j] == '-' || text[j] == '+')) {
      negativeExponent = text[j] == '-';
      ++j;
    }
    const std::size_t exponentStart = j;
    while (j < length && IsDigit(text[j])) {
      if (exponentValue < 100000) exponentValue = exponentValue * 10 + (text[j] - '0');
      ++j;
    }
    // A letter without digits behind it cannot continue the number.
    if (j > exponentStart) {
      exponentIsD = text[i] == 'D' || text[i] == 'd';
      if (negativeExponent) exponentValue = -exponentValue;
      end = j;
    } else {
      exponentValue = 0;
    }
  }

  double magnitude = 0.0;
  std::from_chars_result parsed{};
  if (!exponentIsD) {
    parsed = std::from_chars(text + start, text + end, magnitude, std::chars_format::general);
  } else {
    std::string copy(text + start, end - start);
    for (char& c : copy) {
      if (c == 'D' || c == 'd') c = 'e';
    }
    parsed = std::from_chars(copy.data(), copy.data() + copy.size(), magnitude,
                             std::chars_format::general);
  }
  if (parsed.ec == std::errc::result_out_of_range) {
    // The decimal exponent of the leading digit decides between too big and too small.
    const long leadingExponent =
        exponentValue + (integerDigits > leadingZeros
                             ? static_cast<long>(integerDigits - leadingZeros)
                             : -static_cast<long>(leadingZeros - integerDigits));
    magnitude = leadingExponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return negative ? -magnitude : magnitude;
}

double NumericValue(const std::string& text) { return NumericValue(text.data(), text.size()); }

}  // namespace pc

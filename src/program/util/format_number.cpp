#include <climits>

#include "util/format_number.h"

namespace {

// What a numeric mask asks for.
struct MaskLayout {
  bool plusSign = false;   // "+" first: zero and positive numbers show "+"
  bool dollar = false;     // "$" directly left of the number
  bool starFill = false;   // leftover positions become "*" instead of blanks
  bool hasPoint = false;
  int integerPositions = 0;
  int decimalPositions = 0;
  int commaCount = 0;
};

bool ReadMask(const std::string& mask, MaskLayout& layout) {
  const std::size_t n = mask.size();
  std::size_t i = 0;
  if (i < n && mask[i] == '+') {
    layout.plusSign = true;
    ++i;
  }
  if (i < n && mask[i] == '$') {
    if (i + 1 >= n || mask[i + 1] != '$') return false;
    layout.dollar = true;
    i += 2;
  } else if (i < n && mask[i] == '*') {
    if (i + 1 >= n || mask[i + 1] != '*') return false;
    layout.starFill = true;
    i += 2;
    if (i < n && mask[i] == '$') {
      layout.dollar = true;
      ++i;
    }
  }
  for (; i < n; ++i) {
    const char c = mask[i];
    if (c == '.') {
      if (layout.hasPoint) return false;
      layout.hasPoint = true;
    } else if (c == '#' || c == ',') {
      if (c == ',') ++layout.commaCount;
      if (layout.hasPoint) {
        ++layout.decimalPositions;
      } else {
        ++layout.integerPositions;
      }
    } else {
      return false;
    }
  }
  return true;
}

// A number text read in place: its mantissa digits, numbered from 0 across the
// point, and where the point lies after the exponent has been applied. Digits
// outside the written ones are zeros, which is all that scaling by a power of
// ten needs.
class DecimalDigits {
 public:
  explicit DecimalDigits(const std::string& text) : text_(text) {
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && text[i] == ' ') ++i;
    if (i < n && (text[i] == '-' || text[i] == '+')) {
      negative_ = text[i] == '-';
      ++i;
    }
    integerStart_ = i;
    while (i < n && IsDigit(text[i])) ++i;
    integerCount_ = static_cast<int>(i - integerStart_);
    fractionStart_ = i;
    if (i < n && text[i] == '.') {
      ++i;
      fractionStart_ = i;
      while (i < n && IsDigit(text[i])) ++i;
    }
    fractionCount_ = static_cast<int>(i - fractionStart_);
    pointPosition_ = integerCount_;
    if (i < n && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
      ++i;
      bool negativeExponent = false;
      if (i < n && (text[i] == '-' || text[i] == '+')) {
        negativeExponent = text[i] == '-';
        ++i;
      }
      // Far beyond any mask width; the bound only keeps the arithmetic in range.
      constexpr int kExponentBound = 1000000;
      int exponent = 0;
      while (i < n && IsDigit(text[i])) {
        if (exponent < kExponentBound) exponent = exponent * 10 + (text[i] - '0');
        ++i;
      }
      pointPosition_ += negativeExponent ? -exponent : exponent;
    }
    firstNonZero_ = INT_MAX;
    for (int k = 0; k < integerCount_ + fractionCount_; ++k) {
      if (At(k) != 0) {
        firstNonZero_ = k;
        break;
      }
    }
  }

  bool negative() const { return negative_; }
  int pointPosition() const { return pointPosition_; }
  int firstNonZero() const { return firstNonZero_; }

  // Value 0 to 9 of digit k (0 is the first written digit).
  int At(long k) const {
    if (k < 0) return 0;
    if (k < integerCount_) return text_[integerStart_ + static_cast<std::size_t>(k)] - '0';
    k -= integerCount_;
    if (k < fractionCount_) return text_[fractionStart_ + static_cast<std::size_t>(k)] - '0';
    return 0;
  }

 private:
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  const std::string& text_;
  bool negative_ = false;
  std::size_t integerStart_ = 0;
  int integerCount_ = 0;
  std::size_t fractionStart_ = 0;
  int fractionCount_ = 0;
  int pointPosition_ = 0;
  int firstNonZero_ = INT_MAX;
};

}  // namespace

void FormatNumber(const std::string& numberText, const std::string& mask, std::string& result) {
  MaskLayout layout;
  if (!ReadMask(mask, layout)) {
    result.assign(mask.size(), '%');
    return;
  }
  const DecimalDigits number(numberText);
  const long width = static_cast<long>(mask.size());
  result.assign(mask.size(), layout.starFill ? '*' : ' ');

  // Built from the right end; characters beyond the width are only counted.
  long written = 0;
  auto put = [&](char c) {
    ++written;
    if (written <= width) result[static_cast<std::size_t>(width - written)] = c;
  };

  const long point = number.pointPosition();
  const long decimals = layout.decimalPositions;
  int carry = number.At(point + decimals) >= 5 ? 1 : 0;
  for (long k = point + decimals - 1; k >= point; --k) {
    const int digit = number.At(k) + carry;
    carry = digit / 10;
    put(static_cast<char>('0' + digit % 10));
  }
  if (layout.hasPoint) put('.');

  const bool separators = layout.commaCount == 1;
  long integerDigits = 0;
  auto putInteger = [&](char c) {
    if (separators && integerDigits > 0 && integerDigits % 3 == 0) put(',');
    put(c);
    ++integerDigits;
  };
  // Once the width is exceeded nothing more can be shown, so huge exponents stop here.
  for (long k = point - 1; k >= number.firstNonZero() && written <= width; --k) {
    const int digit = number.At(k) + carry;
    carry = digit / 10;
    putInteger(static_cast<char>('0' + digit % 10));
  }
  if (carry != 0) putInteger('1');
  if (integerDigits == 0 && layout.integerPositions > 0) putInteger('0');
  if (layout.dollar) put('$');
  if (number.negative()) {
    put('-');
  } else if (layout.plusSign) {
    put('+');
  }
  if (written > width && width > 0) result[0] = '%';
}

std::string FormatNumber(const std::string& numberText, const std::string& mask) {
  std::string result;
  FormatNumber(numberText, mask, result);
  return result;
}

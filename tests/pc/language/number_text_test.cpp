/*
 * Checks the conversions between numbers and their text, and the narrowing of doubles to 16-bit
 * integers and singles. Tables of cases fix the written form of singles, doubles and whole numbers
 * and what is read from the start of a text. Where a table would not be enough, random values are
 * compared with the standard library, with fixed seeds so that each run tests the same values.
 * Infinities, NaN and values out of range have defined results throughout.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <random>
#include <vector>
#include <limits>
#include <string>

#include "pc/language/number_text.h"

namespace {

struct SingleCase {
  float value;
  const char* expected;
};

class SingleNumberTextTest : public testing::TestWithParam<SingleCase> {};

TEST_P(SingleNumberTextTest, WritesSevenSignificantDigits) {
  EXPECT_EQ(pc::NumberText(GetParam().value), GetParam().expected) << GetParam().value;
}

// Numbers that are not negative carry a blank in the sign place, and the zero before the point is
// dropped. Up to seven digits are written plainly, so 9999999 stays while 1e7 takes an exponent;
// small values change over between 0.01 and 0.001. Negative zero is written as zero, infinities as
// the largest single, and NaN as 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, SingleNumberTextTest,
    testing::Values(SingleCase{0.0f, " 0"}, SingleCase{-0.0f, " 0"}, SingleCase{0.5f, " .5"},
                    SingleCase{-0.5f, "-.5"}, SingleCase{123.4f, " 123.4"},
                    SingleCase{100.0f, " 100"}, SingleCase{-7.0f, "-7"},
                    SingleCase{1.0f / 3.0f, " .3333333"}, SingleCase{2.0f / 3.0f, " .6666667"},
                    SingleCase{545.4f / 0.3048f, " 1789.37"}, SingleCase{9999999.0f, " 9999999"},
                    SingleCase{1e7f, " 1E+07"}, SingleCase{12345678.0f, " 1.234568E+07"},
                    SingleCase{-12345678.0f, "-1.234568E+07"},
                    SingleCase{9999999.5f, " 1E+07"},  // the exponent form is chosen after rounding
                    SingleCase{0.01f, " .01"}, SingleCase{0.0123f, " .0123"},
                    SingleCase{0.001f, " 1E-03"}, SingleCase{0.00656168f, " 6.56168E-03"},
                    SingleCase{0.0049f, " 4.9E-03"}, SingleCase{1e-20f, " 1E-20"},
                    SingleCase{1.5e38f, " 1.5E+38"},
                    SingleCase{std::numeric_limits<float>::infinity(), " 3.402823E+38"},
                    SingleCase{-std::numeric_limits<float>::infinity(), "-3.402823E+38"},
                    SingleCase{std::numeric_limits<float>::quiet_NaN(), " 0"}));

struct DoubleCase {
  double value;
  const char* expected;
};

class DoubleNumberTextTest : public testing::TestWithParam<DoubleCase> {};

TEST_P(DoubleNumberTextTest, WritesSixteenSignificantDigits) {
  EXPECT_EQ(pc::NumberText(GetParam().value), GetParam().expected) << GetParam().value;
}

// Doubles follow the same pattern with sixteen digits, so 12345678 stays plain here, and with D
// for the exponent. The exponent has at least two digits and takes a third when needed, as in
// 1D-300.
INSTANTIATE_TEST_SUITE_P(
    Cases, DoubleNumberTextTest,
    testing::Values(DoubleCase{0.0, " 0"}, DoubleCase{0.1, " .1"},
                    DoubleCase{1.0 / 3.0, " .3333333333333333"},
                    DoubleCase{18.518518518518516, " 18.51851851851852"},
                    DoubleCase{-2.5, "-2.5"}, DoubleCase{9999999999999998.0, " 9999999999999998"},
                    DoubleCase{1e16, " 1D+16"}, DoubleCase{1.5e-3, " 1.5D-03"},
                    DoubleCase{1e-300, " 1D-300"}, DoubleCase{0.01, " .01"},
                    DoubleCase{12345678.0, " 12345678"}));

TEST(WholeNumberTextTest, SignPlaceThenDigits) {
  EXPECT_EQ(pc::NumberText(42L), " 42");
  EXPECT_EQ(pc::NumberText(-7L), "-7");
  EXPECT_EQ(pc::NumberText(0L), " 0");
  EXPECT_EQ(pc::NumberText(26), " 26");
  // The smallest long has no positive counterpart, so writing it by negating first would overflow.
  EXPECT_EQ(pc::NumberText(std::numeric_limits<long>::min()), std::to_string(std::numeric_limits<long>::min()));
}

struct ValueCase {
  std::string text;
  double expected;
};

class NumericValueTest : public testing::TestWithParam<ValueCase> {};

TEST_P(NumericValueTest, ReadsTheNumberAtTheStart) {
  EXPECT_DOUBLE_EQ(pc::NumericValue(GetParam().text), GetParam().expected) << "'" << GetParam().text << "'";
}

// Leading blanks are skipped but a tab is not, and nothing may stand between sign and digits.
// Reading stops at the first character that does not fit, and what came before counts: 1.2.3 gives
// 1.2. E and D both start an exponent, but only with digits behind them, so 12E+ is 12. A text
// without a number gives 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumericValueTest,
    testing::Values(ValueCase{" 12.5", 12.5}, ValueCase{"  -3", -3}, ValueCase{"\t-3", 0}, ValueCase{"+4", 4},
                    ValueCase{"1E3", 1000}, ValueCase{"1e-2", 0.01}, ValueCase{"2D2", 200},
                    ValueCase{"2d+2", 200}, ValueCase{"12E", 12}, ValueCase{"12E+", 12},
                    ValueCase{"12Ex", 12}, ValueCase{"abc", 0}, ValueCase{"", 0}, ValueCase{"-", 0},
                    ValueCase{".", 0}, ValueCase{".5", 0.5}, ValueCase{"5.", 5},
                    ValueCase{"1.2.3", 1.2}, ValueCase{"- 5", 0}, ValueCase{"12abc", 12},
                    ValueCase{"1,5", 1}, ValueCase{"07.038", 7.038}, ValueCase{"022.4", 22.4},
                    ValueCase{"1E-999", 0}, ValueCase{" 1789.37", 1789.37},
                    ValueCase{"0000000000000000000000000000000000000000000012", 12}));

TEST(NumericValueTest, OverflowGivesInfinityOfItsSign) {
  EXPECT_EQ(pc::NumericValue("1E999"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(pc::NumericValue("-1D999"), -std::numeric_limits<double>::infinity());
  // The digits alone are 1e-401, too small for a double, yet with the exponent the value is 1e-401
  // * 1e300 = 1e-101. Digits and exponent must be combined before the result is judged too small.
  EXPECT_DOUBLE_EQ(pc::NumericValue("0." + std::string(400, '0') + "1E+300"), 1e-101);
  // Too small despite a positive exponent.
  EXPECT_EQ(pc::NumericValue("0." + std::string(400, '0') + "1E+50"), 0.0);
}

// Reads numbers packed side by side without a separator: the first two characters are 48 and the
// other six are 07.038. The length alone divides them, and a length of zero gives 0.
TEST(NumericValueTest, ReadsOnlyTheGivenLength) {
  const char* field = "4807.038";
  EXPECT_DOUBLE_EQ(pc::NumericValue(field, 2), 48.0);
  EXPECT_DOUBLE_EQ(pc::NumericValue(field + 2, 6), 7.038);
  EXPECT_DOUBLE_EQ(pc::NumericValue(field, 0), 0.0);
}

// Short plain numbers take a quicker road than long ones or ones with an
// exponent; both must give the correctly rounded double that the standard
// conversion gives, digit for digit of any text.
TEST(NumericValueTest, EveryNumberIsTheCorrectlyRoundedDouble) {
  // from_chars accepts neither leading blanks nor a plus sign, so the reference is given bare
  // digits, and the sign and surroundings are added only for the function under test.
  auto reference = [](const std::string& number) {
    double value = 0;
    std::from_chars(number.data(), number.data() + number.size(), value);
    return value;
  };
  // Doubles above 2^53 = 9007199254740992 are two apart. So ...993 lies halfway and goes to the
  // even neighbour ...992, while ...995 goes up to ...996.
  std::vector<std::string> numbers = {
      "0.1", "4807.038", "07.0380", "0.3", "123456789012345678", "1234567890123456789",
      "12345678901234567890", "9007199254740992", "9007199254740993", "9007199254740995",
      "0.0000000000000000000001", "0.00000000000000000000001", "1.0000000000000000000000",
      "179769313486231570000000", "0000000000000000000000000012.5", "2.2250738585072014", "5.", ".5"};
  std::mt19937_64 random(8);
  for (int k = 0; k < 200000; ++k) {
    std::string number;
    const int digits = 1 + static_cast<int>(random() % 24);
    // The two values from digits upwards are never reached in the loop and give a number without a
    // point. The others put it in front of a digit, so each text holds at least one digit.
    const int point = static_cast<int>(random() % (digits + 2));
    for (int d = 0; d < digits; ++d) {
      if (d == point) number += '.';
      number += static_cast<char>('0' + random() % 10);
    }
    numbers.push_back(number);
  }
  for (const std::string& number : numbers) {
    const double expected = reference(number);
    ASSERT_EQ(pc::NumericValue(number), expected) << number;
    ASSERT_EQ(pc::NumericValue("-" + number), -expected) << number;
    // A blank in front and a comma behind, as in a list of data, must not change a single bit of
    // the result.
    ASSERT_EQ(pc::NumericValue(" " + number + ",X"), expected) << number;
  }
  // Zero and negative zero compare equal, so the sign has to be asked for separately.
  EXPECT_TRUE(std::signbit(pc::NumericValue("-0.00")));
  EXPECT_EQ(pc::NumericValue("12.5E1"), 125.0);  // the exponent still counts
  EXPECT_EQ(pc::NumericValue("12.5E"), 12.5);     // a letter without digits does not
}

TEST(RoundToInt16Test, IsTheNearestIntegerHalvesToEven) {
  std::mt19937_64 random(16);
  std::uniform_real_distribution<double> spread(-33000.0, 33000.0);
  for (int k = 0; k < 100000; ++k) {
    // Random values practically never hit an exact half, so every second one is made into one. The
    // range goes a little past 16 bits to reach both limits as well.
    const double value = k % 2 == 0 ? spread(random) : std::floor(spread(random)) + 0.5;
    const double expected = std::clamp(std::nearbyint(value), -32768.0, 32767.0);
    ASSERT_EQ(pc::RoundToInt16(value), static_cast<int>(expected)) << value;
  }
  EXPECT_EQ(pc::RoundToInt16(-0.5), 0);
  EXPECT_EQ(pc::RoundToInt16(0.5), 0);
  EXPECT_EQ(pc::RoundToInt16(1.5), 2);
  // This half rounds to the even -32768, which still fits and needs no limiting.
  EXPECT_EQ(pc::RoundToInt16(-32767.5), -32768);
}

TEST(RoundToInt16Test, HalvesToEvenAndSaturates) {
  EXPECT_EQ(pc::RoundToInt16(2.5), 2);
  EXPECT_EQ(pc::RoundToInt16(3.5), 4);
  EXPECT_EQ(pc::RoundToInt16(-2.5), -2);
  EXPECT_EQ(pc::RoundToInt16(-3.5), -4);
  EXPECT_EQ(pc::RoundToInt16(0.49), 0);
  EXPECT_EQ(pc::RoundToInt16(224.0), 224);
  EXPECT_EQ(pc::RoundToInt16(32767.4), 32767);
  // Rounding would give 32768, one too many, so the limit has to be applied to the rounded value.
  EXPECT_EQ(pc::RoundToInt16(32767.5), 32767);
  EXPECT_EQ(pc::RoundToInt16(40000.0), 32767);
  EXPECT_EQ(pc::RoundToInt16(-32768.5), -32768);
  EXPECT_EQ(pc::RoundToInt16(-40000.0), -32768);
  EXPECT_EQ(pc::RoundToInt16(1e300), 32767);
  EXPECT_EQ(pc::RoundToInt16(std::numeric_limits<double>::infinity()), 32767);
  EXPECT_EQ(pc::RoundToInt16(std::numeric_limits<double>::quiet_NaN()), 0);
}

// In C++ the conversion of a double beyond the range of float is undefined, so the limits have to
// be tested before the cast. The largest float itself must still come through unchanged.
TEST(ToSingleTest, SaturatesToInfinityInsteadOfUndefinedConversion) {
  EXPECT_EQ(pc::ToSingle(1.5), 1.5f);
  EXPECT_EQ(pc::ToSingle(1e300), std::numeric_limits<float>::infinity());
  EXPECT_EQ(pc::ToSingle(-1e300), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(pc::ToSingle(static_cast<double>(std::numeric_limits<float>::max())),
            std::numeric_limits<float>::max());
}

}  // namespace

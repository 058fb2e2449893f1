/*
 * Checks FormatNumber, which fits a number given as text into a mask and returns a text of the
 * mask's width. A table of cases runs through one parameterised test: each row supplies number
 * text, mask and expected text, and the groups of rows cover the usual masks, rounding, exponents,
 * mask signs, malformed masks and odd number texts. Two plain tests add the overload that fills a
 * caller's string and the path from a binary number through pc::NumberText into a mask. The rows
 * share no state, so their order is free.
 */
#include <gtest/gtest.h>

#include <string>

#include "pc/language/number_text.h"
#include "util/text_routines.h"

namespace {

struct FormatCase {
  // Most rows carry a space where a minus sign would stand. That space is not copied: " 1234" in
  // "####" gives "1234", with no room left for it.
  std::string numberText;
  // Each character takes one place of the result, commas and signs included, so the mask alone
  // sets the width.
  std::string mask;
  // A leading "%" marks a number too wide for its mask. The full text is cut from the left to the
  // mask's width and its first character replaced: "-1234" in "####" keeps "1234", then becomes
  // "%234", so the sign is lost as well.
  std::string expected;
};

class FormatNumberTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatNumberTest, FillsTheMask) {
  const FormatCase& c = GetParam();
  const std::string result = FormatNumber(c.numberText, c.mask);
  EXPECT_EQ(result, c.expected) << "number text '" << c.numberText << "' mask '" << c.mask << "'";
  // Checked apart from the text because callers can rely on the width even when the number
  // overflows or the mask is malformed or empty.
  EXPECT_EQ(result.size(), c.mask.size());
}

// The program's two masks, as the displays use them.
INSTANTIATE_TEST_SUITE_P(
    ProgramMasks, FormatNumberTest,
    testing::Values(FormatCase{" 123.4", "#####.##", "  123.40"},
                    FormatCase{" 12.345", "#####.##", "   12.35"},
                    FormatCase{" 0", "#####.##", "    0.00"},
                    FormatCase{"-123.5", "#####.##", " -123.50"},
                    FormatCase{" 6.56168E-03", "#####.##", "    0.01"},
                    FormatCase{" 4.9E-03", "#####.##", "    0.00"},
                    FormatCase{" 42", "####", "  42"},
                    FormatCase{"-7", "####", "  -7"},
                    FormatCase{" 1234", "####", "1234"},
                    FormatCase{"-123", "####", "-123"},
                    FormatCase{" 12345", "####", "%345"},
                    FormatCase{"-1234", "####", "%234"},
                    FormatCase{" 1789.37", "#####.##", " 1789.37"},
                    FormatCase{" 123456", "#####.##", "%3456.00"}));

// Rounding comes before the width check, since a carry can add a digit: 99.99 in "##.#" becomes
// 100.0, five characters for four places, and is cut to "%0.0". The sign is kept even when all
// digits round away, as -0.004 gives "-0.00".
INSTANTIATE_TEST_SUITE_P(
    Rounding, FormatNumberTest,
    testing::Values(FormatCase{" 9.996", "##.##", "10.00"},     // the carry still fits
                    FormatCase{" 99.99", "##.#", "%0.0"},       // the carry does not
                    FormatCase{" 1.5", ".##", "%50"},           // integer digits beyond the width
                    FormatCase{" .999", ".##", "%00"},
                    FormatCase{" .5", "##", " 1"},              // half up, not to even
                    FormatCase{" 2.5", "##", " 3"},
                    FormatCase{"-2.5", "##", "-3"},             // on the digits: away from zero
                    FormatCase{" .4", "##", " 0"},
                    FormatCase{" .5", "#.#", "0.5"},
                    FormatCase{" .25", ".##", ".25"},           // no integer position, no "0"
                    FormatCase{" 0", ".##", ".00"},
                    FormatCase{" 1.23", "#.#####", "1.23000"},  // padded with zeros
                    FormatCase{"-4E-03", "##.##", "-0.00"},     // a negative number keeps its sign
                    FormatCase{" 007.5", "###", "  8"},         // leading zeros are no digits
                    FormatCase{" 12", "##.", "12."}));

// The exponent moves the decimal point before rounding: 1.5E-03 is 0.0015, and three decimals
// round it half up to 0.002. D is accepted like E. For huge exponents the result is still just the
// mask's width, so 1E+99999999 in "###" must give "%00" without writing out its zeros.
INSTANTIATE_TEST_SUITE_P(
    Exponents, FormatNumberTest,
    testing::Values(FormatCase{" 1.234568E+07", "##########", "  12345680"},
                    FormatCase{" 1E+07", "########.#", "10000000.0"},
                    FormatCase{" 1D+16", "#################", "10000000000000000"},
                    FormatCase{" 1E-03", "#.###", "0.001"},
                    FormatCase{" 1.5E-03", "#.###", "0.002"},
                    FormatCase{"-6.56168E-03", "#####.##", "   -0.01"},
                    FormatCase{" 5E-01", "#", "1"},
                    FormatCase{" 1E+99", "####", "%000"},
                    FormatCase{" 1E-99", "#.##", "0.00"},
                    FormatCase{" 1E+99999999", "###", "%00"},  // no endless work on absurd exponents
                    FormatCase{" 1.5E+00", "#.#", "1.5"}));

// Signs, dollar and asterisks float: they stand directly before the first digit, and the fill goes
// to their left. "$$####.##" has nine places, so 12.5 gives three spaces and "$12.50". A single
// comma before the point asks for separators in groups of three, wherever it stands.
INSTANTIATE_TEST_SUITE_P(
    MaskRules, FormatNumberTest,
    testing::Values(FormatCase{" 42", "+####", "  +42"},
                    FormatCase{" 0", "+##", " +0"},
                    FormatCase{"-7", "+####", "   -7"},
                    FormatCase{" 12.5", "$$####.##", "   $12.50"},
                    FormatCase{"-12.5", "$$####.##", "  -$12.50"},
                    FormatCase{" 42", "**####", "****42"},
                    FormatCase{" 5", "**$###", "****$5"},
                    FormatCase{" 42", "+**###", "***+42"},
                    FormatCase{" 1234567", "#,######", "%234,567"},    // separators count for the width
                    FormatCase{" 1234", "#,######", "   1,234"},
                    FormatCase{" 123", "#,######", "     123"},
                    FormatCase{" 999.5", "#,###", "1,000"},           // the carry's "1" is separated too
                    FormatCase{" 1234567.25", "####,####.#", "1,234,567.3"},
                    FormatCase{" 1234567", "#,###,###", "  1234567"},  // two commas: no separators
                    FormatCase{" 1234", "**#,###", "**1,234"},
                    FormatCase{" 7", "+", "%"}));

// Masks outside the contract still give a text of the mask's width.
INSTANTIATE_TEST_SUITE_P(
    MalformedMasks, FormatNumberTest,
    testing::Values(FormatCase{" 42", "#$#", "%%%"},
                    FormatCase{" 42", "$##", "%%%"},
                    FormatCase{" 42", "*##", "%%%"},
                    FormatCase{" 42", "##A", "%%%"},
                    FormatCase{" 42", "#.#.#", "%%%%%"},
                    FormatCase{" 42", "**$$#", "%%%%%"},
                    FormatCase{" 42", "", ""},
                    FormatCase{" 42", "$", "%"}));

// Number texts that the conversion never writes still give a defined result.
INSTANTIATE_TEST_SUITE_P(
    UnusualNumberTexts, FormatNumberTest,
    testing::Values(FormatCase{"", "###", "  0"},
                    FormatCase{"abc", "###", "  0"},
                    FormatCase{"42", "###", " 42"},
                    FormatCase{"+42", "###", " 42"},
                    FormatCase{"1.25E", "#.#", "1.3"},
                    FormatCase{" 1.25E+01", "##.#", "12.5"}));  // positive exponent with decimals left

// The old content is longer than the mask, so a leftover tail or an append instead of a
// replacement would show.
TEST(FormatNumberOverloadTest, WritesIntoTheGivenText) {
  std::string result = "something longer than the mask";
  FormatNumber(" 26", "####", result);
  EXPECT_EQ(result, "  26");
}

// Feeds real conversion output to the masks, so that the hand-written number texts above are not
// the sole evidence. 12345678 comes back as 12345680 because the number text keeps seven
// significant digits and the mask fills the last place with a zero.
TEST(FormatNumberOverloadTest, TakesNumberTextsOfTheConversion) {
  EXPECT_EQ(FormatNumber(pc::NumberText(545.4f / 0.3048f), "#####.##"), " 1789.37");
  EXPECT_EQ(FormatNumber(pc::NumberText(545.4f), "#####.##"), "  545.40");
  EXPECT_EQ(FormatNumber(pc::NumberText(0.00656168f), "#####.##"), "    0.01");
  EXPECT_EQ(FormatNumber(pc::NumberText(12345678.0f), "##########"), "  12345680");
  EXPECT_EQ(FormatNumber(pc::NumberText(26L), "####"), "  26");
}

}  // namespace

/*
 * Runs FillTemplate over tables of template, values and expected text, covering whole screen lines
 * first and then the edge cases. Values are taken in order, one for each field: a run of "#" with
 * an optional decimal point formats a number to a fixed width, and "&" inserts a text at its own
 * length. A value's type matters too, since float and double print with different precision.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/output_template.h"

namespace {

struct TemplateCase {
  std::string tmpl;
  std::vector<TemplateValue> values;
  std::string expected;
};

class FillTemplateTest : public testing::TestWithParam<TemplateCase> {};

TEST_P(FillTemplateTest, FillsFieldsFromLeftToRight) {
  const TemplateCase& c = GetParam();
  EXPECT_EQ(FillTemplate(c.tmpl, c.values), c.expected) << "template '" << c.tmpl << "'";
}

// "#####.##" is eight characters wide, so 12.3456 is rounded to 12.35 and padded with three
// blanks. The literals are split after \xf8 because a hex escape would otherwise swallow the
// digits that follow it.
INSTANTIATE_TEST_SUITE_P(
    Screens, FillTemplateTest,
    testing::Values(
        TemplateCase{"DISTANCE..:   #####.## &", {12.3456, "MILE(S)"}, "DISTANCE..:      12.35 MILE(S)"},
        TemplateCase{"BEARING...:     ###.## DEGREES E OF N", {84.4}, "BEARING...:      84.40 DEGREES E OF N"},
        TemplateCase{"LATITUDE..: &&&##.##'", {"N ", "52", "\xf8", 30.0f}, "LATITUDE..: N 52\xf8" "30.00'"},
        TemplateCase{"LONGITUDE.: &&&##.##'", {"E", "013", "\xf8", 24.0f}, "LONGITUDE.: E013\xf8" "24.00'"},
        TemplateCase{"LONGITUDE.: &&&##.##'", {"E", "013", "\xf8", 5.5f}, "LONGITUDE.: E013\xf8" " 5.50'"},
        TemplateCase{"X=##### Y=#####", {120, -45}, "X=  120 Y=  -45"},
        TemplateCase{"(GRID SIZE: #####.### &)", {0.5, "KM"}, "(GRID SIZE:     0.500 KM)"},
        TemplateCase{"ALTITUDE..:   #####.## &", {545.4f / 0.3048f, "FOOT/FEET"},
                     "ALTITUDE..:    1789.37 FOOT/FEET"}));

// In the overflow case "%" takes the first place and the last digits fill the rest, so 12345 in
// "###" gives "%45". The text "12.5" gives 13, so a half is rounded up here, not to the even 12.
INSTANTIATE_TEST_SUITE_P(
    Edges, FillTemplateTest,
    testing::Values(
        TemplateCase{"X=##### Y=#####", {7}, "X=    7 Y=     "},   // missing value: blank field
        TemplateCase{"[&]", {}, "[]"},                             // missing text: nothing
        TemplateCase{"###", {12345}, "%45"},                       // overflow keeps the width
        TemplateCase{"V=.##", {0.25}, "V=.25"},                    // a field may start with "."
        TemplateCase{"A.B ##.", {3}, "A.B  3."},                   // a "." without "#" behind is text
        TemplateCase{"###", {"12.5"}, " 13"},                      // a text in a number field
        TemplateCase{"&", {42}, " 42"},                            // a number for "&"
        TemplateCase{"# #", {1, 2, 3}, "1 2"},                     // values left over are unused
        TemplateCase{"NO FIELDS", {1}, "NO FIELDS"},
        TemplateCase{"", {}, ""}));

TEST(FillTemplateTest, SinglePrecisionKeepsSevenDigits) {
  // The f suffix matters: the float is cut to seven significant digits, 0.1234568, and the
  // remaining places are filled with zeros.
  EXPECT_EQ(FillTemplate("#.##########", {0.1234567891f}), "0.1234568000");
  EXPECT_EQ(FillTemplate("#.##########", {0.1234567891}), "0.1234567891");
}

}  // namespace

/*
 * Checks two text rules: a switch is found as a plain substring whatever its case, and a macro
 * line becomes keys by turning < into a carriage return and keeping at most 15 characters.
 */
#include <gtest/gtest.h>

#include "menu/macro_files.h"
#include "menu/startup.h"

namespace {

TEST(HasSwitch, FoundAnywhereInAnyCase) {
  const struct {
    const char* commandLine;
    const char* name;
    bool found;
  } cases[] = {
      {"", "/L", false},
      {"/L", "/L", true},
      {"/l", "/L", true},
      {"x /p /n", "/P", true},
      {"x /p /n", "/N", true},
      {"C:/LOG", "/L", true},  // a path holds the two characters too
      {"/ L", "/L", false},
      {"-L", "/L", false},
  };
  for (const auto& c : cases) EXPECT_EQ(HasSwitch(c.commandLine, c.name), c.found) << c.commandLine;
}

TEST(MacroLineKeys, CutsReplacesAndNeverLeavesALoneNul) {
  using std::string;
  // Lines with a NUL inside are built with an explicit length, since a bare literal would end at
  // the NUL. A NUL left last is dropped.
  const struct {
    string line;
    string keys;
  } cases[] = {
      {"1D<", "1D\r"},
      {"4A", "4A"},
      {"", ""},
      {"12345678901234567890", "123456789012345"},
      {string("\0H", 2), string("\0H", 2)},
      {string("4A\0", 3), "4A"},
      // The cut after 15 characters separates a NUL from its scan character.
      {string("ABCDEFGHIJKLMN\0H", 16), "ABCDEFGHIJKLMN"},
      {string("ABCDEFGHIJKLM\0H<", 16), string("ABCDEFGHIJKLM\0H", 15)},
      {"<<<", "\r\r\r"},
  };
  for (const auto& c : cases) EXPECT_EQ(MacroLineKeys(c.line), c.keys);
}

}  // namespace

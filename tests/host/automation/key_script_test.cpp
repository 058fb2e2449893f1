/*
 * Turns key scripts into keys through KeyScript::Parse and checks the word and the delay of each
 * key, then that broken escapes are refused with an error text.
 */
#include <gtest/gtest.h>

#include "host/automation/key_script.h"

namespace {

using host::KeyScript;

std::vector<std::uint16_t> Words(const std::string& script) {
  std::vector<KeyScript::Key> keys;
  std::string error;
  EXPECT_TRUE(KeyScript::Parse(script, keys, error)) << script << ": " << error;
  std::vector<std::uint16_t> words;
  for (const auto& key : keys) words.push_back(key.word);
  return words;
}

// The high byte is the key's scan code, the low byte its character: "4" gives 05 and 34. After \0
// the character byte is 0, and \xf8, on no key, has scan code 0.
TEST(KeyScript, EscapesBecomeTheKeysAPcKeyboardGives) {
  const struct {
    std::string script;
    std::vector<std::uint16_t> words;
  } cases[] = {
      {"4a", {0x0534, 0x1E61}},
      {"\\r\\e\\b", {0x1C0D, 0x011B, 0x0E08}},
      {"\\\\", {0x2B5C}},
      {"\\x3C\\xf8", {0x333C, 0x00F8}},  // "<" on the key of ","
      {"+", {0x0D2B}},
      {"\\0H\\0K", {0x4800, 0x4B00}},
      {"1\n\r\nD", {0x0231, 0x2044}},  // line breaks type nothing
      {" ", {0x3920}},
  };
  for (const auto& c : cases) EXPECT_EQ(Words(c.script), c.words) << c.script;
}

TEST(KeyScript, DelaysBelongToTheNextKey) {
  std::vector<KeyScript::Key> keys;
  std::string error;
  ASSERT_TRUE(KeyScript::Parse("A\\[18]B\\[2]\\[3]C", keys, error));
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0].delayTicks, 0u);
  EXPECT_EQ(keys[1].delayTicks, 18u);
  // Delays in a row add up: 2 and 3 before C make 5.
  EXPECT_EQ(keys[2].delayTicks, 5u);
}

TEST(KeyScript, MalformedScriptsAreRefusedWithAMessage) {
  // Each script stops short of a whole escape or holds a wrong character in one.
  for (const std::string script : {"\\", "\\q", "\\x4", "\\xZZ", "\\0", "\\[", "\\[]", "\\[12", "\\[1x]"}) {
    std::vector<KeyScript::Key> keys;
    std::string error;
    EXPECT_FALSE(KeyScript::Parse(script, keys, error)) << script;
    EXPECT_FALSE(error.empty()) << script;
  }
}

}  // namespace

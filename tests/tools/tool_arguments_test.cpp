// The one reader of the tools' command lines: options with their values in
// both spellings, names, "-" and "--", and what it says when they are wrong.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool_arguments.h"

namespace {

using tool_arguments::ArgumentReader;

// What a small command with one option taking a value (--units) and one
// taking none (--invert) makes of a command line: its items in order, or the
// failure.
std::string Read(std::vector<std::string> words) {
  words.insert(words.begin(), "command");
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  ArgumentReader arguments(int(argv.size()), argv.data());
  std::string seen;
  while (arguments.Next()) {
    if (arguments.Is("--units")) {
      if (auto value = arguments.Value()) seen += "units=" + *value + " ";
    } else if (arguments.Is("--invert")) {
      if (arguments.NoValue()) seen += "invert ";
    } else if (arguments.IsOperand()) {
      seen += "name:" + arguments.Current() + " ";
    } else {
      arguments.Unknown();
    }
  }
  return arguments.failed() ? "error: " + arguments.error() : seen;
}

TEST(ArgumentReader, ReadsOptionsNamesAndTheirFailures) {
  const struct {
    std::vector<std::string> words;
    std::string expected;
  } cases[] = {
      {{"--units", "metric", "in.log"}, "units=metric name:in.log "},
      {{"--units=metric", "in.log"}, "units=metric name:in.log "},
      {{"in.log", "--units=a=b"}, "name:in.log units=a=b "},  // the value is all after the first "="
      {{"--units="}, "units= "},                              // an empty value, given on purpose
      {{"--units", "--invert"}, "units=--invert "},           // the next word is the value, whatever it is
      {{"-", "--invert"}, "name:- invert "},                  // "-" is a name: standard input or output
      {{"--", "--invert", "-x"}, "name:--invert name:-x "},   // after "--" everything is a name
      {{"--units"}, "error: --units needs a value"},
      {{"--invert=yes"}, "error: --invert takes no value"},
      {{"--unit", "metric"}, "error: unknown option --unit"},  // no abbreviations
      {{"--unitsx=1"}, "error: unknown option --unitsx"},
      {{"-x", "out.cga"}, "error: unknown option -x"},  // never a file named like an option
      {{"--frob", "--units"}, "error: unknown option --frob"},  // the first failure is the one told
  };
  for (const auto& c : cases) {
    std::string line;
    for (const std::string& word : c.words) line += word + " ";
    EXPECT_EQ(Read(c.words), c.expected) << line;
  }
}

TEST(ArgumentReader, HelpIsAskedByAWholeWordBeforeTheDoubleDash) {
  const struct {
    std::vector<std::string> words;
    bool asks;
  } cases[] = {
      {{"--help"}, true},
      {{"in.log", "-h"}, true},
      {{"--units", "metric", "--help", "out"}, true},
      {{"--helpful"}, false},
      {{"--help=1"}, false},
      {{"--", "--help"}, false},  // a file of that name
      {{}, false},
  };
  for (auto c : cases) {
    c.words.insert(c.words.begin(), "command");
    std::vector<char*> argv;
    for (std::string& word : c.words) argv.push_back(word.data());
    EXPECT_EQ(tool_arguments::AsksForHelp(int(argv.size()), argv.data()), c.asks) << c.words.back();
  }
}

TEST(ArgumentReader, TakesNameEqualsValueUpToTheDoubleDash) {
  std::vector<std::string> words = {"mkmap", "--title=A=B", "in.png", "--invert", "--", "--x=1"};
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  tool_arguments::ArgumentReader arguments(int(argv.size()), argv.data());
  std::vector<std::string> seen;
  while (arguments.Next()) {
    if (arguments.Is("--title")) seen.push_back("title " + arguments.Value().value_or("?"));
    else if (arguments.Is("--invert") && arguments.NoValue()) seen.push_back("invert");
    else if (arguments.IsOperand()) seen.push_back("name " + arguments.Current());
    else arguments.Unknown();
  }
  std::string error;
  EXPECT_TRUE(arguments.Finish(error)) << error;
  EXPECT_EQ(seen, (std::vector<std::string>{"title A=B", "name in.png", "invert", "name --x=1"}));
}

TEST(WholeNumber, TakesDecimalDigitsWithinTheRangeOnly) {
  const struct {
    const char* text;
    std::optional<long> value;
  } cases[] = {
      {"0", 0}, {"1000", 1000}, {"-3", -3}, {"1001", std::nullopt}, {"", std::nullopt},
      {"0x10", std::nullopt}, {"12 ", std::nullopt}, {" 12", std::nullopt}, {"1e3", std::nullopt},
      {"+5", std::nullopt}, {"99999999999999999999", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(tool_arguments::WholeNumber(c.text, -10, 1000), c.value) << c.text;
}

}  // namespace

/*
 * Checks typed answers from the key queue to the returned text, and the number tests behind them.
 * The keys are queued first, because InputLine consumes them as it runs and returns only with an
 * acceptable answer. It is given no machine, so a TestMachine must be alive around each call.
 */
#include <gtest/gtest.h>

#include "pc/devices/cga.h"
#include "pc/language/line_input.h"
#include "support/test_machine.h"

namespace {

using testing_support::TestMachine;

// The step through unsigned char keeps characters above 127 from turning into negative,
// sign-extended key codes.
std::uint16_t Key(char c) { return std::uint16_t(static_cast<unsigned char>(c)); }

void Type(TestMachine& pc, const std::string& keys) {
  for (char c : keys) pc.frontend.queuedKeys.push_back(Key(c));
}

TEST(InputLine, EchoesBehindThePromptWithBackspace) {
  TestMachine pc;
  Type(pc, "TRIQ\bP\r");
  EXPECT_EQ(pc::InputLine(25, 1, "NAME: ", pc::LineInputKind::kText), "TRIP");
  EXPECT_EQ(pc.machine->cga().TextRow(25).substr(0, 10), "NAME: TRIP");
}

TEST(InputLine, RefusedAnswersAreAskedForAgain) {
  const struct {
    pc::LineInputKind kind;
    const char* typed;
    const char* answer;
  } cases[] = {
      {pc::LineInputKind::kTextWithoutComma, "A,B\rAB\r", "AB"},
      {pc::LineInputKind::kText, "A,B\r", "A,B"},
      {pc::LineInputKind::kNumber, "X1\r2.5\r", "2.5"},
      {pc::LineInputKind::kNumber, "\r", ""},
      {pc::LineInputKind::kWholeNumber16, "2.5\r40000\r-7\r", "-7"},
      {pc::LineInputKind::kWholeNumber16, "-32768\r", "-32768"},
  };
  // A refused answer uses up its keys as far as \r, and the next one is read from the same queue.
  // A new machine for each case keeps leftover keys apart.
  for (const auto& c : cases) {
    TestMachine pc;
    Type(pc, c.typed);
    EXPECT_EQ(pc::InputLine(25, 1, "ANSWER: ", c.kind), c.answer) << c.typed;
  }
}

TEST(InputLine, NeverWritesPastTheEndOfTheRow) {
  TestMachine pc;
  Type(pc, std::string(100, 'X') + "\r");
  std::string answer = pc::InputLine(25, 70, "LONG: ", pc::LineInputKind::kText);
  // The prompt fills columns 70 to 75, which leaves five cells of an 80-column row.
  EXPECT_LT(answer.size(), 6u);
}

// A whole number has neither point nor exponent and fits 16 bits: 32768 is a number but not a
// whole one.
TEST(NumberTexts, WhatTheInputRoutineTakesAsANumber) {
  const struct {
    const char* text;
    bool number;
    bool whole;
  } cases[] = {
      {"12", true, true},     {" -3 ", true, true},  {"2.5", true, false}, {".5", true, false},
      {"1E3", true, false},   {"1E", false, false},  {"-", false, false},  {"ABC", false, false},
      {"3X", false, false},   {"32767", true, true}, {"32768", true, false}, {"+4", true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pc::IsNumberText(c.text), c.number) << c.text;
    EXPECT_EQ(pc::IsWholeNumber16Text(c.text), c.whole) << c.text;
  }
}

}  // namespace

#pragma once
// A test machine for the place databases: a fresh shared state, a trace of
// what was shown, and a typist that types one key each time the program finds
// the keyboard empty, or only after it has looked a given number of times.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <fstream>
#include <string>
#include <vector>

#include "pc/devices/cga.h"
#include "pc/machine.h"
#include "pc/trace_log.h"
#include "state/shared_state.h"
#include "support/trace_file.h"
#include "support/test_machine.h"
#include "util/text_routines.h"
#include "support/program_state.h"

namespace places_testing {

// Keys typed as a person types them: the next key comes only once the
// program waits for one, never while a search merely looks at the keyboard
// between two lines. A key can also be placed between two such looks.
class PollingTypist : public pc::KeyFeeder {
 public:
  explicit PollingTypist(pc::Machine& machine) : machine_(machine) {}

  // Each key is typed when the program next waits for a key.
  void Type(const std::string& keys) {
    for (char c : keys) pending_.push_back({WordOf(c), -1});
  }
  // The key is typed at the look at the keyboard that follows `looks` more
  // empty looks (a search looks once before every line), waiting or not.
  void TypeAfterLooks(int looks, char key) { pending_.push_back({WordOf(key), looks}); }

  bool TypeNextKey(pc::Cycles) override {
    if (pending_.empty()) return false;
    Key& key = pending_.front();
    if (key.looks > 0) {
      --key.looks;
      return false;
    }
    if (key.looks < 0 && !waited_) return false;
    waited_ = false;
    std::uint16_t word = key.word;
    pending_.pop_front();
    return machine_.PushKey(word);
  }
  // Asked only when the program lets time pass with the keyboard empty.
  pc::Cycles NextDue(pc::Cycles now) override {
    waited_ = true;
    return pending_.empty() ? now + pc::TicksToCycles(18) : now;
  }
  // Never used up: a program that waits for a key nobody types runs into the
  // test clock's limit and fails the test.
  bool Exhausted() const override { return false; }
  bool AllTyped() const { return pending_.empty(); }

 private:
  struct Key {
    std::uint16_t word;
    int looks;  // -1: when the program waits
  };
  static std::uint16_t WordOf(char c) {
    if (c == '\x1b') return 0x011B;
    if (c == '\r') return 0x1C0D;
    return static_cast<unsigned char>(c);
  }
  pc::Machine& machine_;
  std::deque<Key> pending_;
  bool waited_ = false;
};

class PlacesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::ResetProgramState();
    tracePath = machine.folder.string() + "-trace.txt";
    ASSERT_TRUE(traceFile.Open(machine.machine->trace(), tracePath));
    machine.machine->SetKeyFeeder(&typist);
  }
  void TearDown() override {
    machine.machine->SetKeyFeeder(nullptr);
    testing_support::ResetProgramState();
    std::remove(tracePath.c_str());
  }

  // Trace lines (without their tick) holding `part`.
  std::vector<std::string> Shown(const std::string& part) const {
    std::ifstream in(tracePath);
    std::vector<std::string> found;
    for (std::string line; std::getline(in, line);) {
      if (line.find(part) != std::string::npos) found.push_back(line.substr(line.find(' ') + 1));
    }
    return found;
  }
  // The messages ShowStatus showed, without their trailing blanks (the
  // search's own "--> SEARCHING" stands at the same place and is left out).
  std::vector<std::string> StatusMessages() const {
    std::vector<std::string> messages;
    for (const std::string& message : testing_support::StatusMessagesIn(tracePath)) {
      if (message != "SEARCHING") messages.push_back(message);
    }
    return messages;
  }
  std::string Row(int row) { return machine.machine->cga().TextRow(row); }

  testing_support::TestMachine machine;
  PollingTypist typist{*machine.machine};
  std::string tracePath;
  testing_support::TraceFile traceFile;
};

// Lines ended by CR LF, as the databases hold them.
inline std::string CrLfLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace places_testing

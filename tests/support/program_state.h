#pragma once
#include "state/shared_state.h"
#include "util/text_routines.h"

namespace testing_support {

// The program's state as start-up leaves it: every field of the shared state
// at its default, and the field scan on "," from the start. Tests share one
// process, so each begins (and ends) with this rather than with what the test
// before it left.
inline void ResetProgramState() {
  shared = SharedState{};
  SetFieldDelimiter(',');
  ResetFieldScan();
}

// The program's state reset for the lifetime of a fixture: made fresh when
// the fixture is, and left fresh for whatever runs next.
class FreshProgramState {
 public:
  FreshProgramState() { ResetProgramState(); }
  ~FreshProgramState() { ResetProgramState(); }
  FreshProgramState(const FreshProgramState&) = delete;
  FreshProgramState& operator=(const FreshProgramState&) = delete;
};

}  // namespace testing_support

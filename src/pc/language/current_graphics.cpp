#include <memory>

#include "pc/language/graphics_statements.h"
#include "pc/machine.h"

namespace pc {

namespace {

// The statements' state lives with the machine, so that every fresh start
// finds a new turtle and the whole screen as its area.
struct MachineGraphics {
  std::unique_ptr<Graphics> graphics;
};

}  // namespace

Graphics& CurrentGraphics() {
  Machine& machine = Current();
  MachineGraphics& state = machine.ProgramData<MachineGraphics>();
  if (!state.graphics) state.graphics = std::make_unique<Graphics>(machine.cga());
  return *state.graphics;
}

}  // namespace pc

#include <cstdint>
#include <memory>

#include "pc/graphics_statements.h"
#include "pc/machine.h"

namespace pc {

Graphics& CurrentGraphics() {
  // One set of statements per machine: a machine built where an earlier one
  // stood starts with a fresh turtle and the whole screen as its area.
  static std::unique_ptr<Graphics> graphics;
  static std::uint64_t owner = 0;
  Machine& machine = Current();
  if (!graphics || owner != machine.instance()) {
    graphics = std::make_unique<Graphics>(machine.cga());
    owner = machine.instance();
  }
  return *graphics;
}

}  // namespace pc

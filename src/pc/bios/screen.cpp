/*
 * Each screen change syncs the current machine, acts on its adapter, then traces the step at the
 * machine's run ticks; reading the mode does neither sync nor trace.
 */
#include "pc/bios/screen.h"

#include "pc/machine.h"
#include "pc/trace_log.h"

namespace pc {

void SetScreenMode(ScreenMode mode) {
  Machine& machine = Current();
  machine.Sync();
  machine.cga().SetMode(mode);
  machine.trace().Mode(machine.RunTicks(), mode == ScreenMode::Graphics640x200);
}

ScreenMode CurrentScreenMode() { return Current().cga().mode(); }

void ClearScreen() {
  Machine& machine = Current();
  machine.Sync();
  machine.cga().Clear();
  machine.trace().Clear(machine.RunTicks());
}

void WriteText(int row, int column, const std::string& pcText) {
  Machine& machine = Current();
  machine.Sync();
  machine.cga().WriteText(row, column, pcText);
  // The trace gets the whole text, even what the adapter drops past column 80.
  machine.trace().Text(machine.RunTicks(), row, column, pcText);
}

}  // namespace pc

// Settings strings of any shape: the parse never fails to put the field
// tokenizer back, and an open that succeeds or fails leaves, after its close,
// the vectors, the interrupt mask and DOS memory as they were.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "host/clocks.h"
#include "host/screen/headless_frontend.h"
#include "host/receivers/serial_setup.h"
#include "pc/dos/dos_memory.h"
#include "pc/machine.h"
#include "pc/devices/pic8259.h"
#include "pc/ports.h"
#include "com/com_driver.h"
#include "util/text_routines.h"

namespace {

// Members are built in declared order, so the clock and frontend exist before the machine that
// takes them; ports comes last and is therefore destroyed before the machine it is attached to.
struct FuzzMachine {
  FuzzMachine() : machine(clock, frontend, std::filesystem::temp_directory_path().string()) {
    pc::SetCurrent(&machine);
    ports = host::AttachSerialPorts(machine, host::SerialOptions{});
  }
  host::VirtualClock clock;
  host::HeadlessFrontend frontend;
  pc::Machine machine;
  std::unique_ptr<host::SerialPorts> ports;
};

// Built on the first call and kept for the whole run, so state left behind by one input would
// carry into the next.
FuzzMachine& TheMachine() {
  static FuzzMachine fuzzMachine;
  return fuzzMachine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string settings(reinterpret_cast<const char*>(data), size);

  // A delimiter other than the comma set below, so a parse that left its own behind would show in
  // the check.
  SetFieldDelimiter('*');
  ComSettings parsed;
  int error = ParseComSettings(settings, parsed);
  if (FieldDelimiter() != '*' || (error != 0 && error != 5)) __builtin_trap();
  SetFieldDelimiter(',');
  StrToLong(settings);

  // The first call also makes the machine current, so it comes before the port read and the Com
  // calls.
  pc::Machine& machine = TheMachine().machine;
  // Hardware interrupt n uses vector 8 + n: 3 gives 0x0B, 4 gives 0x0C.
  pc::FarPointer irq3 = machine.GetVector(0x0B);
  pc::FarPointer irq4 = machine.GetVector(0x0C);
  std::uint8_t mask = pc::In(pc::Pic8259::kMaskPort);
  std::uint16_t freeParagraphs = machine.dosMemory().LargestFree();

  ComSelect(1);
  ComOpen(settings);
  int openError = ComLastError();
  if (openError != 0 && openError != 5 && openError != 7 && openError != 54) __builtin_trap();
  if (openError == 0) {
    ComFlush();
    ComRead(4);
  }
  // Runs after a failed open too, and must report no error then either.
  ComClose();
  if (ComLastError() != 0) __builtin_trap();
  if (!(machine.GetVector(0x0B) == irq3) || !(machine.GetVector(0x0C) == irq4)) __builtin_trap();
  if (pc::In(pc::Pic8259::kMaskPort) != mask || machine.dosMemory().LargestFree() != freeParagraphs) __builtin_trap();
  return 0;
}

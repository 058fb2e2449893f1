// The machine over drive C: on the host's own file system, for the program's
// callers that have no folder of their own to give it (tools, tests on real
// folders). One file system serves every such machine: it holds no state.
#include "host/linux_file_system.h"
#include "pc/machine.h"

namespace pc {

Machine::Machine(Clock& clock, Frontend& frontend, const std::string& rootFolder)
    : Machine(clock, frontend, host::TheLinuxFileSystem(), rootFolder) {}

}  // namespace pc

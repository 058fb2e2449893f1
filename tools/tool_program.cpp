// What both programs, terrix-tool and terrix-tool-formats, do around every
// command they run.
#include <new>

#include "host/temporary_files.h"
#include "tool_arguments.h"
#include "tool_commands.h"

int RunToolProgram(int argc, char** argv, ToolProgram self) {
  // Ctrl-C or a kill leaves no half-written output beside the old one.
  host::RemoveTemporaryFilesOnSignal();
  // Memory that runs out ends a command as any failure does: one line and
  // status 1, never an abort.
  try {
    return DispatchToolCommand(argc - 1, argv + 1, self);
  } catch (const std::bad_alloc&) {
    return tool_arguments::Failure(argc > 1 ? argv[1] : "", "out of memory");
  }
}

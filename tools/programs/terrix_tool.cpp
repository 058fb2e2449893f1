// terrix-tool: converters and decoders that reuse the program's own routines;
// the commands that need GDAL run in terrix-tool-formats.
#include "tool_commands.h"

int main(int argc, char** argv) { return RunToolProgram(argc, argv, ToolProgram::Plain); }

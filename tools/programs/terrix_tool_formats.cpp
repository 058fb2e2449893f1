// terrix-tool-formats: the commands of terrix-tool that read other formats
// through GDAL, kept apart so that the others start without loading it.
#include "tool_commands.h"

int main(int argc, char** argv) { return RunToolProgram(argc, argv, ToolProgram::Formats); }

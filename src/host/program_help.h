#pragma once

namespace host {

// Answers "terrix --help" (the switches, the environment settings and where
// the README is: installed with the program, or beside it in the build folder) and "terrix --version" on standard output, before anything
// starts. Only whole arguments count: the rest of the command line is the DOS
// command tail, scanned for its switches anywhere. Returns the exit status
// when it answered, -1 when the program is to run.
int AnswerHelpOrVersion(int argc, char** argv, const char* version);

}  // namespace host

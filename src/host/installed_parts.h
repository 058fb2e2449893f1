#pragma once
#include <string>

namespace host {

// The parts of TERRIX that its programs find at run time: the window module
// and terrix-tool-formats, the demo folder, the README. Each is found from
// where the running program itself lies (/proc/self/exe), never from where it
// was built, so that an installed tree works wherever it is put.
enum class InstalledPart {
  kPrivateProgram,  // a program's private part: libexec/terrix/ beside bin/
  kProgram,         // a program a user runs: bin/
  kData,            // share/terrix/
  kDocument,        // share/doc/terrix/
};

// The folder of the running program, without a trailing "/"; empty when the
// system does not say.
std::string RunningProgramFolder();

// Where the part `name` of this kind is: in its place in the installed tree
// (relative to the running program's folder), else beside the running
// program, as the build folder has every part. Empty when it is in neither.
std::string FindInstalledPart(InstalledPart kind, const std::string& name);

// The same, from a given program folder rather than the running program's.
std::string FindInstalledPart(InstalledPart kind, const std::string& name, const std::string& programFolder);

}  // namespace host

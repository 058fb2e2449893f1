#pragma once
// A test that runs terrix-tool as a user does, in a folder of its own:
// standard output to out.txt, standard error to err.txt.
#include <gtest/gtest.h>

#include <string>

#include "support/run_command.h"
#include "support/temp_folder.h"

namespace tools_testing {

class ToolFolderTest : public ::testing::Test {
 protected:
  // A shell command line in the folder; its exit status.
  int Shell(const std::string& command, const std::string& output = "out.txt") const {
    return testing_support::ExitCodeOf("cd '" + folder.path().string() + "' && " + command + " >" + output +
                                       " 2>err.txt");
  }
  int Tool(const std::string& arguments, const std::string& output = "out.txt") const {
    return Shell("'" TERRIX_TOOL_BINARY "' " + arguments, output);
  }
  std::string Out() const { return folder.ReadFile("out.txt"); }
  std::string Path(const std::string& name) const { return folder.Path(name); }
  void WriteFile(const std::string& name, const std::string& text) const { folder.WriteFile(name, text); }
  std::string ReadFile(const std::string& name) const { return folder.ReadFile(name); }
  std::string Err() const { return folder.ReadFile("err.txt"); }

  testing_support::TempFolder folder{"terrix-tool-test"};
};

}  // namespace tools_testing

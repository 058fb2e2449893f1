/*
 * Gives a test a real temporary folder to fill and inspect through short names relative to it. The
 * constructor makes the folder under a name nobody else has, the helpers put path in front of each
 * name, and the destructor deletes the whole tree.
 */
#pragma once
// A fresh host folder for drive C:, removed with everything in it afterwards.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace dos_testing {

class TestFolder {
 public:
  TestFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "terrix-dos-XXXXXX").string();
    // mkdtemp writes the final name over the X characters in the buffer itself, so pattern is the
    // real path afterwards.
    path = ::mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~TestFolder() {
    // With an error code remove_all reports failure instead of throwing, which in a destructor
    // would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  // A copy would delete the same folder a second time.
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path + "/" + name, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(path + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(path + "/" + name); }
  void MakeFolder(const std::string& name) const { std::filesystem::create_directories(path + "/" + name); }
  void MakeReadOnly(const std::string& name) const { ::chmod((path + "/" + name).c_str(), 0444); }
  void Link(const std::string& name, const std::string& target) const {
    std::filesystem::create_symlink(target, path + "/" + name);
  }

  std::string path;
};

}  // namespace dos_testing

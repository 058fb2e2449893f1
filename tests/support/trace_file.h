#pragma once
// A machine's trace written to a file of the test's own, begun afresh by each
// Open, so that a test can read back what a run showed. Close it (or let it go)
// while the machine still lives: it detaches itself from the trace.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "pc/trace_log.h"

namespace testing_support {

class TraceFile {
 public:
  TraceFile() = default;
  ~TraceFile() { Close(); }
  TraceFile(const TraceFile&) = delete;
  TraceFile& operator=(const TraceFile&) = delete;

  bool Open(pc::TraceLog& trace, const std::string& path) {
    Close();
    file_ = std::fopen(path.c_str(), "w");
    if (file_ == nullptr) return false;
    trace_ = &trace;
    trace.Attach(file_);
    return true;
  }
  void Close() {
    if (trace_ != nullptr) trace_->Attach(nullptr);
    trace_ = nullptr;
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
  }

 private:
  pc::TraceLog* trace_ = nullptr;
  std::FILE* file_ = nullptr;
};

// The messages ShowStatus showed ("--> " at row 25, column 1) in a trace file,
// in order, without their trailing blanks.
inline std::vector<std::string> StatusMessagesIn(const std::string& tracePath) {
  std::ifstream in(tracePath);
  std::vector<std::string> messages;
  const std::string marker = " text 25 1 --> ";
  for (std::string line; std::getline(in, line);) {
    std::size_t at = line.find(marker);
    if (at == std::string::npos) continue;
    std::string message = line.substr(at + marker.size());
    while (!message.empty() && message.back() == ' ') message.pop_back();
    messages.push_back(message);
  }
  return messages;
}

}  // namespace testing_support

#pragma once
// Waiting in a test for something another thread does, with a generous limit.
#include <chrono>
#include <functional>
#include <thread>

namespace testing_support {

// True once condition() holds; false when `limit` passed first.
inline bool WaitFor(const std::function<bool()>& condition,
                    std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
  auto until = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace testing_support

#include "host/temporary_files.h"

#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace host {

namespace {

// A signal handler may do little: it walks a fixed table, each entry filled
// before it is marked in use, and calls only unlink.
enum SlotState : int { kFree, kFilling, kInUse };

struct Slot {
  std::atomic<int> state{kFree};
  char path[PATH_MAX];
};

constexpr int kSlots = 32;  // far more output files than any program has open at once
Slot slots[kSlots];

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

void RemoveAndEnd(int signalNumber) {
  for (Slot& slot : slots) {
    if (slot.state.load(std::memory_order_acquire) == kInUse) ::unlink(slot.path);
  }
  // The handler was reset as it was entered: the signal, raised again, ends
  // the process once the handler returns.
  ::raise(signalNumber);
}

void EndingSignals(sigset_t& set) {
  sigemptyset(&set);
  for (int signalNumber : kEndingSignals) sigaddset(&set, signalNumber);
}

}  // namespace

void RememberTemporaryFile(const std::string& path) {
  if (path.size() >= PATH_MAX) return;
  for (Slot& slot : slots) {
    int expected = kFree;
    if (!slot.state.compare_exchange_strong(expected, kFilling, std::memory_order_acq_rel)) continue;
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    slot.state.store(kInUse, std::memory_order_release);
    return;
  }
}

void ForgetTemporaryFile(const std::string& path) {
  for (Slot& slot : slots) {
    if (slot.state.load(std::memory_order_acquire) == kInUse && path == slot.path) {
      slot.state.store(kFree, std::memory_order_release);
      return;
    }
  }
}

void RemoveTemporaryFilesOnSignal() {
  for (int signalNumber : kEndingSignals) {
    struct sigaction current{};
    // A signal the caller's parent set to be ignored (nohup, a shell's
    // background job) stays ignored.
    if (::sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    struct sigaction action{};
    action.sa_handler = RemoveAndEnd;
    action.sa_flags = SA_RESETHAND;
    EndingSignals(action.sa_mask);
    ::sigaction(signalNumber, &action, nullptr);
  }
}

SignalsHeld::SignalsHeld() {
  sigset_t set;
  EndingSignals(set);
  ::pthread_sigmask(SIG_BLOCK, &set, &saved_);
}

SignalsHeld::~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }

}  // namespace host

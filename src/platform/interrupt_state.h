// What the interrupt shields of both systems share: the state of the one shield, changed
// by the thread that holds steps and by the handler of an interrupt, which may run on any
// thread (and, on POSIX, inside a signal handler: so only lock-free atomics).
#pragma once

#include <atomic>

namespace ldporter::platform {

enum ShieldState : int {
  kNoShield,
  kOpen,                  // nothing held
  kHeld,                  // steps are under way
  kInterruptedWhileHeld,  // an interrupt waits for the steps to end
  kEnding,                // an interrupt is ending the operation or the process
};

enum class InterruptTaken {
  kEndNow,  // nothing is held: the process ends as without a shield
  kPutOff,  // the steps end first
};

// An interrupt's arrival. The holder may hold or release between the look at the state
// and the change of it; the change then fails and the state is looked at again, so the
// interrupt is put off only once the holder will see it, and never lost.
inline InterruptTaken TakeInterrupt(std::atomic<int>& state) {
  int seen = state.load();
  for (;;) {
    switch (seen) {
      case kNoShield: return InterruptTaken::kEndNow;
      case kOpen:
        if (state.compare_exchange_weak(seen, kEnding)) return InterruptTaken::kEndNow;
        break;
      case kHeld:
        if (state.compare_exchange_weak(seen, kInterruptedWhileHeld)) return InterruptTaken::kPutOff;
        break;
      default: return InterruptTaken::kPutOff;  // one has come already: the operation is ending
    }
  }
}

inline bool HoldSteps(std::atomic<int>& state) {
  int open = kOpen;
  return state.compare_exchange_strong(open, kHeld);
}

inline bool InterruptWaits(const std::atomic<int>& state) { return state.load() == kInterruptedWhileHeld; }

inline bool ReleaseSteps(std::atomic<int>& state) {
  int held = kHeld;
  if (state.compare_exchange_strong(held, kOpen)) return true;
  state = kEnding;
  return false;
}

}  // namespace ldporter::platform

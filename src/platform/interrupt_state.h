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

// An interrupt's arrival.
inline InterruptTaken TakeInterrupt(std::atomic<int>& state) {
  int seen = kOpen;
  if (state.compare_exchange_strong(seen, kEnding) || seen == kNoShield) return InterruptTaken::kEndNow;
  if (seen == kHeld) state.compare_exchange_strong(seen, kInterruptedWhileHeld);
  return InterruptTaken::kPutOff;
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

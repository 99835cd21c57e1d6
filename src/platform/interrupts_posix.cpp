#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <iterator>

#include "platform/interrupt_state.h"
#include "platform/interrupts.h"

namespace ldporter::platform {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<int> g_state{kNoShield};
volatile std::sig_atomic_t g_signal = SIGINT;  // the one that ends the process
struct sigaction g_previous[std::size(kSignals)];

// The signal's own ending, now that nothing is held: it is raised again with the system's
// action, which takes place once this handler has returned.
void EndWith(int signal) {
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigaction(signal, &byDefault, nullptr);
  raise(signal);
}

extern "C" void OnInterrupt(int signal) {
  g_signal = signal;
  if (TakeInterrupt(g_state) == InterruptTaken::kEndNow) EndWith(signal);
}

}  // namespace

InterruptShield::InterruptShield() {
  g_state = kOpen;
  struct sigaction handler {};
  handler.sa_handler = OnInterrupt;
  sigemptyset(&handler.sa_mask);
  for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &handler, &g_previous[i]);
}

InterruptShield::~InterruptShield() {
  for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
  g_state = kNoShield;
}

bool InterruptShield::Hold() { return HoldSteps(g_state); }

bool InterruptShield::Release() { return ReleaseSteps(g_state); }

bool InterruptShield::Interrupted() const { return InterruptWaits(g_state); }

void EndAsInterrupted() {
  EndWith(g_signal);
  _exit(128 + g_signal);  // not reached: the signal's default action ends the process
}

void RaiseInterrupt() { raise(SIGINT); }

}  // namespace ldporter::platform

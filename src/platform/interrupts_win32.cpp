#include <windows.h>

#include <atomic>

#include "platform/interrupt_state.h"
#include "platform/interrupts.h"

namespace ldporter::platform {
namespace {

// What a process ended by Ctrl+C ends with.
constexpr UINT kControlCExit = 0xC000013A;

std::atomic<int> g_state{kNoShield};

// Runs on a thread of its own. Returning FALSE hands the event to the system, which ends
// the process; for a closed console the process ends once this returns whatever it says,
// so a held file's steps are waited for first (the system gives some seconds).
BOOL WINAPI OnControl(DWORD /*event*/) {
  if (TakeInterrupt(g_state) == InterruptTaken::kEndNow) return FALSE;
  while (g_state.load() == kInterruptedWhileHeld) Sleep(1);
  return TRUE;
}

DWORD WINAPI ControlThread(LPVOID /*unused*/) {
  if (OnControl(CTRL_C_EVENT) == FALSE) ExitProcess(kControlCExit);
  return 0;
}

}  // namespace

InterruptShield::InterruptShield() {
  g_state = kOpen;
  SetConsoleCtrlHandler(OnControl, TRUE);
}

InterruptShield::~InterruptShield() {
  SetConsoleCtrlHandler(OnControl, FALSE);
  g_state = kNoShield;
}

bool InterruptShield::Hold() { return HoldSteps(g_state); }

bool InterruptShield::Release() { return ReleaseSteps(g_state); }

bool InterruptShield::Interrupted() const { return InterruptWaits(g_state); }

void EndAsInterrupted() { ExitProcess(kControlCExit); }

// As the system does: the handler on a thread of its own, and the process ended when the
// handler hands the event on. Returns once the handler has taken the interrupt.
void RaiseInterrupt() {
  const int before = g_state.load();
  const HANDLE thread = CreateThread(nullptr, 0, ControlThread, nullptr, 0, nullptr);
  if (thread == nullptr) return;
  while (g_state.load() == before && WaitForSingleObject(thread, 1) == WAIT_TIMEOUT) {
  }
  CloseHandle(thread);
}

}  // namespace ldporter::platform

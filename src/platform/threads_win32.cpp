// Thread primitives on Windows, from calls that Windows XP has.
#include <windows.h>

#include <bit>
#include <climits>
#include <new>

#include "platform/threads.h"

namespace ldporter::platform {

// The process's affinity mask has one bit for each processor it may run on, so a mask of 0xF gives
// 4. A mask of 0 says nothing usable, and the system's count is taken then.
unsigned AvailableProcessorCount() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) != 0 && process != 0) {
    return static_cast<unsigned>(std::popcount(static_cast<std::uintptr_t>(process)));
  }
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwNumberOfProcessors > 0 ? info.dwNumberOfProcessors : 1;
}

struct Thread::State {
  std::function<void()> Work;
  HANDLE Handle = nullptr;
};

namespace {

// The parameter is a bare pointer to the Thread's State, so that State must outlive this call; the
// destructor's wait sees to it.
DWORD WINAPI RunThread(void* parameter) {
  static_cast<Thread::State*>(parameter)->Work();
  return 0;
}

}  // namespace

Thread::Thread(std::function<void()> work, std::size_t stackSize) : state_(std::make_unique<State>()) {
  // Work has to be in place before CreateThread, because the new thread may run before that call
  // returns.
  state_->Work = std::move(work);
  // The size reserved, not the size committed at the start, which is the executable's.
  state_->Handle = CreateThread(nullptr, stackSize, RunThread, state_.get(),
                                stackSize != 0 ? STACK_SIZE_PARAM_IS_A_RESERVATION : 0, nullptr);
  if (state_->Handle == nullptr) throw std::bad_alloc();  // out of threads is out of resources
}

// Destruction joins: it blocks until the work has returned, and only then may state_ be freed.
Thread::~Thread() {
  WaitForSingleObject(state_->Handle, INFINITE);
  CloseHandle(state_->Handle);
}

// A CRITICAL_SECTION must not be moved or copied once initialized, so it lives behind the pointer.
// The owning thread may lock it again and then owes one Unlock for each Lock.
struct Mutex::State {
  CRITICAL_SECTION Section;
};

Mutex::Mutex() : state_(std::make_unique<State>()) { InitializeCriticalSection(&state_->Section); }
Mutex::~Mutex() { DeleteCriticalSection(&state_->Section); }
void Mutex::Lock() { EnterCriticalSection(&state_->Section); }
void Mutex::Unlock() { LeaveCriticalSection(&state_->Section); }

struct Semaphore::State {
  HANDLE Handle = nullptr;
};

Semaphore::Semaphore(unsigned initialCount) : state_(std::make_unique<State>()) {
  state_->Handle = CreateSemaphoreW(nullptr, static_cast<LONG>(initialCount), LONG_MAX, nullptr);
  if (state_->Handle == nullptr) throw std::bad_alloc();
}

Semaphore::~Semaphore() { CloseHandle(state_->Handle); }
void Semaphore::Release(unsigned count) { ReleaseSemaphore(state_->Handle, static_cast<LONG>(count), nullptr); }
void Semaphore::Acquire() { WaitForSingleObject(state_->Handle, INFINITE); }

}  // namespace ldporter::platform

// Thread primitives on Windows, from calls that Windows XP has.
#include <windows.h>

#include <bit>
#include <climits>
#include <new>

#include "platform/threads.h"

namespace ldporter::platform {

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
  std::function<void()> work;
  HANDLE handle = nullptr;
};

namespace {

DWORD WINAPI RunThread(void* parameter) {
  static_cast<Thread::State*>(parameter)->work();
  return 0;
}

}  // namespace

Thread::Thread(std::function<void()> work) : state_(std::make_unique<State>()) {
  state_->work = std::move(work);
  state_->handle = CreateThread(nullptr, 0, RunThread, state_.get(), 0, nullptr);
  if (state_->handle == nullptr) throw std::bad_alloc();  // out of threads is out of resources
}

Thread::~Thread() {
  WaitForSingleObject(state_->handle, INFINITE);
  CloseHandle(state_->handle);
}

struct Mutex::State {
  CRITICAL_SECTION section;
};

Mutex::Mutex() : state_(std::make_unique<State>()) { InitializeCriticalSection(&state_->section); }
Mutex::~Mutex() { DeleteCriticalSection(&state_->section); }
void Mutex::Lock() { EnterCriticalSection(&state_->section); }
void Mutex::Unlock() { LeaveCriticalSection(&state_->section); }

struct Semaphore::State {
  HANDLE handle = nullptr;
};

Semaphore::Semaphore(unsigned initialCount) : state_(std::make_unique<State>()) {
  state_->handle = CreateSemaphoreW(nullptr, static_cast<LONG>(initialCount), LONG_MAX, nullptr);
  if (state_->handle == nullptr) throw std::bad_alloc();
}

Semaphore::~Semaphore() { CloseHandle(state_->handle); }
void Semaphore::Release(unsigned count) { ReleaseSemaphore(state_->handle, static_cast<LONG>(count), nullptr); }
void Semaphore::Acquire() { WaitForSingleObject(state_->handle, INFINITE); }

}  // namespace ldporter::platform

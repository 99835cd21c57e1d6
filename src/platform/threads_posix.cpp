// Thread primitives on POSIX, from the standard library.
#include <sched.h>

#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "platform/threads.h"

namespace ldporter::platform {

unsigned AvailableProcessorCount() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    const int count = CPU_COUNT(&allowed);
    if (count > 0) return static_cast<unsigned>(count);
  }
  const unsigned hardware = std::thread::hardware_concurrency();
  return hardware > 0 ? hardware : 1;
}

struct Thread::State {
  std::thread Native;
};

Thread::Thread(std::function<void()> work) : state_(std::make_unique<State>()) {
  try {
    state_->Native = std::thread(std::move(work));
  } catch (const std::system_error&) {
    throw std::bad_alloc();  // out of threads is out of resources, like memory
  }
}

Thread::~Thread() { state_->Native.join(); }

struct Mutex::State {
  std::mutex Native;
};

Mutex::Mutex() : state_(std::make_unique<State>()) {}
Mutex::~Mutex() = default;
void Mutex::Lock() { state_->Native.lock(); }
void Mutex::Unlock() { state_->Native.unlock(); }

struct Semaphore::State {
  std::mutex Guard;
  std::condition_variable Available;
  unsigned Count = 0;
};

Semaphore::Semaphore(unsigned initialCount) : state_(std::make_unique<State>()) { state_->Count = initialCount; }
Semaphore::~Semaphore() = default;

void Semaphore::Release(unsigned count) {
  {
    const std::lock_guard<std::mutex> lock(state_->Guard);
    state_->Count += count;
  }
  if (count == 1) {
    state_->Available.notify_one();
  } else {
    state_->Available.notify_all();
  }
}

void Semaphore::Acquire() {
  std::unique_lock<std::mutex> lock(state_->Guard);
  state_->Available.wait(lock, [this] { return state_->Count > 0; });
  --state_->Count;
}

}  // namespace ldporter::platform

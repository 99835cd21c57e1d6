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
  std::thread thread;
};

Thread::Thread(std::function<void()> work) : state_(std::make_unique<State>()) {
  try {
    state_->thread = std::thread(std::move(work));
  } catch (const std::system_error&) {
    throw std::bad_alloc();  // out of threads is out of resources, like memory
  }
}

Thread::~Thread() { state_->thread.join(); }

struct Mutex::State {
  std::mutex mutex;
};

Mutex::Mutex() : state_(std::make_unique<State>()) {}
Mutex::~Mutex() = default;
void Mutex::Lock() { state_->mutex.lock(); }
void Mutex::Unlock() { state_->mutex.unlock(); }

struct Semaphore::State {
  std::mutex mutex;
  std::condition_variable available;
  unsigned count = 0;
};

Semaphore::Semaphore(unsigned initialCount) : state_(std::make_unique<State>()) { state_->count = initialCount; }
Semaphore::~Semaphore() = default;

void Semaphore::Release(unsigned count) {
  {
    const std::lock_guard<std::mutex> lock(state_->mutex);
    state_->count += count;
  }
  if (count == 1) {
    state_->available.notify_one();
  } else {
    state_->available.notify_all();
  }
}

void Semaphore::Acquire() {
  std::unique_lock<std::mutex> lock(state_->mutex);
  state_->available.wait(lock, [this] { return state_->count > 0; });
  --state_->count;
}

}  // namespace ldporter::platform

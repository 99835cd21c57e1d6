// Thread primitives on POSIX: the standard library's, and pthreads for a thread's stack size.
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <climits>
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
  // Pid 0 asks about the calling thread. The call fails when the kernel's mask is wider than
  // cpu_set_t; the count then comes from hardware_concurrency, which may be 0 when unknown.
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    const int count = CPU_COUNT(&allowed);
    if (count > 0) return static_cast<unsigned>(count);
  }
  const unsigned hardware = std::thread::hardware_concurrency();
  return hardware > 0 ? hardware : 1;
}

// Lives on the heap because the new thread reads it through a raw pointer.
struct Thread::State {
  std::function<void()> Work;
  pthread_t Native{};
};

namespace {

void* RunThread(void* parameter) {
  static_cast<Thread::State*>(parameter)->Work();
  return nullptr;
}

}  // namespace

Thread::Thread(std::function<void()> work, std::size_t stackSize) : state_(std::make_unique<State>()) {
  // Stored before pthread_create, since the thread may run before that call returns.
  state_->Work = std::move(work);
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) throw std::bad_alloc();
  if (stackSize != 0) pthread_attr_setstacksize(&attributes, std::max(stackSize, static_cast<std::size_t>(PTHREAD_STACK_MIN)));
  const int started = pthread_create(&state_->Native, &attributes, RunThread, state_.get());
  pthread_attr_destroy(&attributes);
  // A throw here skips the destructor, so no join is tried on a thread that never started; state_
  // is still freed.
  if (started != 0) throw std::bad_alloc();  // out of threads is out of resources, like memory
}

// Blocks until Work returns; state_ is freed only after that.
Thread::~Thread() { pthread_join(state_->Native, nullptr); }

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
  // One unit lets one waiter through. After Release(3) with five waiting, all wake, three pass and
  // two sleep again.
  if (count == 1) {
    state_->Available.notify_one();
  } else {
    state_->Available.notify_all();
  }
}

void Semaphore::Acquire() {
  std::unique_lock<std::mutex> lock(state_->Guard);
  // Rechecked under Guard after each wakeup, spurious ones included, so Count can't drop below
  // zero.
  state_->Available.wait(lock, [this] { return state_->Count > 0; });
  --state_->Count;
}

}  // namespace ldporter::platform

// Threads for the platform seam: the few primitives the program's thread pool is built
// from. std::thread on POSIX; CreateThread, critical sections and semaphores on Windows,
// which Windows XP has (its runtime, and so std::thread and std::mutex, lacks them).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace ldporter::platform {

// The processors this process may run on: its CPU affinity, at least 1.
unsigned AvailableProcessorCount();

// A thread running `work`, which must not throw; joined when the object goes.
class Thread {
 public:
  // With the system's stack size, or `stackSize` bytes of stack (rounded up to what the
  // system takes) for a thread that needs little: stacks take address space, which a
  // 32-bit process has little of. Throws std::bad_alloc when no thread can start.
  explicit Thread(std::function<void()> work, std::size_t stackSize = 0);
  ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

class Mutex {
 public:
  Mutex();
  ~Mutex();
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void Lock();
  void Unlock();

  struct State;

 private:
  std::unique_ptr<State> state_;
};

// Holds a Mutex for its lifetime.
class MutexLock {
 public:
  explicit MutexLock(Mutex& mutex) : mutex_(mutex) { mutex_.Lock(); }
  ~MutexLock() { mutex_.Unlock(); }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

 private:
  Mutex& mutex_;
};

class Semaphore {
 public:
  explicit Semaphore(unsigned initialCount = 0);
  ~Semaphore();
  Semaphore(const Semaphore&) = delete;
  Semaphore& operator=(const Semaphore&) = delete;

  void Release(unsigned count = 1);
  void Acquire();

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace ldporter::platform

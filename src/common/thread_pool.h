// A fixed set of threads that share out independent pieces of work: the entry codec's
// pieces and records, and whole entries on export. Built on the platform's primitives,
// so it is the same code on every system.
#pragma once

#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "platform/threads.h"

namespace ldporter {

class ThreadPool {
 public:
  // `threadCount` threads in all: the calling thread and threadCount - 1 workers, or as
  // many of those as the system lets start (ThreadCount() says how many did). The
  // workers have the system's stack size, or `stackSize` bytes (platform::Thread).
  explicit ThreadPool(unsigned threadCount, std::size_t stackSize = 0);
  // Runs what is still queued, then stops the workers.
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  unsigned ThreadCount() const { return static_cast<unsigned>(workers_.size()) + 1; }

  // Runs task(i) for every i below `count` and returns when all have run. The calling
  // thread takes part, so a task may itself call ForEach. When tasks throw, the exception
  // of the lowest index is rethrown, after every task has run.
  void ForEach(std::size_t count, const std::function<void(std::size_t)>& task);

  struct JobState;

  // A submitted job, waited for once: after the first Wait or Abandon, the others return
  // at once (a wait that threw is done too, so that an owner going away does not wait again).
  class Ticket {
   public:
    // Returns when the job has run, rethrowing what it threw.
    void Wait();
    // Returns when the job has run, for a job whose outcome nobody wants any more: what
    // it threw is dropped.
    void Abandon();

   private:
    friend class ThreadPool;
    explicit Ticket(std::shared_ptr<JobState> state) : state_(std::move(state)) {}
    void WaitOnce();

    std::shared_ptr<JobState> state_;
    bool waited_ = false;
  };

  // Runs `job` on a worker; without workers, at once on the calling thread.
  Ticket Submit(std::function<void()> job);

 private:
  void Enqueue(std::function<void()> job);
  void WorkerLoop();

  platform::Mutex mutex_;
  std::deque<std::function<void()>> queue_;  // an empty function tells a worker to stop
  platform::Semaphore queued_;
  std::vector<std::unique_ptr<platform::Thread>> workers_;
};

// Threads for an operation whose calling thread reads, writes and waits while the others
// decode or encode: one for every processor the process may use, and the caller.
unsigned OperationThreadCount();

}  // namespace ldporter

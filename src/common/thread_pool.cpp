#include "common/thread_pool.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <new>
#include <utility>

namespace ldporter {

struct ThreadPool::JobState {
  platform::Semaphore Done;
  std::exception_ptr Error;
};

namespace {

// What the threads of one ForEach share. Helpers that start after every index has been
// taken find nothing to do, so the caller never waits for a queued helper.
struct Loop {
  Loop(std::size_t count, const std::function<void(std::size_t)>& task) : Count(count), Task(&task) {}

  void Run() {
    for (;;) {
      const std::size_t index = Next.fetch_add(1);
      if (index >= Count) return;
      try {
        (*Task)(index);
      } catch (...) {
        const platform::MutexLock lock(ErrorMutex);
        if (index < ErrorIndex) {
          ErrorIndex = index;
          Error = std::current_exception();
        }
      }
      if (Finished.fetch_add(1) + 1 == Count) AllDone.Release();
    }
  }

  const std::size_t Count;
  const std::function<void(std::size_t)>* Task;  // only read while indices are left
  std::atomic<std::size_t> Next{0};
  std::atomic<std::size_t> Finished{0};
  platform::Semaphore AllDone;
  platform::Mutex ErrorMutex;
  std::size_t ErrorIndex = std::numeric_limits<std::size_t>::max();
  std::exception_ptr Error;
};

}  // namespace

ThreadPool::ThreadPool(unsigned threadCount, std::size_t stackSize) {
  for (unsigned i = 1; i < threadCount; ++i) {
    try {
      workers_.push_back(std::make_unique<platform::Thread>([this] { WorkerLoop(); }, stackSize));
    } catch (const std::bad_alloc&) {
      // Short of memory or threads: the pool works with the threads it has. (Thrown out
      // of here, it would leave the workers started so far waiting for work forever.)
      break;
    }
  }
}

ThreadPool::~ThreadPool() {
  for (std::size_t i = 0; i < workers_.size(); ++i) Enqueue({});
  workers_.clear();  // joins
}

void ThreadPool::Enqueue(std::function<void()> job) {
  {
    const platform::MutexLock lock(mutex_);
    queue_.push_back(std::move(job));
  }
  queued_.Release();
}

void ThreadPool::WorkerLoop() {
  for (;;) {
    queued_.Acquire();
    std::function<void()> job;
    {
      const platform::MutexLock lock(mutex_);
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    if (!job) return;
    job();
  }
}

void ThreadPool::ForEach(std::size_t count, const std::function<void(std::size_t)>& task) {
  if (count == 0) return;
  auto loop = std::make_shared<Loop>(count, task);
  const std::size_t helpers = std::min(workers_.size(), count - 1);
  for (std::size_t i = 0; i < helpers; ++i) Enqueue([loop] { loop->Run(); });
  loop->Run();
  loop->AllDone.Acquire();
  // Taken out of the shared state: a late helper may be the one that frees it.
  if (std::exception_ptr error = std::exchange(loop->Error, nullptr)) std::rethrow_exception(error);
}

ThreadPool::Ticket ThreadPool::Submit(std::function<void()> job) {
  auto state = std::make_shared<JobState>();
  auto run = [state, job = std::move(job)] {
    try {
      job();
    } catch (...) {
      state->Error = std::current_exception();
    }
    state->Done.Release();
  };
  if (workers_.empty()) {
    run();
  } else {
    Enqueue(std::move(run));
  }
  return Ticket(std::move(state));
}

void ThreadPool::Ticket::WaitOnce() {
  if (waited_) return;
  waited_ = true;
  state_->Done.Acquire();
}

void ThreadPool::Ticket::Wait() {
  WaitOnce();
  if (std::exception_ptr error = std::exchange(state_->Error, nullptr)) std::rethrow_exception(error);
}

void ThreadPool::Ticket::Abandon() {
  WaitOnce();
  state_->Error = nullptr;
}

unsigned OperationThreadCount() { return platform::AvailableProcessorCount() + 1; }

}  // namespace ldporter

// Long work on a thread of its own (from the seam), which counts how far it has come and
// stops between entries when asked to. The window keeps answering meanwhile, reads the
// count on a timer of its own (a message for every entry would cost more than a small
// entry's work) and reads the job's result once it has heard that the work ended.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/threads.h"

namespace ldporter::gui {

struct JobProgress {
  std::uint64_t EntriesDone = 0;
  std::uint64_t EntriesTotal = 0;
  std::uint64_t BytesDone = 0;
  std::uint64_t BytesTotal = 0;
};

class WorkJob {
 public:
  explicit WorkJob(HWND window) : window_(window) {}
  virtual ~WorkJob() = default;
  WorkJob(const WorkJob&) = delete;
  WorkJob& operator=(const WorkJob&) = delete;

  // Runs Work() on a new thread; kJobFinished is posted when it returns.
  void Start();
  // Waits for the thread, which ends soon after Cancel(). Before the job is destroyed.
  void Join() { thread_.reset(); }

  void Cancel() { cancelled_ = true; }
  // Work() has returned: a kJobFinished is this job's, not one of a job stopped before it.
  bool Finished() const { return finished_; }
  bool Cancelled() const { return cancelled_; }

  // Where the work stands, at any time.
  JobProgress Progress();

 protected:
  virtual void Work() = 0;

  void SetTotals(std::uint64_t entries, std::uint64_t bytes);
  void Count(std::uint64_t entries, std::uint64_t bytes);

 private:
  HWND window_;
  std::atomic<bool> cancelled_{false};
  std::atomic<bool> finished_{false};
  platform::Mutex progressLock_;
  JobProgress progress_;
  std::unique_ptr<platform::Thread> thread_;
};

}  // namespace ldporter::gui

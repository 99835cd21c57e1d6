/*
 * Runs the derived class's Work() on a thread and guards the progress figures with one lock, so
 * that a reader gets all four as one consistent set.
 */
#include "gui/work_job.h"

#include "gui/app_messages.h"

namespace ldporter::gui {

void WorkJob::Start() {
  thread_ = std::make_unique<platform::Thread>([this] {
    Work();
    // Set before the message is posted, so that whoever handles kJobFinished already finds
    // Finished() true.
    finished_ = true;
    PostMessageW(window_, kJobFinished, 0, 0);
  });
}

JobProgress WorkJob::Progress() {
  platform::MutexLock lock(progressLock_);
  return progress_;
}

void WorkJob::SetTotals(std::uint64_t entries, std::uint64_t bytes) {
  platform::MutexLock lock(progressLock_);
  progress_.EntriesTotal = entries;
  progress_.BytesTotal = bytes;
}

void WorkJob::Count(std::uint64_t entries, std::uint64_t bytes) {
  platform::MutexLock lock(progressLock_);
  progress_.EntriesDone += entries;
  progress_.BytesDone += bytes;
}

}  // namespace ldporter::gui

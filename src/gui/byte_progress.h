// The progress of a backup's steps as one count of bytes (a restore checks the backup, then
// copies it, so its steps add up to twice the backup's size), and its words.
#pragma once

#include <cstdint>

#include <string>

#include "archive/archive_backup.h"
#include "front/backup_words.h"
#include "front/words.h"
#include "gui/work_job.h"

namespace ldporter::gui {

class ByteProgress {
 public:
  // `steps`: how many steps of the file's size the operation takes (1 or 2).
  explicit ByteProgress(std::uint64_t steps) : steps_(steps) {}

  // Where the operation stands once the step has `done` of `total` bytes: the total of all
  // its steps, and the bytes counted since the last call.
  struct Reading {
    std::uint64_t Total = 0;
    std::uint64_t Added = 0;
  };
  Reading Advance(BackupStep step, std::uint64_t done, std::uint64_t total) {
    const std::uint64_t before = step == BackupStep::kCopy && steps_ > 1 ? total : 0;
    const std::uint64_t position = before + done;
    const std::uint64_t added = position > counted_ ? position - counted_ : 0;
    counted_ += added;
    return {total * steps_, added};
  }

 private:
  std::uint64_t steps_;
  std::uint64_t counted_ = 0;
};

// "Copying <archive>: 12 of 300 MiB".
std::wstring BackupProgressText(const Words& say, BackupCommand command, BackupStep step, const BackupFiles& files,
                                const JobProgress& progress);

}  // namespace ldporter::gui

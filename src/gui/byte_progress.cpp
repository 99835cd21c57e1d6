/*
 * Writes the progress line of a backup or restore from its step and the bytes counted so far.
 */
#include "gui/byte_progress.h"

namespace ldporter::gui {

std::wstring BackupProgressText(const Words& say, BackupCommand command, BackupStep step, const BackupFiles& files,
                                const JobProgress& progress) {
  // The divisions round down: 1.5 MiB done shows as 1.
  const std::uint64_t mebibytes = std::uint64_t{1} << 20;
  return say(L"{}: {} of {} MiB", L"{}：{} / {} MiB",
             {DescribeBackupStep(say, command, step, files), std::to_wstring(progress.BytesDone / mebibytes),
              std::to_wstring(progress.BytesTotal / mebibytes)});
}

}  // namespace ldporter::gui

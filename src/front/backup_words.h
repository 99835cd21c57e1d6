// The backup of an archive as the front ends speak of it: its three files, the step under
// way, how a command ended, and what the user can do about a problem.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "archive/archive_backup.h"
#include "front/words.h"

namespace ldporter {

enum class BackupCommand { kBackup, kRestore, kCheck };

// The three files, named after the archive as the user gave it.
struct BackupFiles {
  std::wstring Archive;
  std::wstring Backup;
  std::wstring Checksum;
};

BackupFiles BackupFilesOf(const std::wstring& archivePath);

// What went wrong, with which file, and what the user can do about it.
std::wstring DescribeBackupProblem(const Words& say, BackupOutcome outcome, const BackupFiles& files);

// The step under way, for its progress: "Copying <archive>", say.
std::wstring DescribeBackupStep(const Words& say, BackupCommand command, BackupStep step, const BackupFiles& files);

// What a failed command left, where the problem does not say it already.
std::optional<std::wstring> DescribeWhatWasLeft(const Words& say, BackupCommand command, BackupOutcome outcome,
                                                const BackupFiles& files);

std::wstring DescribeSuccess(const Words& say, BackupCommand command, const BackupFiles& files);

// The backup's size, digest and time, as its checksum file records them.
std::wstring DescribeChecksum(const Words& say, const BackupChecksum& checksum);

// A read-only file that was not replaced, and what to do.
std::wstring DescribeReadOnly(const Words& say, std::wstring_view path);

// That import keeps the backup there is, made before the first import.
std::wstring DescribeKeptBackup(const Words& say, const BackupFiles& files, const BackupChecksum& checksum);

}  // namespace ldporter

// What ldkit's backup, restore and import share of the backup: its files, the copy or
// check run with its progress shown and an interrupt heard, and its problems in words.
#pragma once

#include <string>

#include "archive/archive_backup.h"
#include "kit/kit_command.h"

namespace ldporter::kit {

enum class BackupCommand { kBackup, kRestore, kCheck };

// The three files, named after the archive as the user gave it.
struct BackupFiles {
  std::wstring Archive;
  std::wstring Backup;
  std::wstring Checksum;
};

BackupFiles BackupFilesOf(const std::wstring& archivePath);

// Runs the command on the archive's backup with its progress drawn; an interrupt stops a
// copy, whose temporary file then goes with it. `force`: backup replaces an existing one.
BackupOutcome OperateOnBackup(BackupCommand command, bool force, const BackupFiles& files, KitContext& context);

// What went wrong, with which file, and what the user can do about it.
std::wstring DescribeBackupProblem(const Words& say, BackupOutcome outcome, const BackupFiles& files);

}  // namespace ldporter::kit

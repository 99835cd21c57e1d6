// What ldkit's backup, restore and import share of the backup: the copy or check run with
// its progress shown and an interrupt heard.
#pragma once

#include "archive/archive_backup.h"
#include "front/backup_words.h"
#include "kit/kit_command.h"

namespace ldporter::kit {

// Runs the command on the archive's backup with its progress drawn; an interrupt stops a
// copy, whose temporary file then goes with it. `force`: backup replaces an existing one.
BackupOutcome OperateOnBackup(BackupCommand command, bool force, const BackupFiles& files, KitContext& context);

}  // namespace ldporter::kit

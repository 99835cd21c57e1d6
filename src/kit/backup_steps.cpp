#include "kit/backup_steps.h"

#include <optional>

#include "platform/interrupts.h"

namespace ldporter::kit {
namespace {

// Draws the progress of each step, and stops the copy when an interrupt comes, so that
// its temporary file goes with it.
BackupProgress ShowProgress(BackupCommand command, const BackupFiles& files, KitContext& context,
                            const platform::InterruptShield& shield) {
  return [command, &files, &context, &shield, shownStep = std::optional<BackupStep>()](
             BackupStep step, std::uint64_t done, std::uint64_t total) mutable {
    if (shield.Interrupted()) return false;
    // A new step's line may be shorter than the last one's.
    if (shownStep != step) context.Out.EndProgress();
    shownStep = step;
    context.Out.Progress(DescribeBackupStep(context.Say, command, step, files), done, total);
    return true;
  };
}

}  // namespace

BackupOutcome OperateOnBackup(BackupCommand command, bool force, const BackupFiles& files, KitContext& context) {
  // Held for the whole operation: an interrupt is seen between two pieces of the copy,
  // which then stops and removes what it wrote.
  platform::InterruptShield shield;
  if (!shield.Hold()) return BackupOutcome::kStopped;
  const BackupProgress progress = ShowProgress(command, files, context, shield);
  BackupOutcome outcome = BackupOutcome::kDone;
  switch (command) {
    case BackupCommand::kBackup: outcome = BackupArchive(files.Archive, force, progress); break;
    case BackupCommand::kRestore: outcome = RestoreArchive(files.Archive, progress); break;
    case BackupCommand::kCheck: outcome = VerifyBackup(files.Archive, progress); break;
  }
  // An interrupt after the last piece came too late to stop anything: the outcome stands.
  shield.Release();
  context.Out.EndProgress();
  return outcome;
}

}  // namespace ldporter::kit

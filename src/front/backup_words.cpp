/*
 * Turns the outcomes, steps and results of the backup commands into sentences for the user, in
 * English and Chinese. BackupFilesOf derives the three paths once, and the other functions pick
 * from them the file that each sentence is about. After a failure DescribeBackupProblem tells the
 * cause and DescribeWhatWasLeft may add what became of the files; after a success DescribeSuccess
 * speaks instead. Nothing here touches the disk or keeps state.
 */
#include "front/backup_words.h"

#include "front/named_archive.h"
#include "platform/platform.h"

namespace ldporter {
namespace {

// The archive or the backup could not be read.
std::wstring DescribeCannotRead(const Words& say, std::wstring_view path) {
  // One argument list fills both wordings, here and in every other call, so the placeholders of
  // the two must stand for the same things in the same order.
  return say(L"Cannot read {}: check that you may read it and that no other program holds it.",
             L"无法读取 {}：请检查是否有读取权限，以及是否被其他程序占用。", {path});
}

}  // namespace

BackupFiles BackupFilesOf(const std::wstring& archivePath) {
  // The backup and checksum paths both derive from the archive's path as given, so a relative path
  // stays relative in the sentences if those two functions only add to it.
  return {archivePath, BackupPath(archivePath), ChecksumPath(archivePath)};
}

// The switch has no default, so a compiler that warns of unhandled enumerators can point out a new
// outcome; without a case of its own it would give an empty text.
std::wstring DescribeBackupProblem(const Words& say, BackupOutcome outcome, const BackupFiles& files) {
  const std::wstring_view archive = files.Archive;
  const std::wstring_view backup = files.Backup;
  const std::wstring_view checksum = files.Checksum;
  switch (outcome) {
    case BackupOutcome::kBackupExists:
      return say(L"{} exists already: use --force to replace it.", L"{} 已存在：如要替换它，请加 --force。", {backup});
    // The checksum file is at fault here, so it comes first and the backup second; the two
    // mismatches below blame the backup and pass the paths the other way round.
    case BackupOutcome::kChecksumInvalid:
      return say(
          L"{} is damaged or is not a checksum file of ldkit, so {} cannot be checked. Make a new backup with "
          L"ldkit backup --force while the archive is sound.",
          L"{} 已损坏或不是 ldkit 的校验和文件，因此无法检查 {}。请在存档完好时用 ldkit backup --force "
          L"重新备份。",
          {checksum, backup});
    case BackupOutcome::kSizeMismatch:
      return say(
          L"{} is damaged: its size is not the one {} records. Make a new backup with ldkit backup --force "
          L"while the archive is sound.",
          L"{} 已损坏：其大小与 {} 记录的不符。请在存档完好时用 ldkit backup --force 重新备份。", {backup, checksum});
    case BackupOutcome::kDigestMismatch:
      return say(
          L"{} is damaged: its SHA-256 is not the one {} records. Make a new backup with ldkit backup "
          L"--force while the archive is sound.",
          L"{} 已损坏：其 SHA-256 与 {} 记录的不符。请在存档完好时用 ldkit backup --force 重新备份。",
          {backup, checksum});
    case BackupOutcome::kArchiveMissing:
      return say(L"{} does not exist: run ldkit in the game folder, or give the archive's path.",
                 L"{} 不存在：请在游戏目录中运行 ldkit，或给出存档的路径。", {archive});
    case BackupOutcome::kArchiveUnreadable: return DescribeCannotRead(say, archive);
    case BackupOutcome::kBackupMissing:
      return say(L"{} does not exist: make a backup first with ldkit backup.", L"{} 不存在：请先用 ldkit backup 备份。",
                 {backup});
    case BackupOutcome::kBackupUnreadable: return DescribeCannotRead(say, backup);
    // A checksum file that is absent and one that cannot be read share this outcome, so the
    // sentence has to allow for both.
    case BackupOutcome::kChecksumMissing:
      return say(
          L"{} is missing or cannot be read, so {} cannot be checked. Make a new backup with ldkit backup "
          L"--force while the archive is sound.",
          L"{} 不存在或无法读取，因此无法检查 {}。请在存档完好时用 ldkit backup --force 重新备份。",
          {checksum, backup});
    case BackupOutcome::kBackupUnwritable:
      return say(L"Cannot write {}: check the free space and that you may write in its folder.",
                 L"无法写入 {}：请检查磁盘空间，以及是否有该目录的写入权限。", {backup});
    // Unlike the case above, this one asks for another backup, because the backup itself may be
    // new already while its checksum file is not.
    case BackupOutcome::kChecksumUnwritable:
      return say(L"Cannot write {}: check the free space and that you may write in its folder, then back up again.",
                 L"无法写入 {}：请检查磁盘空间，以及是否有该目录的写入权限，然后重新备份。", {checksum});
    case BackupOutcome::kArchiveUnwritable:
      return say(
          L"Cannot write {}: check the free space, that you may write in its folder and that the game is not "
          L"running.",
          L"无法写入 {}：请检查磁盘空间、该目录的写入权限，以及游戏是否正在运行。", {archive});
    case BackupOutcome::kBackupReadOnly: return DescribeReadOnly(say, backup);
    case BackupOutcome::kChecksumReadOnly: return DescribeReadOnly(say, checksum);
    case BackupOutcome::kArchiveReadOnly: return DescribeReadOnly(say, archive);
    case BackupOutcome::kInUse: return DescribeInUse(say, archive);
    case BackupOutcome::kStopped: return say(L"Stopped by an interrupt.", L"已被中断。");
    case BackupOutcome::kOutOfMemory:
      return say(L"Not enough memory for the copy: close other programs and try again.",
                 L"内存不足，无法复制：请关闭其他程序后重试。");
    // Success is no problem to describe: it leaves the switch and gives an empty text.
    case BackupOutcome::kDone: break;
  }
  return {};
}

std::wstring DescribeBackupStep(const Words& say, BackupCommand command, BackupStep step, const BackupFiles& files) {
  // The step is tested before the command, as a check reads the backup whichever command it
  // belongs to: a restore that is still checking names the backup, and names the archive only once
  // it goes on to another step.
  if (step == BackupStep::kCheck) return say(L"Checking {}", L"正在检查 {}", {files.Backup});
  if (command == BackupCommand::kRestore) return say(L"Restoring {}", L"正在恢复 {}", {files.Archive});
  return say(L"Copying {}", L"正在复制 {}", {files.Archive});
}

// An empty optional means that there is nothing to add. The outcome matters for a backup only, so
// call this for a command that has failed: a restore gets the same sentence for every outcome,
// kDone included.
std::optional<std::wstring> DescribeWhatWasLeft(const Words& say, BackupCommand command, BackupOutcome outcome,
                                                const BackupFiles& files) {
  switch (command) {
    case BackupCommand::kBackup:
      // A backup that exists is refused as it is; a checksum file that could not be put in
      // place may leave a new backup beside an older checksum file, which then fails its check.
      if (outcome == BackupOutcome::kBackupExists || outcome == BackupOutcome::kChecksumUnwritable) return {};
      return say(L"No new backup was made.", L"未生成新的备份。");
    case BackupCommand::kRestore: return say(L"{} was not changed.", L"{} 未被改动。", {files.Archive});
    // A check has no sentence about what was left, whatever its outcome.
    case BackupCommand::kCheck: break;
  }
  return {};
}

// The command alone chooses the sentence, with no outcome to consult, so the caller must know
// already that the command ended well.
std::wstring DescribeSuccess(const Words& say, BackupCommand command, const BackupFiles& files) {
  switch (command) {
    case BackupCommand::kBackup:
      return say(L"Backed up {} to {}; its checksum is in {}.", L"已将 {} 备份为 {}，校验和保存在 {}。",
                 {files.Archive, files.Backup, files.Checksum});
    case BackupCommand::kRestore:
      return say(L"Restored {} from {}, which matches its checksum file.", L"{} 已用 {} 恢复，备份与其校验和文件相符。",
                 {files.Archive, files.Backup});
    case BackupCommand::kCheck:
      return say(L"{} matches its checksum file {}.", L"{} 与其校验和文件 {} 相符。", {files.Backup, files.Checksum});
  }
  return {};
}

std::wstring DescribeChecksum(const Words& say, const BackupChecksum& checksum) {
  const std::string hex = DigestHex(checksum.Digest);
  // The English pattern has no unit after the size because Counted is given the noun in both
  // numbers; the Chinese pattern carries the unit itself.
  return say(L"{}, SHA-256 {}, backed up {}.", L"{} 字节，SHA-256 {}，备份时间 {}。",
             {say.Counted(checksum.Size, L"byte", L"bytes"), platform::TextFromUtf8(hex),
              platform::TextFromUtf8(checksum.Time)});
}

std::wstring DescribeReadOnly(const Words& say, std::wstring_view path) {
  return say(
      L"{} is read-only, so it was not replaced: clear its read-only attribute (Properties, or attrib -r) and "
      L"run again.",
      L"{} 是只读文件，因此未被替换：请清除它的只读属性（在“属性”中，或用 attrib -r），然后再运行。", {path});
}

std::wstring DescribeKeptBackup(const Words& say, const BackupFiles& files, const BackupChecksum& checksum) {
  // The Chinese sentence is built so that the path still precedes the time, as in the English one.
  return say(L"Keeping the backup {} of {}, made before the first import.",
             L"保留 {} 中 {} 的备份，即第一次导入之前的副本。", {files.Backup, platform::TextFromUtf8(checksum.Time)});
}

}  // namespace ldporter

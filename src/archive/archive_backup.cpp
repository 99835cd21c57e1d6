#include "archive/archive_backup.h"

#include <chrono>
#include <new>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>
#include <variant>
#include <vector>

#include "archive/backup_checksum.h"
#include "common/hashed_copy.h"
#include "common/staged_file.h"
#include "platform/file_lock.h"
#include "platform/platform.h"

namespace ldporter {
namespace {

using platform::File;

constexpr std::wstring_view kBackupSuffix = L".bak";
constexpr std::wstring_view kChecksumSuffix = L".sha256";

// The last component of a path.
std::wstring_view FileNameOf(std::wstring_view path) { return path.substr(platform::FileNameStart(path)); }

PassProgress ForStep(const BackupProgress& progress, BackupStep step) {
  if (!progress) return {};
  return [&progress, step](std::uint64_t done, std::uint64_t total) { return progress(step, done, total); };
}

BackupOutcome PassFailure(PassStatus status, BackupOutcome unreadable, BackupOutcome unwritable) {
  switch (status) {
    case PassStatus::kReadFailed: return unreadable;
    case PassStatus::kWriteFailed: return unwritable;
    case PassStatus::kStopped: return BackupOutcome::kStopped;
    case PassStatus::kDone: break;
  }
  return BackupOutcome::kDone;
}

// A file to read from start to end, with its size; or why it cannot be.
struct Source {
  std::optional<File> Opened;
  std::uint64_t Size = 0;
  BackupOutcome Failure = BackupOutcome::kDone;
};

Source OpenSource(const std::wstring& path, BackupOutcome missing, BackupOutcome unreadable) {
  Source source;
  source.Opened = File::Open(path, File::Mode::kReadSequential);
  const std::optional<std::uint64_t> size = source.Opened ? source.Opened->Size() : std::nullopt;
  if (!size) {
    source.Opened.reset();
    source.Failure = platform::PathExists(path) ? unreadable : missing;
    return source;
  }
  source.Size = *size;
  return source;
}

// The archive's lock, held while the operation runs; kInUse when another program holds
// it. An archive that cannot be opened at all is not locked: the operation meets it as
// missing or unreadable, or (restore) brings it back.
std::variant<platform::FileLock, BackupOutcome> LockArchive(const std::wstring& path, platform::FileLock::Kind kind) {
  std::variant<platform::FileLock, platform::FileLock::Refusal> held = platform::FileLock::Take(path, kind);
  if (const auto* refusal = std::get_if<platform::FileLock::Refusal>(&held)) {
    if (*refusal == platform::FileLock::Refusal::kInUse) return BackupOutcome::kInUse;
    return platform::FileLock();
  }
  return std::get<platform::FileLock>(std::move(held));
}

struct ChecksumRead {
  std::optional<BackupChecksum> Checksum;
  BackupOutcome Failure = BackupOutcome::kDone;
};

ChecksumRead ReadChecksumFile(const std::wstring& path) {
  const std::optional<File> file = File::Open(path, File::Mode::kReadSequential);
  if (!file) return {std::nullopt, BackupOutcome::kChecksumMissing};
  std::vector<std::uint8_t> bytes(kMaxChecksumFileSize + 1);
  const File::ReadResult read = file->ReadAt(0, bytes);
  if (!read.Ok) return {std::nullopt, BackupOutcome::kChecksumMissing};
  if (read.Count > kMaxChecksumFileSize) return {std::nullopt, BackupOutcome::kChecksumInvalid};
  std::optional<BackupChecksum> checksum =
      ParseChecksumFile(std::string_view(reinterpret_cast<const char*>(bytes.data()), read.Count));
  if (!checksum) return {std::nullopt, BackupOutcome::kChecksumInvalid};
  return {std::move(checksum), BackupOutcome::kDone};
}

// The backup, open, after a check against its checksum file.
struct CheckedBackup {
  BackupOutcome Outcome = BackupOutcome::kDone;
  std::optional<File> Backup;
  BackupChecksum Checksum;
};

CheckedBackup CheckBackup(const std::wstring& archivePath, const BackupProgress& progress) {
  CheckedBackup checked;
  Source backup = OpenSource(BackupPath(archivePath), BackupOutcome::kBackupMissing, BackupOutcome::kBackupUnreadable);
  if (!backup.Opened) {
    checked.Outcome = backup.Failure;
    return checked;
  }
  ChecksumRead read = ReadChecksumFile(ChecksumPath(archivePath));
  if (!read.Checksum) {
    checked.Outcome = read.Failure;
    return checked;
  }
  checked.Checksum = std::move(*read.Checksum);
  if (backup.Size != checked.Checksum.Size) {
    checked.Outcome = BackupOutcome::kSizeMismatch;
    return checked;
  }
  const PassResult pass = HashFile(*backup.Opened, backup.Size, ForStep(progress, BackupStep::kCheck));
  if (pass.Status != PassStatus::kDone) {
    checked.Outcome = PassFailure(pass.Status, BackupOutcome::kBackupUnreadable, BackupOutcome::kBackupUnreadable);
  } else if (pass.Digest != checked.Checksum.Digest) {
    checked.Outcome = BackupOutcome::kDigestMismatch;
  }
  checked.Backup = std::move(backup.Opened);
  return checked;
}

BackupOutcome MakeBackup(const std::wstring& archivePath, bool force, const BackupProgress& progress) {
  const std::variant<platform::FileLock, BackupOutcome> lock =
      LockArchive(archivePath, platform::FileLock::Kind::kShared);
  if (const BackupOutcome* refused = std::get_if<BackupOutcome>(&lock)) return *refused;
  const Source archive = OpenSource(archivePath, BackupOutcome::kArchiveMissing, BackupOutcome::kArchiveUnreadable);
  if (!archive.Opened) return archive.Failure;
  const std::wstring backupPath = BackupPath(archivePath);
  const bool hadBackup = platform::PathExists(backupPath);
  if (hadBackup && !force) return BackupOutcome::kBackupExists;

  // A copy of the archive: of the file it is, through any link, with its permissions.
  std::optional<StagedFile> copy = StagedFile::Create(backupPath, archivePath);
  if (!copy) return BackupOutcome::kBackupUnwritable;
  const PassResult pass =
      CopyHashing(*archive.Opened, archive.Size, copy->File(), ForStep(progress, BackupStep::kCopy));
  if (pass.Status != PassStatus::kDone) {
    return PassFailure(pass.Status, BackupOutcome::kArchiveUnreadable, BackupOutcome::kBackupUnwritable);
  }
  if (!copy->Finish()) return BackupOutcome::kBackupUnwritable;

  const BackupChecksum checksum{pass.Digest, archive.Size, UtcTimeText(std::chrono::system_clock::now())};
  const std::string text = FormatChecksumFile(checksum, platform::FileNameBytes(FileNameOf(backupPath)));
  std::optional<StagedFile> checksumFile = StagedFile::Create(ChecksumPath(archivePath));
  if (!checksumFile ||
      !checksumFile->File().WriteAt(0, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())) ||
      !checksumFile->Finish()) {
    return BackupOutcome::kChecksumUnwritable;
  }

  // Both files are whole and on the disk; only the two renames are left, and neither is
  // made when either file they replace is read-only.
  if (copy->TargetIsReadOnly()) return BackupOutcome::kBackupReadOnly;
  if (checksumFile->TargetIsReadOnly()) return BackupOutcome::kChecksumReadOnly;
  if (!copy->Place()) return BackupOutcome::kBackupUnwritable;
  if (!checksumFile->Place()) {
    // A backup that was not there before goes again. One that replaced an older backup
    // cannot: the checksum file it finds (the old one, or none) then fails its check.
    if (!hadBackup) platform::RemoveFile(backupPath);
    return BackupOutcome::kChecksumUnwritable;
  }
  return BackupOutcome::kDone;
}

BackupOutcome PutBackupInPlace(const std::wstring& archivePath, const BackupProgress& progress) {
  const std::variant<platform::FileLock, BackupOutcome> lock =
      LockArchive(archivePath, platform::FileLock::Kind::kExclusive);
  if (const BackupOutcome* refused = std::get_if<BackupOutcome>(&lock)) return *refused;
  const CheckedBackup checked = CheckBackup(archivePath, progress);
  if (checked.Outcome != BackupOutcome::kDone) return checked.Outcome;
  // The archive is the file a link of that name leads to, which keeps its permissions; one
  // that is gone comes back with its backup's, which are the archive's own.
  const std::wstring archiveFile = platform::FollowLinks(archivePath);
  std::optional<StagedFile> restored =
      StagedFile::Create(archiveFile, platform::PathExists(archiveFile) ? archiveFile : BackupPath(archivePath));
  if (!restored) return BackupOutcome::kArchiveUnwritable;
  const PassResult pass =
      CopyHashing(*checked.Backup, checked.Checksum.Size, restored->File(), ForStep(progress, BackupStep::kCopy));
  if (pass.Status != PassStatus::kDone) {
    return PassFailure(pass.Status, BackupOutcome::kBackupUnreadable, BackupOutcome::kArchiveUnwritable);
  }
  // The bytes put in place are the ones hashed here, whatever changed since the check.
  if (pass.Digest != checked.Checksum.Digest) return BackupOutcome::kDigestMismatch;
  if (!restored->Finish()) return BackupOutcome::kArchiveUnwritable;
  if (restored->TargetIsReadOnly()) return BackupOutcome::kArchiveReadOnly;
  if (!restored->Place()) return BackupOutcome::kArchiveUnwritable;
  return BackupOutcome::kDone;
}

// No exception leaves the module: the copy's buffers of a few MiB may be refused, and
// what was written is removed on the way out.
template <class Operation>
BackupOutcome OutOfMemoryAsOutcome(const Operation& operation) {
  try {
    return operation();
  } catch (const std::bad_alloc&) {
    return BackupOutcome::kOutOfMemory;
  } catch (const std::length_error&) {
    return BackupOutcome::kOutOfMemory;
  }
}

}  // namespace

std::wstring BackupPath(const std::wstring& archivePath) { return archivePath + std::wstring(kBackupSuffix); }

std::wstring ChecksumPath(const std::wstring& archivePath) {
  return BackupPath(archivePath) + std::wstring(kChecksumSuffix);
}

std::optional<BackupChecksum> ReadBackupChecksum(const std::wstring& archivePath) {
  return ReadChecksumFile(ChecksumPath(archivePath)).Checksum;
}

BackupOutcome BackupArchive(const std::wstring& archivePath, bool force, const BackupProgress& progress) {
  return OutOfMemoryAsOutcome([&] { return MakeBackup(archivePath, force, progress); });
}

BackupOutcome VerifyBackup(const std::wstring& archivePath, const BackupProgress& progress) {
  return OutOfMemoryAsOutcome([&] { return CheckBackup(archivePath, progress).Outcome; });
}

BackupOutcome RestoreArchive(const std::wstring& archivePath, const BackupProgress& progress) {
  return OutOfMemoryAsOutcome([&] { return PutBackupInPlace(archivePath, progress); });
}

}  // namespace ldporter

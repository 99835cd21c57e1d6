// A backup of an archive beside it, its check against its checksum file, and its return
// in place of the archive. Every file is written under a temporary name, flushed and
// renamed, so that a copy cut off part-way never looks whole and a file is replaced only
// by a whole one. Nothing here prints: outcomes come back as values, progress through a
// callback, and the front end words them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "archive/backup_checksum.h"

namespace ldporter {

// How an operation ended. A front end that tells them apart by exit status: 0 for kDone;
// 1 for a problem the operation found (kBackupExists, kChecksumInvalid, kSizeMismatch,
// kDigestMismatch); 2 for the rest, a file that cannot be read or written among them.
enum class BackupOutcome : std::uint8_t {
  kDone,             // backed up; the backup matches its checksum file; restored
  kBackupExists,     // a backup is there, and replacing it was not asked for
  kChecksumInvalid,  // the checksum file is not one of ours, or is damaged
  kSizeMismatch,     // the backup's size differs from the one its checksum file records
  kDigestMismatch,   // the backup's SHA-256 differs from the one its checksum file records
  kArchiveMissing,
  kArchiveUnreadable,  // cannot be opened, or read to its end
  kBackupMissing,
  kBackupUnreadable,
  kChecksumMissing,     // not there, or cannot be read
  kBackupUnwritable,    // the copy cannot be created, written, put on the disk or renamed
  kChecksumUnwritable,  // the same for the checksum file
  kArchiveUnwritable,   // the restored copy cannot be written or put in the archive's place
  kBackupReadOnly,      // the backup to be replaced is a read-only file
  kChecksumReadOnly,    // the checksum file to be replaced is a read-only file
  kArchiveReadOnly,     // the archive to be restored over is a read-only file
  kInUse,               // another program holds the archive's lock; nothing was done
  kStopped,             // the progress callback asked to stop
  kOutOfMemory,
};

// What the bytes being counted are for: copying a file, or checking the backup.
enum class BackupStep : std::uint8_t { kCopy, kCheck };

// Told how far the current step has come, in bytes of the file it reads: 0 first, then
// after every piece of a few MiB, last the total. Returning false stops the operation,
// which then ends as a failure would: what it wrote is removed. May be empty.
using BackupProgress = std::function<bool(BackupStep step, std::uint64_t done, std::uint64_t total)>;

// <archive>.bak and <archive>.bak.sha256, beside the archive.
std::wstring BackupPath(const std::wstring& archivePath);
std::wstring ChecksumPath(const std::wstring& archivePath);

// What the checksum file beside the archive's backup records; nothing when it is missing,
// cannot be read or is not one of ours.
std::optional<BackupChecksum> ReadBackupChecksum(const std::wstring& archivePath);

// Backup holds the archive's lock shared while it copies it, restore exclusive while it
// replaces it; neither waits for it.

// Copies the archive to its backup and writes the checksum file (step kCopy). An existing
// backup is refused unless `force`, and is then replaced only once the new one is whole;
// on any failure no backup is left that was not there before.
// The backup is a copy of the file the archive's path leads to, links followed, with its
// permissions.
BackupOutcome BackupArchive(const std::wstring& archivePath, bool force, const BackupProgress& progress);

// Compares the backup with its checksum file: its size, then its SHA-256 (step kCheck).
BackupOutcome VerifyBackup(const std::wstring& archivePath, const BackupProgress& progress);

// Verifies the backup (step kCheck), then copies it over the archive (step kCopy); the
// backup stays. On a mismatch or any failure the archive is left as it was. Where the
// archive's path is a symbolic link, the file it leads to is replaced and the link stays;
// the archive keeps its permissions.
BackupOutcome RestoreArchive(const std::wstring& archivePath, const BackupProgress& progress);

}  // namespace ldporter

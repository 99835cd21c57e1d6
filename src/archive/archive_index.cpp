/*
 * Opens an archive under a lock, checks its magic and loads its entry table, handing back lock,
 * file, size, header and table together, or the reason it failed. It also works out how much of an
 * entry's data the file really holds.
 */
#include "archive/archive_index.h"

#include <algorithm>
#include <array>
#include <optional>
#include <variant>
#include <vector>

#include "common/byte_buffer.h"

namespace ldporter {

std::uint64_t StoredInFile(const OpenedArchive& archive, const EntryRecord& record) {
  const std::uint64_t position = DataPosition(record, archive.Header.BlockSize);
  // The comparison comes first because the unsigned subtraction would wrap for data placed past
  // the end. With a 10000-byte file, data at 8192 and a StoredSize of 4096, the result is 1808.
  const std::uint64_t inFile = position < archive.FileSize ? archive.FileSize - position : 0;
  return std::min<std::uint64_t>(record.StoredSize, inFile);
}

ArchiveIndexRead ReadArchiveIndex(const std::wstring& archivePath, platform::FileLock::Kind lock) {
  // The lock is taken before the file is opened, so header, size and table are all read while it
  // is held.
  std::variant<platform::FileLock, platform::FileLock::Refusal> held = platform::FileLock::Take(archivePath, lock);
  if (const auto* refusal = std::get_if<platform::FileLock::Refusal>(&held)) {
    return *refusal == platform::FileLock::Refusal::kInUse ? IndexFailure::kInUse : IndexFailure::kOpenFailed;
  }
  std::optional<platform::File> file = platform::File::Open(archivePath, platform::File::Mode::kReadRandomAccess);
  if (!file) return IndexFailure::kOpenFailed;

  // A header or table that the file's end cuts short reads as zeros, not as an error.
  std::array<std::uint8_t, kArchiveHeaderSize> headerBytes{};
  if (!file->ReadAt(0, headerBytes).Ok) return IndexFailure::kReadFailed;
  const ArchiveHeader header = ParseArchiveHeader(headerBytes);
  if (header.Magic != kArchiveMagic) return IndexFailure::kBadMagic;

  // Only the part of the table that the file holds is read and kept.
  const std::optional<std::uint64_t> fileSize = file->Size();
  if (!fileSize) return IndexFailure::kReadFailed;
  const std::uint64_t tableSize = std::uint64_t{header.EntryCount} * kEntryRecordSize;
  // A 40-byte file that claims 1000 entries gives min(16000, 24) = 24, so memory follows the file
  // and not the claimed count.
  const std::uint64_t present =
      std::min(tableSize, *fileSize > kArchiveHeaderSize ? *fileSize - kArchiveHeaderSize : 0);
  std::optional<std::vector<std::uint8_t>> tableBytes = ZeroedVector(present);
  if (!tableBytes) return IndexFailure::kNoMemory;
  const platform::File::ReadResult read = file->ReadAt(kArchiveHeaderSize, *tableBytes);
  if (!read.Ok) return IndexFailure::kReadFailed;
  // Drops the tail the read did not fill, so the table's length states what was really read.
  tableBytes->resize(read.Count);
  return OpenedArchive{std::get<platform::FileLock>(std::move(held)), std::move(*file), *fileSize, header,
                       EntryTable(header.EntryCount, std::move(*tableBytes))};
}

}  // namespace ldporter

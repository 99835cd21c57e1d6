#include "archive/archive_index.h"

#include <algorithm>
#include <array>
#include <limits>
#include <new>
#include <vector>

namespace ldporter {

std::optional<ArchiveIndex> ReadArchiveIndex(const std::wstring& archivePath) {
  std::optional<platform::File> file = platform::File::Open(archivePath, platform::File::Mode::kReadRandomAccess);
  if (!file) {
    platform::ConsoleWrite(L"打开文件失败！\n");
    return std::nullopt;
  }

  // A header or table that the file's end cuts short reads as zeros, not as an error.
  std::array<std::uint8_t, kArchiveHeaderSize> headerBytes{};
  if (!file->ReadAt(0, headerBytes).Ok) {
    platform::ConsoleWrite(L"读取文件出错！\n");
    return std::nullopt;
  }
  const ArchiveHeader header = ParseArchiveHeader(headerBytes);
  if (header.Magic != kArchiveMagic) {
    platform::ConsoleWrite(L"LINKDATA 文件格式错误！\n");
    return std::nullopt;
  }

  // Only the part of the table that the file holds is read and kept.
  const std::optional<std::uint64_t> fileSize = file->Size();
  if (!fileSize) {
    platform::ConsoleWrite(L"读取文件出错！\n");
    return std::nullopt;
  }
  const std::uint64_t tableSize = std::uint64_t{header.EntryCount} * kEntryRecordSize;
  const std::uint64_t present =
      std::min(tableSize, *fileSize > kArchiveHeaderSize ? *fileSize - kArchiveHeaderSize : 0);
  if (present > std::numeric_limits<std::size_t>::max()) throw std::bad_alloc();  // a 32-bit build
  std::vector<std::uint8_t> tableBytes(static_cast<std::size_t>(present), 0);
  const platform::File::ReadResult read = file->ReadAt(kArchiveHeaderSize, tableBytes);
  if (!read.Ok) {
    platform::ConsoleWrite(L"读取文件出错！\n");
    return std::nullopt;
  }
  tableBytes.resize(read.Count);
  return ArchiveIndex{std::move(*file), *fileSize, header, EntryTable(header.EntryCount, tableBytes)};
}

}  // namespace ldporter

// Builds LINKDATA archives for tests, the sample-archive tool and the benchmarks: header,
// entry table and data, each entry at a 2048-byte boundary, the file a multiple of 2048.
// Every field can be set by hand to make damaged archives.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "support/chunked_entry_builder.h"

namespace ldporter::testing {

inline constexpr std::uint32_t kArchiveMagic = 0x00102A49;

struct BuiltRecord {
  std::int64_t Offset = 0;  // in blocks of 2048 bytes
  std::uint32_t StoredSize = 0;
  std::uint32_t UnpackedSize = 0;
  friend bool operator==(const BuiltRecord&, const BuiltRecord&) = default;
};

class ArchiveBuilder {
 public:
  // A plain entry: its content as it is.
  ArchiveBuilder& Plain(std::span<const std::uint8_t> content);
  // A compressed entry holding `content`, chunked as the archives do it.
  ArchiveBuilder& Compressed(std::span<const std::uint8_t> content);
  // An entry with the given stored bytes and UnpackedSize (non-zero: compressed).
  ArchiveBuilder& Stored(std::span<const std::uint8_t> stored, std::uint32_t unpackedSize);
  // A record written as given, with no data of its own.
  ArchiveBuilder& Record(BuiltRecord record);

  ArchiveBuilder& Magic(std::uint32_t magic);
  ArchiveBuilder& EntryCount(std::uint32_t entryCount);  // default: the entries added
  ArchiveBuilder& BlockSize(std::uint32_t blockSize);    // default 2048; data stays laid out in 2048s
  ArchiveBuilder& Reserved(std::uint32_t reserved);

  Bytes Build() const;
  // The records as Build lays them out.
  std::vector<BuiltRecord> Records() const;
  void WriteTo(const std::filesystem::path& path) const;

 private:
  struct Entry {
    Bytes Stored;
    std::uint32_t UnpackedSize = 0;
    std::optional<BuiltRecord> FixedRecord;
  };
  std::vector<Entry> entries_;
  std::uint32_t magic_ = kArchiveMagic;
  std::optional<std::uint32_t> entryCount_;
  std::uint32_t blockSize_ = 2048;
  std::uint32_t reserved_ = 0;
};

// The record of entry n in archive bytes.
BuiltRecord ReadRecord(std::span<const std::uint8_t> archive, std::uint32_t entry);

// The EntryCount of archive bytes that hold a whole header.
std::uint32_t ReadEntryCount(std::span<const std::uint8_t> archive);

// The entries whose records the archive bytes hold wholly.
std::uint32_t RecordsInFile(std::span<const std::uint8_t> archive);

}  // namespace ldporter::testing

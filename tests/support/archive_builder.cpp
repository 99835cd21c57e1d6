/*
 * Collects entries and header fields through chained calls and lays them out as archive bytes.
 * Nothing is computed until Records or Build runs, so fields may be set in any order, while
 * entries keep the order in which they were added. Records works out where the data of each entry
 * goes, and Build writes those records and then appends the data in the same order. The two must
 * advance in step, or the offsets would point at the wrong bytes. The free functions at the end
 * read the same layout back.
 */
#include "support/archive_builder.h"

#include <algorithm>

#include "common/little_endian.h"
#include "support/temp_dir.h"

namespace ldporter::testing {
namespace {

constexpr std::size_t kBlock = 2048;
constexpr std::size_t kHeaderSize = 16;
constexpr std::size_t kRecordSize = 16;

// 1 gives 2048, 2048 stays 2048, 2049 gives 4096, and 0 stays 0.
std::size_t RoundUpToBlock(std::size_t size) { return (size + kBlock - 1) / kBlock * kBlock; }

}  // namespace

ArchiveBuilder& ArchiveBuilder::Plain(std::span<const std::uint8_t> content) { return Stored(content, 0); }

ArchiveBuilder& ArchiveBuilder::Compressed(std::span<const std::uint8_t> content) {
  // Empty content gives an UnpackedSize of 0, the same value that Plain writes.
  return Stored(ChunkLikeTheArchives(content), static_cast<std::uint32_t>(content.size()));
}

ArchiveBuilder& ArchiveBuilder::Stored(std::span<const std::uint8_t> stored, std::uint32_t unpackedSize) {
  entries_.push_back({Bytes(stored.begin(), stored.end()), unpackedSize, std::nullopt});
  return *this;
}

ArchiveBuilder& ArchiveBuilder::Record(BuiltRecord record) {
  entries_.push_back({{}, 0, record});
  return *this;
}

ArchiveBuilder& ArchiveBuilder::Magic(std::uint32_t magic) {
  magic_ = magic;
  return *this;
}

ArchiveBuilder& ArchiveBuilder::EntryCount(std::uint32_t entryCount) {
  entryCount_ = entryCount;
  return *this;
}

ArchiveBuilder& ArchiveBuilder::BlockSize(std::uint32_t blockSize) {
  blockSize_ = blockSize;
  return *this;
}

ArchiveBuilder& ArchiveBuilder::Reserved(std::uint32_t reserved) {
  reserved_ = reserved;
  return *this;
}

std::vector<BuiltRecord> ArchiveBuilder::Records() const {
  std::vector<BuiltRecord> records;
  // Three entries need 16 + 3 * 16 = 64 bytes of header and table, so the data starts at 2048, in
  // block 1. If the first entry has 3000 bytes it fills two blocks, and the next one starts in
  // block 3.
  std::size_t position = RoundUpToBlock(kHeaderSize + kRecordSize * entries_.size());
  for (const Entry& entry : entries_) {
    // A fixed record goes in as given and does not move the position, since Build appends no data
    // for it.
    if (entry.FixedRecord) {
      records.push_back(*entry.FixedRecord);
      continue;
    }
    records.push_back({static_cast<std::int64_t>(position / kBlock), static_cast<std::uint32_t>(entry.Stored.size()),
                       entry.UnpackedSize});
    position += RoundUpToBlock(entry.Stored.size());
  }
  return records;
}

Bytes ArchiveBuilder::Build() const {
  const std::vector<BuiltRecord> records = Records();
  Bytes archive(RoundUpToBlock(kHeaderSize + kRecordSize * entries_.size()), 0);
  StoreLe32(&archive[0], magic_);
  // A count set by hand changes only this field. The table keeps its size and holds a record for
  // each entry added.
  StoreLe32(&archive[4], entryCount_.value_or(static_cast<std::uint32_t>(entries_.size())));
  StoreLe32(&archive[8], blockSize_);
  StoreLe32(&archive[12], reserved_);
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    std::uint8_t* record = &archive[kHeaderSize + kRecordSize * i];
    StoreLe64(record, static_cast<std::uint64_t>(records[i].Offset));
    StoreLe32(record + 8, records[i].StoredSize);
    StoreLe32(record + 12, records[i].UnpackedSize);
    if (entries_[i].FixedRecord) continue;
    const Bytes& stored = entries_[i].Stored;
    archive.insert(archive.end(), stored.begin(), stored.end());
    // Padding after each entry puts the next one at the block its record names and keeps the whole
    // file a multiple of 2048.
    archive.resize(RoundUpToBlock(archive.size()), 0);
  }
  return archive;
}

void ArchiveBuilder::WriteTo(const std::filesystem::path& path) const { WriteFileBytes(path, Build()); }

BuiltRecord ReadRecord(std::span<const std::uint8_t> archive, std::uint32_t entry) {
  // The position is not checked against the size, so the caller must pass an entry whose record
  // lies wholly in the archive.
  const std::uint8_t* record = archive.data() + kHeaderSize + kRecordSize * entry;
  return {static_cast<std::int64_t>(LoadLe64(record)), LoadLe32(record + 8), LoadLe32(record + 12)};
}

std::uint32_t ReadEntryCount(std::span<const std::uint8_t> archive) { return LoadLe32(archive.data() + 4); }

std::uint32_t RecordsInFile(std::span<const std::uint8_t> archive) {
  // 2048 bytes have room for (2048 - 16) / 16 = 127 records, so a count field of 500 gives 127 and
  // one of 3 gives 3.
  const std::uint64_t inFile = archive.size() < kHeaderSize ? 0 : (archive.size() - kHeaderSize) / kRecordSize;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(inFile, ReadEntryCount(archive)));
}

}  // namespace ldporter::testing

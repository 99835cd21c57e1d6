#include "support/random_import_folder.h"

#include <algorithm>
#include <random>

#include "support/archive_builder.h"
#include "support/chunked_entry_builder.h"
#include "support/sample_content.h"

namespace ldporter::testing {
namespace {

constexpr std::uint32_t kBlock = 2048;
constexpr std::uint32_t kFarEntry = 4'000'000'000;  // its record lies 64 GB into the file

// std::mt19937's numbers are the same everywhere; the standard's distributions are not.
class Draw {
 public:
  explicit Draw(std::uint32_t seed) : engine_(seed) {}
  std::uint32_t Below(std::uint32_t bound) { return static_cast<std::uint32_t>(engine_() % bound); }
  bool OneIn(std::uint32_t chances) { return Below(chances) == 0; }

 private:
  std::mt19937 engine_;
};

struct Entry {
  BuiltRecord Record;
  Bytes Stored;  // written at the record's Offset, when not empty
};

// Each record of its own kind; data is laid out from `nextBlock` on.
std::vector<Entry> DrawEntries(Draw& draw, std::uint32_t count, std::uint64_t nextBlock) {
  std::vector<Entry> entries;
  for (std::uint32_t i = 0; i < count; ++i) {
    Entry entry;
    const std::uint32_t seed = draw.Below(1000);
    switch (draw.Below(9)) {
      case 0: entry.Record = {static_cast<std::int64_t>(nextBlock), 0, 0}; break;  // empty
      case 1:                                                                      // the same data as the entry before
        if (i > 0) entry.Record = entries.back().Record;
        break;
      case 2:  // beginning a block into the data of the entry before
        if (i > 0 && entries.back().Record.StoredSize > kBlock) {
          const BuiltRecord& before = entries.back().Record;
          entry.Record = {before.Offset + 1, 1 + draw.Below(before.StoredSize - kBlock), 0};
        }
        break;
      case 3:
        entry.Record = {static_cast<std::int64_t>(40 + draw.Below(40)), 1 + draw.Below(3000), 0};
        break;                                                    // past the end
      case 4: entry.Record = {0, 1 + draw.Below(100), 0}; break;  // over the header
      case 5:
      case 6: {
        const Bytes content = TextContent(1 + draw.Below(9000), seed);
        entry.Stored = ChunkLikeTheArchives(content);
        entry.Record = {static_cast<std::int64_t>(nextBlock), static_cast<std::uint32_t>(entry.Stored.size()),
                        static_cast<std::uint32_t>(content.size())};
        break;
      }
      default: break;
    }
    if (entry.Record.StoredSize == 0 && entry.Record.Offset == 0 && entry.Stored.empty()) {
      entry.Stored = TextContent(1 + draw.Below(5000), seed);  // a plain entry of its own
      entry.Record = {static_cast<std::int64_t>(nextBlock), static_cast<std::uint32_t>(entry.Stored.size()), 0};
    }
    nextBlock += (entry.Stored.size() + kBlock - 1) / kBlock;
    entries.push_back(std::move(entry));
  }
  return entries;
}

Bytes Lay(const std::vector<Entry>& entries, std::uint32_t entryCount) {
  Bytes archive;
  const auto put = [&archive](std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) archive.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  };
  for (const std::uint32_t field : {kArchiveMagic, entryCount, kBlock, 0xDEADBEEFU}) put(field, 4);
  for (const Entry& entry : entries) {
    put(static_cast<std::uint64_t>(entry.Record.Offset), 8);
    put(entry.Record.StoredSize, 4);
    put(entry.Record.UnpackedSize, 4);
  }
  for (const Entry& entry : entries) {
    if (entry.Stored.empty()) continue;
    const std::uint64_t at = static_cast<std::uint64_t>(entry.Record.Offset) * kBlock;
    const std::uint64_t end = (at + entry.Stored.size() + kBlock - 1) / kBlock * kBlock;
    if (archive.size() < end) archive.resize(end, 0);
    std::ranges::copy(entry.Stored, archive.begin() + static_cast<std::ptrdiff_t>(at));
  }
  return archive;
}

// The file's length from the slot's: empty, one short of it, just filling it, one over.
std::uint32_t DrawLength(Draw& draw, std::uint64_t slot) {
  switch (draw.Below(5)) {
    case 0: return 0;
    case 1: return slot > 0 ? static_cast<std::uint32_t>(slot - 1) : 0;
    case 2: return static_cast<std::uint32_t>(slot);
    case 3: return static_cast<std::uint32_t>(slot + 1);
    default: return draw.Below(9000);
  }
}

}  // namespace

RandomImportFolder MakeRandomImportFolder(std::uint32_t seed) {
  Draw draw(seed);
  const std::uint32_t count = 1 + draw.Below(6);
  // A declared table longer than the records the file holds (its data behind the whole
  // table, as a real one would be), or one far past the end.
  std::uint32_t entryCount = count;
  if (draw.OneIn(4)) entryCount = count + 200 + draw.Below(200);
  if (draw.OneIn(6)) entryCount = 0xFFFFFFFF;
  const std::uint64_t tableEnd = 16 + 16 * std::uint64_t{entryCount == 0xFFFFFFFF ? count : entryCount};
  const std::vector<Entry> entries = DrawEntries(draw, count, (tableEnd + kBlock - 1) / kBlock);
  RandomImportFolder folder{Lay(entries, entryCount), {}};
  // Cut short somewhere (maybe inside the table), or longer by less than a block.
  if (draw.OneIn(4))
    folder.Archive.resize(16 + draw.Below(static_cast<std::uint32_t>(folder.Archive.size() - 15)));
  else if (draw.OneIn(3))
    folder.Archive.resize(folder.Archive.size() + 1 + draw.Below(kBlock - 1), 0xEE);

  const std::uint32_t files = 1 + draw.Below(4);
  for (std::uint32_t i = 0; i < files; ++i) {
    // Sometimes a number past the records laid out, or far past the end of an absurd table.
    std::uint32_t entry = draw.Below(count + 1);
    if (entryCount == 0xFFFFFFFF && draw.OneIn(3)) entry = kFarEntry;
    const BuiltRecord record = entry < count ? entries[entry].Record : BuiltRecord{};
    const std::uint64_t slot = (std::uint64_t{record.StoredSize} + kBlock - 1) / kBlock * kBlock;
    const std::uint32_t length = DrawLength(draw, slot);
    const std::uint32_t contentSeed = draw.Below(1000);
    Bytes content = draw.OneIn(2) ? NoiseContent(length, contentSeed) : TextContent(length, contentSeed);
    // Two names for one entry now and then: 00003.data and 3.data.
    std::string name = std::to_string(entry) + ".data";
    if (draw.OneIn(2)) name.insert(0, name.size() < 10 ? 10 - name.size() : 0, '0');
    const bool taken = std::ranges::any_of(folder.Files, [&](const auto& file) { return file.first == name; });
    if (!taken) folder.Files.emplace_back(std::move(name), std::move(content));
  }
  return folder;
}

}  // namespace ldporter::testing

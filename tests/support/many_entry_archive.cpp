/*
 * Writes an archive of a chosen number of entries, in which every hundredth holds the same
 * compressed text and the others are empty. The header and table are filled in memory first, with
 * each data position worked out ahead; the slots are then written in the same order. Both loops
 * have to pick the same entries and slot size, or the records would point at the wrong blocks.
 */
#include "support/many_entry_archive.h"

#include <fstream>
#include <stdexcept>

#include "common/little_endian.h"
#include "support/archive_builder.h"
#include "support/chunked_entry_builder.h"
#include "support/sample_content.h"

namespace ldporter::testing {
namespace {

constexpr std::uint64_t kBlock = 2048;
constexpr std::uint32_t kCompressedEvery = 100;

}  // namespace

void WriteManyEntryArchive(const std::filesystem::path& path, std::uint32_t entries) {
  const Bytes content = TextContent(1000, 1);
  const Bytes stored = ChunkLikeTheArchives(content);
  // The table is rounded up to whole blocks: 1000 entries need 16016 bytes and get 16384, so data
  // starts at block 8.
  const std::uint64_t dataStart = (16 + 16 * std::uint64_t{entries} + kBlock - 1) / kBlock * kBlock;
  Bytes table(dataStart, 0);
  StoreLe32(&table[0], kArchiveMagic);
  StoreLe32(&table[4], entries);
  StoreLe32(&table[8], kBlock);
  std::uint64_t end = dataStart;
  for (std::uint32_t entry = 0; entry < entries; ++entry) {
    std::uint8_t* record = &table[16 + 16 * std::size_t{entry}];
    StoreLe64(record, end / kBlock);
    if (entry % kCompressedEvery != 0) continue;  // empty, where the next data begins
    StoreLe32(record + 8, static_cast<std::uint32_t>(stored.size()));
    StoreLe32(record + 12, static_cast<std::uint32_t>(content.size()));
    // Moves on by the whole padded slot, which keeps end on a block boundary and the division
    // above exact.
    end += (stored.size() + kBlock - 1) / kBlock * kBlock;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(table.data()), static_cast<std::streamsize>(table.size()));
  Bytes slot(stored);
  slot.resize((stored.size() + kBlock - 1) / kBlock * kBlock, 0);
  for (std::uint32_t entry = 0; entry < entries; entry += kCompressedEvery) {
    out.write(reinterpret_cast<const char*>(slot.data()), static_cast<std::streamsize>(slot.size()));
  }
  // A stream that has failed stays failed, so a file that could not be opened shows here too.
  if (!out) throw std::runtime_error("cannot write the archive");
}

}  // namespace ldporter::testing

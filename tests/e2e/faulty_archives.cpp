/*
 * Builds damaged archives in memory with the archive builder, then sets the length of the finished
 * bytes, so that the header and records still promise more than the file holds.
 */
#include "e2e/faulty_archives.h"

#include <string_view>

#include "support/sample_content.h"

namespace ldporter::testing {
namespace {

Bytes AsBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

}  // namespace

Bytes EveryFault() {
  ArchiveBuilder builder;
  // The order of these calls gives the entry numbers, and the cut below relies on the last one
  // being entry 6.
  builder.Plain(TextContent(3000, 0))
      .Stored(ChunkedEntryBuilder().Stored(Bytes{0x78, 'a', 'b', 'c'}).Build(), 4)
      .Compressed(TextContent(20000, 2))
      .Stored(ChunkedEntryBuilder().Zlib(TextContent(500, 3)).PlainSize(400).Build(), 400)
      .Record({1000, 4096, 0})
      .Stored(ChunkedEntryBuilder().Zlib(AsBytes("words")).Raw(100, Bytes(20, 1)).PlainSize(400).Build(false), 400)
      .Compressed(NoiseContent(10000, 6));
  Bytes archive = builder.Build();
  const BuiltRecord last = ReadRecord(archive, 6);
  // Offsets count blocks of 2048 bytes, so an offset of 3 means byte 6144. Keeping half of the
  // stored bytes damages this entry alone, as long as its data lies last.
  archive.resize(static_cast<std::size_t>(last.Offset) * 2048 + last.StoredSize / 2);
  return archive;
}

Bytes CutTable() {
  ArchiveBuilder builder;
  builder.EntryCount(1000).Plain({});
  Bytes archive = builder.Build();
  // A 16-byte header and 127 records of 16 bytes fill 2048 bytes exactly, so the cut falls between
  // two records, not inside one.
  archive.resize(2048);
  return archive;
}

}  // namespace ldporter::testing

// The single-threaded inflate-only bound of an archive: every compressed entry decoded by
// plain zlib, one after another, from memory; then the sizes that export's memory is
// measured against. Prints key=value lines.
//   archive_inflate_bound <archive>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

#include "archive/archive_format.h"
#include "bench/plain_zlib.h"
#include "support/temp_dir.h"

int main(int argc, char** argv) {
  using ldporter::EntryRecord;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <archive>\n", argv[0]);
    return 2;
  }
  const std::vector<std::uint8_t> archive = ldporter::testing::ReadFileBytes(argv[1]);
  // Taking the header with the fixed-size first<16>() needs at least that many bytes, so a shorter
  // file stops here.
  if (archive.size() < ldporter::kArchiveHeaderSize) {
    std::fprintf(stderr, "%s: not an archive\n", argv[1]);
    return 1;
  }
  const std::span<const std::uint8_t> bytes(archive);
  const ldporter::ArchiveHeader header = ldporter::ParseArchiveHeader(bytes.first<ldporter::kArchiveHeaderSize>());
  std::vector<EntryRecord> records;
  for (std::uint32_t entry = 0; entry < header.EntryCount; ++entry) {
    // Records sit back to back after the header: entry 2's record starts at byte 16 + 2 × 16 = 48.
    const std::uint64_t at = ldporter::RecordPosition(entry);
    records.push_back(ldporter::ParseEntryRecord(bytes.subspan(at).first<ldporter::kEntryRecordSize>()));
  }

  std::uint64_t largestStored = 0;
  std::uint64_t largestPlain = 0;
  // The file is in memory and the whole table parsed by now, so the clock covers neither disk
  // reads nor record parsing.
  const auto start = std::chrono::steady_clock::now();
  for (const EntryRecord& record : records) {
    const auto stored = bytes.subspan(ldporter::DataPosition(record, header.BlockSize), record.StoredSize);
    largestStored = std::max<std::uint64_t>(largestStored, stored.size());
    // An entry stored plain counts towards both maxima but is never decoded, so it adds next to
    // nothing to the time.
    if (!record.IsCompressed()) {
      largestPlain = std::max<std::uint64_t>(largestPlain, stored.size());
      continue;
    }
    // Each call allocates a fresh output, so the measured seconds include that allocation as well
    // as the inflating.
    const std::vector<std::uint8_t> plain = ldporter::bench::PlainZlibDecode(stored);
    // A failed decode comes back empty, and UnpackedSize is nonzero past the check above, so a
    // failure cannot pass for a match.
    if (plain.size() != record.UnpackedSize) {
      std::fprintf(stderr, "%s: an entry does not decode\n", argv[1]);
      return 1;
    }
    largestPlain = std::max<std::uint64_t>(largestPlain, plain.size());
  }
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  std::printf("archive_bytes=%zu\ninflate_seconds=%.4f\nlargest_stored=%llu\nlargest_plain=%llu\n", archive.size(),
              seconds.count(), static_cast<unsigned long long>(largestStored),
              static_cast<unsigned long long>(largestPlain));
  return 0;
}

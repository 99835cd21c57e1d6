// Import of one entry file into an archive, both made of the fuzzer's bytes, by the
// program's own RunImport in a fresh folder. The first byte names the entry, the next two
// give the file's length, the file's bytes follow and the rest is the archive. Whatever
// they hold, import changes nothing of the archive but the entry's record and its old
// slot, and grows it by no more than the entry's new data, and by what its plan said.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <vector>

#include "archive/archive_format.h"
#include "archive/codec/entry_codec.h"
#include "archive/import.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_pool.h"
#include "fuzz/scratch_folder.h"
#include "fuzz/silent_reporters.h"
#include "support/temp_dir.h"

namespace {

using ldporter::fuzz::Check;
using Bytes = std::vector<std::uint8_t>;

constexpr const char* kArchiveFile = "LINKDATA_A_ENG.BIN";
constexpr std::size_t kPrefixSize = 3;  // the entry number, then the file's length

struct Facts {
  bool Importable = false;  // an archive import takes, with a record for the entry
  ldporter::EntryRecord Old;
  std::uint64_t TableEnd = 0;
};

Facts ReadFacts(const Bytes& archive, std::uint32_t entry) {
  std::array<std::uint8_t, ldporter::kArchiveHeaderSize> header{};  // a short file reads as zeros
  std::copy_n(archive.begin(), std::min(archive.size(), header.size()), header.begin());
  const ldporter::ArchiveHeader parsed = ldporter::ParseArchiveHeader(header);
  Facts facts;
  facts.Importable = parsed.Magic == ldporter::kArchiveMagic && parsed.BlockSize == ldporter::kArchiveBlockSize &&
                     entry < parsed.EntryCount;
  facts.TableEnd = ldporter::RecordPosition(parsed.EntryCount);
  std::array<std::uint8_t, ldporter::kEntryRecordSize> record{};  // so does a record past the end
  const std::uint64_t recordAt = ldporter::RecordPosition(entry);
  for (std::size_t i = 0; i < record.size() && recordAt + i < archive.size(); ++i) record[i] = archive[recordAt + i];
  facts.Old = ldporter::ParseEntryRecord(record);
  return facts;
}

// The most the archive may grow by: the padding to a block boundary (past the declared
// entry table, where that runs past the end of the file), then the new data padded to
// 2048 bytes.
std::uint64_t GrowthLimit(const Bytes& archive, const Facts& facts, const Bytes& file) {
  std::uint64_t data = file.size();
  if (facts.Old.IsCompressed()) {
    const ldporter::EncodedEntry encoded = ldporter::EncodeEntry(file, ldporter::fuzz::FuzzPool());
    data = encoded.Bytes.size();
  }
  const std::uint64_t start = std::max<std::uint64_t>(archive.size(), facts.TableEnd);
  return ldporter::RoundUpToBlock(start) + ldporter::RoundUpToBlock(data) - archive.size();
}

// The first `count` bytes of the file, which has at least that many.
Bytes FirstBytes(const std::filesystem::path& path, std::size_t count) {
  Bytes bytes(count);
  std::ifstream in(path, std::ios::binary);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
  Check(in.gcount() == static_cast<std::streamsize>(count), "the archive is as long as it was at least");
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kPrefixSize) return 0;
  const std::uint32_t entry = data[0];
  const std::size_t fileLength = std::min<std::size_t>(data[1] | (std::size_t{data[2]} << 8), size - kPrefixSize);
  const Bytes file(data + kPrefixSize, data + kPrefixSize + fileLength);
  const Bytes archive(data + kPrefixSize + fileLength, data + size);
  const Facts facts = ReadFacts(archive, entry);

  const ldporter::fuzz::ScratchFolder folder;
  const std::filesystem::path archivePath = folder.Path() / kArchiveFile;
  ldporter::testing::WriteFileBytes(archivePath, archive);
  std::filesystem::create_directories(folder.Path() / "Import" / "A");
  char name[32];
  std::snprintf(name, sizeof name, "%05u.data", static_cast<unsigned>(entry));
  ldporter::testing::WriteFileBytes(folder.Path() / "Import" / "A" / name, file);

  ldporter::fuzz::SilentImportReporter reporter;
  const ldporter::ImportEnding planned = ldporter::PlanImport({L"LINKDATA_A_ENG.BIN", L"Import/A"}, reporter);
  const ldporter::ImportEnding ran = ldporter::RunImport({L"LINKDATA_A_ENG.BIN", L"Import/A"}, reporter);

  Check(ldporter::testing::ReadFileBytes(folder.Path() / "Import" / "A" / name) == file,
        "import leaves the entry file as it was");
  const std::uint64_t length = std::filesystem::file_size(archivePath);
  if (!facts.Importable) {
    Check(length == archive.size() && ldporter::testing::ReadFileBytes(archivePath) == archive,
          "an archive that cannot take the file is left as it was");
    return 0;
  }
  Check(length >= archive.size(), "the archive never shrinks");
  if (ran.Why == planned.Why) Check(length - archive.size() == planned.Growth, "the archive grows as planned");
  Check(length - archive.size() <= GrowthLimit(archive, facts, file),
        "the archive grows by no more than the entry's new data");
  // What lies past the old end is the new data, and may lie past a declared table of up to
  // a gigabyte: only the bytes the archive had are read back.
  const Bytes after = FirstBytes(archivePath, archive.size());
  const std::size_t headerSize = std::min(archive.size(), ldporter::kArchiveHeaderSize);
  Check(std::equal(archive.begin(), archive.begin() + static_cast<std::ptrdiff_t>(headerSize), after.begin()),
        "import never writes the header");
  const std::uint64_t recordAt = ldporter::RecordPosition(entry);
  const std::uint64_t slotAt = ldporter::DataPosition(facts.Old, ldporter::kArchiveBlockSize);
  for (std::size_t at = 0; at < archive.size(); ++at) {
    // A slot over the header or the table is never written: such an entry is appended.
    const bool ofTheEntry = (at >= recordAt && at - recordAt < ldporter::kEntryRecordSize) ||
                            (slotAt >= facts.TableEnd && at >= slotAt && at - slotAt < ldporter::SlotSize(facts.Old));
    Check(ofTheEntry || after[at] == archive[at], "import writes only the entry's record, its slot and the end");
  }
  return 0;
}

// An archive made of the fuzzer's bytes, exported with its textures by the program's own
// RunExport in a fresh folder: whatever the archive holds, export reads it as an index or
// refuses it, leaves it unchanged, and writes nothing but the workspace it names.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <variant>
#include <vector>

#include "archive/archive_index.h"
#include "archive/export.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/scratch_folder.h"
#include "fuzz/silent_reporters.h"
#include "support/temp_dir.h"

namespace {

using ldporter::fuzz::Check;

constexpr const char* kArchiveFile = "LINKDATA_A_ENG.BIN";
constexpr const wchar_t* kArchiveFileWide = L"LINKDATA_A_ENG.BIN";
// A forged EntryCount would have one run write billions of empty entry files: every
// entry past what the file holds reads the same, so the first ones show them all.
constexpr std::uint32_t kLastEntry = 31;

struct ArchiveFacts {
  bool Readable = false;
  std::uint32_t EntryCount = 0;
  std::vector<ldporter::EntryRecord> Records;  // of the entries up to kLastEntry
};

ArchiveFacts ReadFacts() {
  ArchiveFacts facts;
  const ldporter::ArchiveIndexRead read = ldporter::ReadArchiveIndex(kArchiveFileWide);
  const ldporter::OpenedArchive* index = std::get_if<ldporter::OpenedArchive>(&read);
  if (index == nullptr) return facts;
  facts.Readable = true;
  facts.EntryCount = index->Table.EntryCount();
  Check(facts.EntryCount == index->Header.EntryCount, "the table has the header's EntryCount");
  for (std::uint32_t entry = 0; entry < facts.EntryCount && entry <= kLastEntry; ++entry) {
    facts.Records.push_back(index->Table.At(entry));
  }
  return facts;
}

// What export may leave in its folder: the archive, the workspace directories, entry
// files of the range and DDS files below the texture directory.
void CheckWorkspace(const std::map<std::string, ldporter::fuzz::FoundItem>& items, const ArchiveFacts& facts) {
  static const std::regex kDirectory(R"((Extracted|Extracted/A|Import|Import/A|Extracted/A/Textures))");
  static const std::regex kEntryFile(R"(Extracted/A/(\d{5,})\.data)");
  static const std::regex kTextureDirectory(R"(Extracted/A/Textures/(0|[1-9]\d*))");
  static const std::regex kTextureFile(R"(Extracted/A/Textures/(0|[1-9]\d*)/(0|[1-9]\d*)_(0|[1-9]\d*)\.dds)");
  std::size_t entryFiles = 0;
  for (const auto& [path, item] : items) {
    std::smatch match;
    if (path == kArchiveFile) continue;
    if (std::regex_match(path, kDirectory) || std::regex_match(path, kTextureDirectory)) {
      Check(item.IsDirectory, "the workspace's directories are directories");
      continue;
    }
    if (std::regex_match(path, match, kEntryFile)) {
      const std::size_t entry = std::stoul(match[1]);
      Check(!item.IsDirectory && entry < facts.Records.size(), "entry files only for entries of the range");
      const ldporter::EntryRecord& record = facts.Records[entry];
      Check(record.IsCompressed() || item.Size == record.StoredSize, "a plain entry's file is StoredSize bytes");
      ++entryFiles;
      continue;
    }
    Check(std::regex_match(path, match, kTextureFile), "nothing is written outside the workspace");
    Check(!item.IsDirectory && item.Size >= 128, "a texture file holds at least its DDS header");
    Check(std::stoul(match[1]) < facts.Records.size() && facts.Records[std::stoul(match[1])].IsCompressed(),
          "textures come from compressed entries of the range");
  }
  // Entries are exported in order and the first failure ends the run.
  for (std::size_t entry = 0; entry < entryFiles; ++entry) {
    char name[32];
    std::snprintf(name, sizeof name, "Extracted/A/%05zu.data", entry);
    Check(items.contains(name), "the entry files are the first ones of the range");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ldporter::fuzz::ScratchFolder folder;
  const std::vector<std::uint8_t> archive(data, data + size);
  ldporter::testing::WriteFileBytes(folder.Path() / kArchiveFile, archive);

  const ArchiveFacts facts = ReadFacts();
  ldporter::ExportRequest request{kArchiveFileWide, ldporter::WorkspaceOf(L"", L"A"), 0, kLastEntry, true};
  ldporter::fuzz::SilentExportReporter reporter;
  ldporter::RunExport(request, reporter);

  Check(ldporter::testing::ReadFileBytes(folder.Path() / kArchiveFile) == archive, "export never writes the archive");
  const std::map<std::string, ldporter::fuzz::FoundItem> items = ldporter::fuzz::ItemsBelow(folder.Path());
  if (!facts.Readable) {
    for (const auto& [path, item] : items) {
      Check(path.find(".data") == std::string::npos, "an archive that is refused exports nothing");
    }
  }
  CheckWorkspace(items, facts);
  return 0;
}

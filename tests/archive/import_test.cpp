// PlanImport against RunImport on random small archives (fixed seeds): the plan must say
// for every file exactly what the run then does, and the archive the run leaves must bear
// it out: the new records, the files' data where they were put, the growth, and the data
// of every other entry untouched.
#include "archive/import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "archive/codec/entry_codec.h"
#include "archive/import_file_name.h"
#include "archive/kept_files.h"
#include "common/thread_pool.h"
#include "support/archive_builder.h"
#include "support/random_import_folder.h"
#include "support/temp_dir.h"

namespace ldporter {
namespace {

using testing::Bytes;

// What the reporter heard of one found name.
struct Heard {
  std::wstring Name;
  std::optional<SkipReason> Skipped;
  std::uint32_t Entry = 0;
  FilePlacement Placed;

  friend bool operator==(const Heard& a, const Heard& b) {
    const FilePlacement& p = a.Placed;
    const FilePlacement& q = b.Placed;
    return a.Name == b.Name && a.Skipped == b.Skipped && a.Entry == b.Entry && p.Where == q.Where &&
           p.Position == q.Position && p.Length == q.Length && p.Record == q.Record;
  }
  friend void PrintTo(const Heard& heard, std::ostream* out) {
    *out << std::string(heard.Name.begin(), heard.Name.end()) << ": ";
    if (heard.Skipped) {
      *out << "skipped " << static_cast<int>(*heard.Skipped);
      return;
    }
    *out << "entry " << heard.Entry << " " << static_cast<int>(heard.Placed.Where) << " at " << heard.Placed.Position
         << " length " << heard.Placed.Length << " stored " << heard.Placed.Record.StoredSize;
  }
};

class Recorder final : public ImportReporter {
 public:
  void FileSkipped(const std::wstring& name, SkipReason reason) override { Files.push_back({name, reason, 0, {}}); }
  void FileImported(const ImportedFile& file) override {
    Files.push_back({file.Name, std::nullopt, file.Entry, file.Placement});
  }
  bool StopWanted() override {
    return StopAfter && std::ranges::count_if(Files, [](const Heard& heard) { return !heard.Skipped; }) >= *StopAfter;
  }

  std::vector<Heard> Files;
  std::optional<std::ptrdiff_t> StopAfter;  // files imported, after which the run is asked to stop
};

std::uint64_t TableEnd(const Bytes& archive) { return 16 + 16 * std::uint64_t{testing::ReadEntryCount(archive)}; }

Bytes StoredBytes(const Bytes& archive, std::uint64_t position, std::uint32_t length) {
  if (position > archive.size() || length > archive.size() - position) return {};
  const auto begin = archive.begin() + static_cast<std::ptrdiff_t>(position);
  return {begin, begin + length};
}

class ImportPlanComparisonTest : public ::testing::TestWithParam<std::uint32_t> {
 protected:
  std::filesystem::path ArchivePath() const { return dir_.Path() / "LINKDATA_A_ENG.BIN"; }
  ImportRequest Request() const { return {ArchivePath().wstring(), (dir_.Path() / "Import" / "A").wstring()}; }

  // The archive and the import folder of the test's seed, written.
  testing::RandomImportFolder WriteRandomFolder() const {
    testing::RandomImportFolder folder = testing::MakeRandomImportFolder(GetParam());
    testing::WriteFileBytes(ArchivePath(), folder.Archive);
    std::filesystem::create_directories(dir_.Path() / "Import" / "A");
    for (const auto& [name, content] : folder.Files)
      testing::WriteFileBytes(dir_.Path() / "Import" / "A" / name, content);
    return folder;
  }

  testing::TempDir dir_;
};

// What the run's data and records say: each file where its placement put it, every entry
// not imported as it was, where its data lay in the archive behind the table.
void ExpectTheArchiveBearsOutTheRun(const Bytes& before, const Bytes& after, const std::vector<Heard>& run,
                                    const testing::RandomImportFolder& folder) {
  ThreadPool pool(2);
  std::set<std::uint32_t> imported;
  for (auto heard = run.rbegin(); heard != run.rend(); ++heard) {
    // The record of the last file for an entry stands.
    if (heard->Skipped || !imported.insert(heard->Entry).second) continue;
    const std::string name(heard->Name.begin(), heard->Name.end());
    const auto file = std::ranges::find(folder.Files, name, [](const auto& f) { return f.first; });
    ASSERT_NE(file, folder.Files.end()) << name;
    const EntryRecord& record = heard->Placed.Record;
    EXPECT_EQ(testing::ReadRecord(after, heard->Entry),
              (testing::BuiltRecord{record.Offset, record.StoredSize, record.UnpackedSize}))
        << name;
    const Bytes stored = StoredBytes(after, heard->Placed.Position, record.StoredSize);
    ASSERT_EQ(stored.size(), record.StoredSize) << name << ": its data lies in the archive";
    if (record.IsCompressed()) {
      const DecodedEntry decoded = DecodeEntry(stored, pool);
      EXPECT_EQ(Bytes(decoded.Bytes.begin(), decoded.Bytes.end()), file->second) << name;
    } else {
      EXPECT_EQ(stored, file->second) << name;
    }
  }
  for (std::uint32_t entry = 0; entry < testing::RecordsInFile(before); ++entry) {
    if (imported.contains(entry)) continue;
    const testing::BuiltRecord old = testing::ReadRecord(before, entry);
    EXPECT_EQ(testing::ReadRecord(after, entry), old) << "entry " << entry;
    const std::uint64_t position = static_cast<std::uint64_t>(old.Offset) * 2048;
    const Bytes data = StoredBytes(before, position, old.StoredSize);
    if (position < TableEnd(before) || data.size() != old.StoredSize) continue;  // no data of its own
    EXPECT_EQ(StoredBytes(after, position, old.StoredSize), data) << "entry " << entry << "'s data";
  }
}

TEST_P(ImportPlanComparisonTest, ImportDoesWhatItsPlanSaid) {
  const testing::RandomImportFolder folder = WriteRandomFolder();

  Recorder plan;
  const ImportEnding planned = PlanImport(Request(), plan);
  ASSERT_EQ(testing::ReadFileBytes(ArchivePath()), folder.Archive) << "the plan wrote nothing";
  Recorder run;
  const ImportEnding ran = RunImport(Request(), run);

  EXPECT_EQ(run.Files, plan.Files);
  EXPECT_EQ(ran.Why, planned.Why);
  EXPECT_EQ(ran.File, planned.File);
  const Bytes after = testing::ReadFileBytes(ArchivePath());
  ASSERT_GE(after.size(), folder.Archive.size());
  EXPECT_EQ(after.size() - folder.Archive.size(), planned.Growth);
  EXPECT_EQ(ran.Growth, planned.Growth);
  ExpectTheArchiveBearsOutTheRun(folder.Archive, after, run.Files, folder);
}

// The run that takes the files its plan kept leaves the archive byte for byte as the run
// that prepares every file itself, and says the same of each file. A file written between
// the plan and the run is read again: the run imports what the file holds then.
TEST_P(ImportPlanComparisonTest, FilesKeptByThePlanImportAsFilesReadAgain) {
  const testing::RandomImportFolder folder = testing::MakeRandomImportFolder(GetParam());
  const std::filesystem::path importDir = dir_.Path() / "Import" / "A";
  std::filesystem::create_directories(importDir);
  for (const auto& [name, content] : folder.Files) testing::WriteFileBytes(importDir / name, content);
  const auto runWithout = [&] {
    testing::WriteFileBytes(ArchivePath(), folder.Archive);
    Recorder run;
    const ImportEnding ended = RunImport(Request(), run);
    return std::tuple(testing::ReadFileBytes(ArchivePath()), run.Files, ended.Why, ended.Growth);
  };
  const auto planWithout = [&] {
    testing::WriteFileBytes(ArchivePath(), folder.Archive);
    Recorder plan;
    const ImportEnding ended = PlanImport(Request(), plan);
    return std::tuple(plan.Files, ended.Why, ended.Growth);
  };
  std::tuple<std::vector<Heard>, ImportEnding::Reason, std::uint64_t> keepingPlan;
  const auto runWithKept = [&](const auto& betweenPlanAndRun) {
    testing::WriteFileBytes(ArchivePath(), folder.Archive);
    KeptFiles kept;
    Recorder plan;
    const ImportEnding planned = PlanImport(Request(), plan, &kept);
    keepingPlan = std::tuple(plan.Files, planned.Why, planned.Growth);
    betweenPlanAndRun();
    Recorder run;
    const ImportEnding ended = RunImport(Request(), run, &kept);
    EXPECT_EQ(kept.Held(), 0U) << "the run drops what it did not take";
    return std::tuple(testing::ReadFileBytes(ArchivePath()), run.Files, ended.Why, ended.Growth);
  };

  EXPECT_EQ(runWithKept([] {}), runWithout());
  EXPECT_EQ(keepingPlan, planWithout())
      << "the plan that keeps its files, which it prepares longest first, says the same";

  // The first file the run would take, rewritten with other bytes of the same length.
  const auto taken = std::ranges::find_if(folder.Files, [&](const auto& file) {
    const std::optional<std::int64_t> number = ImportEntryNumber(std::wstring(file.first.begin(), file.first.end()));
    return number && *number >= 0 && *number < testing::ReadEntryCount(folder.Archive) && !file.second.empty();
  });
  if (taken == folder.Files.end()) return;
  const std::filesystem::path rewritten = importDir / taken->first;
  const auto rewrite = [&] {
    Bytes content = taken->second;
    for (std::uint8_t& byte : content) byte = static_cast<std::uint8_t>(byte ^ 0x5A);
    const auto written = std::filesystem::last_write_time(rewritten);
    testing::WriteFileBytes(rewritten, content);
    // A clock too coarse to tell the two writes apart is not what this checks.
    std::filesystem::last_write_time(rewritten, written + std::chrono::seconds(2));
  };
  const auto withRewrite = runWithKept(rewrite);
  EXPECT_EQ(withRewrite, runWithout()) << taken->first << " rewritten between the plan and the run";
}

// A run asked to stop once it has taken a file ends before the next file that names an
// entry, nothing of it written: what it took is whole, the rest as it was. With none
// after the first, it ends as its plan said.
TEST_P(ImportPlanComparisonTest, ARunAskedToStopEndsBeforeTheNextFile) {
  const testing::RandomImportFolder folder = WriteRandomFolder();
  Recorder plan;
  const ImportEnding planned = PlanImport(Request(), plan);
  const auto taken = [](const Heard& heard) { return !heard.Skipped; };
  const auto first = std::ranges::find_if(plan.Files, taken);
  const auto second = first == plan.Files.end() ? first : std::find_if(first + 1, plan.Files.end(), taken);

  Recorder run;
  run.StopAfter = 1;
  const ImportEnding ran = RunImport(Request(), run);

  // The file it stops before: the next one taken, or the one the plan ended at.
  const std::wstring next = second != plan.Files.end() ? second->Name : first != plan.Files.end() ? planned.File : L"";
  EXPECT_EQ(ran.Why, next.empty() ? planned.Why : ImportEnding::Reason::kInterrupted);
  EXPECT_EQ(ran.File, next.empty() ? planned.File : next);
  EXPECT_EQ(run.Files, std::vector<Heard>(plan.Files.begin(), second));
  ExpectTheArchiveBearsOutTheRun(folder.Archive, testing::ReadFileBytes(ArchivePath()), run.Files, folder);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ImportPlanComparisonTest, ::testing::Range(std::uint32_t{1}, std::uint32_t{301}));

}  // namespace
}  // namespace ldporter

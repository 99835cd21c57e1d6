// ldkit import end to end: the archive ldporter's import leaves, byte for byte, for the
// same files, with a backup made first or kept, or none; the backup restores the original;
// a backup that cannot be made imports nothing; its exit status, text and JSON; and no
// wait for a key.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "e2e/kit_fixture.h"
#include "support/archive_builder.h"
#include "support/case_name.h"
#include "support/import_base_archive.h"
#include "support/sample_content.h"

namespace ldporter::testing {
namespace {

namespace fs = std::filesystem;

using Files = std::map<std::string, Bytes>;

class KitImportTest : public KitTest {
 protected:
  fs::path ImportDir(const fs::path& folder) const { return folder / "Import" / "A"; }

  // The files into Import/A of ldkit's folder and of ldporter's.
  void Put(const Files& files) const {
    for (const fs::path& folder : {Folder(), Other()}) {
      fs::create_directories(ImportDir(folder));
      for (const auto& [name, content] : files) WriteFileBytes(ImportDir(folder) / name, content);
    }
  }

  // The archive that ldporter's import leaves of `archive` with the same files.
  Bytes ImportedByLdporter(const Bytes& archive) const {
    WriteFileBytes(Other() / "LINKDATA_A_ENG.BIN", archive);
    EXPECT_EQ(LdporterIn(Other(), {L"i", L"3"}).ExitStatus, 0);
    return ReadFileBytes(Other() / "LINKDATA_A_ENG.BIN");
  }

  Bytes Read(const std::string& name) const { return ReadFileBytes(Folder() / name); }
  bool Exists(const std::string& name) const { return fs::exists(Folder() / name); }

 private:
  const fs::path& Other() const { return other_.Path(); }
  TempDir other_;
};

struct SameArchiveCase : NamedCase<SameArchiveCase> {
  Files Put;
  int ExitStatus;
  const char* Ending;
  std::map<std::string, std::string> Outcomes;  // of each file
};

struct BackupChoice {
  bool NoBackup;
};

class KitImportSameArchiveTest : public KitImportTest,
                                 public ::testing::WithParamInterface<std::tuple<SameArchiveCase, BackupChoice>> {};

TEST_P(KitImportSameArchiveTest, LeavesTheArchiveOfLdportersImport) {
  const auto& [c, choice] = GetParam();
  WriteArchive(ImportBase());
  Put(c.Put);
  std::vector<std::wstring> arguments = {L"import", L"3", L"--json"};
  if (choice.NoBackup) arguments.emplace_back(L"--no-backup");
  const RunOutcome outcome = Kit(arguments);
  EXPECT_EQ(outcome.ExitStatus, c.ExitStatus) << outcome.Errors;
  EXPECT_EQ(Read("LINKDATA_A_ENG.BIN"), ImportedByLdporter(ImportBase()));

  const nlohmann::json document = Json(outcome);
  EXPECT_EQ(document["archive"], "LINKDATA_A_ENG.BIN");
  EXPECT_EQ(document["backup"], choice.NoBackup ? "skipped" : "made");
  EXPECT_EQ(document["ending"], c.Ending);
  EXPECT_EQ(document["growth"], Read("LINKDATA_A_ENG.BIN").size() - ImportBase().size());
  std::map<std::string, std::string> outcomes;
  for (const nlohmann::json& file : document["files"]) outcomes[file["file"]] = file["outcome"];
  EXPECT_EQ(outcomes, c.Outcomes);

  EXPECT_EQ(Exists("LINKDATA_A_ENG.BIN.bak"), !choice.NoBackup);
  if (choice.NoBackup) return;
  EXPECT_EQ(Read("LINKDATA_A_ENG.BIN.bak"), ImportBase());
  ASSERT_EQ(Kit({L"restore", L"3"}).ExitStatus, 0);
  EXPECT_EQ(Read("LINKDATA_A_ENG.BIN"), ImportBase());
}

std::string CaseAndChoiceName(const ::testing::TestParamInfo<std::tuple<SameArchiveCase, BackupChoice>>& param) {
  return std::string(std::get<0>(param.param).Name) + (std::get<1>(param.param).NoBackup ? "_NoBackup" : "_Backup");
}

INSTANTIATE_TEST_SUITE_P(
    Folders, KitImportSameArchiveTest,
    ::testing::Combine(
        ::testing::Values(
            SameArchiveCase{{"InPlaceAndAppended"},
                            {{"00000.data", TextContent(50, 6)},
                             {"00004.data", NoiseContent(20000, 7)},
                             {"3.data", TextContent(60000, 8)}},
                            0,
                            "finished",
                            {{"00000.data", "imported"}, {"00004.data", "imported"}, {"3.data", "imported"}}},
            SameArchiveCase{{"NumberOutsideTheTable"},
                            {{"00006.data", TextContent(10, 9)}, {"00005.data", TextContent(5, 9)}},
                            1,
                            "finished",
                            {{"00006.data", "skipped"}, {"00005.data", "imported"}}},
            SameArchiveCase{
                {"EmptyFileEmptiesAPlainEntry"}, {{"00001.data", {}}}, 0, "finished", {{"00001.data", "imported"}}},
            SameArchiveCase{{"EmptyFileForACompressedEntryEndsTheRun"},
                            {{"00003.data", {}}},
                            1,
                            "file_not_encoded",
                            {{"00003.data", "file_not_encoded"}}},
            SameArchiveCase{{"NoFiles"}, {}, 0, "no_files", {}}),
        ::testing::Values(BackupChoice{false}, BackupChoice{true})),
    CaseAndChoiceName);

// The backup is the copy from before the first import: a second import keeps it.
TEST_F(KitImportTest, KeepsTheBackupOfTheFirstImport) {
  WriteArchive(ImportBase());
  Put({{"00000.data", TextContent(50, 6)}});
  ASSERT_EQ(Kit({L"import", L"3"}).ExitStatus, 0);
  const Bytes checksum = Read("LINKDATA_A_ENG.BIN.bak.sha256");
  const std::string checksumText(checksum.begin(), checksum.end());
  const std::string time = checksumText.substr(checksumText.find("# time ") + 7, 20);

  Put({{"00005.data", TextContent(8, 1)}});
  const Bytes afterFirst = Read("LINKDATA_A_ENG.BIN");
  const RunOutcome second = Kit({L"import", L"3"});
  EXPECT_EQ(second.ExitStatus, 0) << second.Errors;
  const std::wstring wideTime(time.begin(), time.end());
  EXPECT_NE(second.Output.find(TheProgram().ConsoleBytes(L"Keeping the backup LINKDATA_A_ENG.BIN.bak of " + wideTime +
                                                         L", made before the first import.")),
            std::string::npos)
      << second.Output;
  EXPECT_EQ(Json(Kit({L"import", L"3", L"--json"}))["backup"], "kept");
  EXPECT_EQ(Read("LINKDATA_A_ENG.BIN.bak"), ImportBase());
  EXPECT_EQ(Read("LINKDATA_A_ENG.BIN.bak.sha256"), checksum);
  EXPECT_NE(Read("LINKDATA_A_ENG.BIN"), afterFirst);
  ASSERT_EQ(Kit({L"restore", L"3"}).ExitStatus, 0);
  EXPECT_EQ(Read("LINKDATA_A_ENG.BIN"), ImportBase());
}

TEST_F(KitImportTest, TellsThePlanFirstThenEachFile) {
  WriteArchive(ImportBase());
  Put({{"00000.data", TextContent(50, 6)}});
  const RunOutcome outcome = Kit({L"import", L"3"});
  EXPECT_EQ(outcome.ExitStatus, 0) << outcome.Errors;
  EXPECT_EQ(outcome.Output,
            Lines({L"Import would write 1 file into LINKDATA_A_ENG.BIN (1 in place, 0 appended) and pass over 0; the "
                   L"archive would grow by 0 bytes.",
                   L"Backed up LINKDATA_A_ENG.BIN to LINKDATA_A_ENG.BIN.bak.",
                   L"00000.data: imported into entry 0, in place.",
                   L"Imported 1 file into LINKDATA_A_ENG.BIN, passed over 0; the archive grew by 0 bytes."}));
  Put({{"00000.data", TextContent(5000, 6)}});
  const RunOutcome chinese = Kit({L"import", L"3"}, KitLanguage::kChinese);
  EXPECT_EQ(chinese.ExitStatus, 0) << chinese.Errors;
  EXPECT_NE(chinese.Output.find(TheProgram().ConsoleBytes(L"00000.data：已导入条目 0，追加在末尾。\n")),
            std::string::npos)
      << chinese.Output;
}

// Files import passes over without a word that look put there by mistake, and an empty
// file that empties an entry: plan and import both tell them.
TEST_F(KitImportTest, PlanAndImportTellFilesThatLookLikeMistakes) {
  WriteArchive(ImportBase());
  Put({{"00012.data.txt", TextContent(10, 1)},
       {"0_0.dds", {}},
       {"0_0.PNG", {}},
       {"readme.txt", {}},
       {"00001.data", {}},
       {"00005.data", TextContent(5, 2)}});
  const nlohmann::json ignored = {"00012.data.txt", "0_0.PNG", "0_0.dds"};
  const std::vector<std::wstring> warnings = {
      L"00012.data.txt is ignored: import takes the files named <entry>.data alone.",
      L"0_0.PNG is ignored: import takes the files named <entry>.data alone.",
      L"0_0.dds is ignored: import takes the files named <entry>.data alone.",
      L"Warning: 00001.data is empty, so entry 1 will be empty; its data now takes 6144 bytes."};
  for (const wchar_t* command : {L"plan", L"import"}) {
    SCOPED_TRACE(TheProgram().ConsoleBytes(command));
    WriteArchive(ImportBase());
    const nlohmann::json document = Json(Kit({command, L"3", L"--json"}));
    EXPECT_EQ(document["ignored"], ignored);
    for (const nlohmann::json& file : document["files"]) EXPECT_EQ(file["empties_entry"], file["file"] == "00001.data");
    WriteArchive(ImportBase());
    const RunOutcome text = Kit({command, L"3"});
    EXPECT_EQ(text.ExitStatus, 0) << text.Errors;
    for (const std::wstring& warning : warnings) {
      EXPECT_NE(text.Output.find(TheProgram().ConsoleBytes(warning + L"\n")), std::string::npos) << text.Output;
    }
  }
}

// The backup's copy fails part-way, as on a full disk (a file-size limit below the
// archive's size): nothing is imported, and the way on is told.
TEST_F(KitImportTest, ABackupThatCannotBeMadeImportsNothing) {
  WriteArchive(ImportBase());
  Put({{"00000.data", TextContent(50, 6)}});
  Launch launch = KitLaunch();
  launch.Limits.FileSizeLimit = ImportBase().size() / 2;
  const RunOutcome outcome = RunProgram({L"import", L"3", L"--json"}, Folder(), launch);
  EXPECT_EQ(outcome.ExitStatus, 2);
  EXPECT_EQ(outcome.Output, "");
  EXPECT_EQ(outcome.Errors,
            Lines({L"Cannot write LINKDATA_A_ENG.BIN.bak: check the free space and that you may write in its folder.",
                   L"Nothing was imported. Make room for the backup and run again, or import without one: ldkit "
                   L"import 3 --no-backup."}));
  EXPECT_EQ(Read("LINKDATA_A_ENG.BIN"), ImportBase());
  std::set<std::string> names;
  for (const auto& item : fs::directory_iterator(Folder())) names.insert(item.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"Import", "LINKDATA_A_ENG.BIN"})) << "no backup, no temporary file";
}

TEST_F(KitImportTest, WhatCannotBeImportedEndsWithStatusTwo) {
  const RunOutcome noArchive = Kit({L"import", L"3"});
  EXPECT_EQ(noArchive.ExitStatus, 2);
  WriteArchive(ImportBase());
  const RunOutcome noFolder = Kit({L"import", L"3", L"--json"});
  EXPECT_EQ(noFolder.ExitStatus, 2);
  EXPECT_EQ(noFolder.Output, "");
  EXPECT_FALSE(Exists("LINKDATA_A_ENG.BIN.bak"));
  EXPECT_EQ(Kit({L"import", L"archive.bin"}).ExitStatus, 2);
  EXPECT_EQ(Kit({L"import", L"3", L"--no-such-option"}).ExitStatus, 2);
}

// An interrupt once the import has begun to write, as Ctrl+C comes: the file under way is
// finished and none after it is begun. The files told as imported hold their new bytes and
// the others their old ones; status 1, ending `interrupted`. (Most of the run's time goes
// into writing and flushing the files, so the interrupt mostly meets a file under way.)
TEST_F(KitImportTest, AnInterruptEndsTheRunWithTheFileUnderWayWhole) {
  // Plain entries of 100 bytes; a file of 1 MiB for each, too long for its slot, appended
  // and flushed one after the other.
  constexpr std::uint32_t kEntries = 120;
  ArchiveBuilder builder;
  Files files;
  for (std::uint32_t entry = 0; entry < kEntries; ++entry) {
    builder.Plain(TextContent(100, entry));
    files[std::to_string(entry) + ".data"] = NoiseContent(std::size_t{1} << 20, entry);
  }
  const Bytes original = builder.Build();
  WriteArchive(original);
  Put(files);

  Launch launch = KitLaunch();
  launch.OwnProcessGroup = true;
  RunningProgram running({L"import", L"3", L"--no-backup", L"--json"}, Folder(), false, launch);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  std::error_code error;
  while (fs::file_size(ArchivePath(), error) <= original.size() || error) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the import wrote nothing";
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  running.Signal(SIGINT);
  const RunOutcome outcome = running.Finish();

  const Bytes archive = Read("LINKDATA_A_ENG.BIN");
  if (outcome.Output.empty()) {
    // The interrupt came between two files, where nothing is under way: it ended the
    // program at once, as it ends ldporter's import there. Each entry holds its old bytes
    // or its file's, whole.
    for (std::uint32_t entry = 0; entry < kEntries; ++entry) {
      const BuiltRecord record = ReadRecord(archive, entry);
      if (record == ReadRecord(original, entry)) continue;
      const Bytes& file = files[std::to_string(entry) + ".data"];
      ASSERT_LE(record.Offset * 2048 + record.StoredSize, archive.size()) << entry;
      const auto data = archive.begin() + static_cast<std::ptrdiff_t>(record.Offset * 2048);
      EXPECT_TRUE(std::equal(data, data + record.StoredSize, file.begin(), file.end())) << entry;
    }
    return;
  }
  EXPECT_EQ(outcome.ExitStatus, 1) << outcome.Errors;
  const nlohmann::json document = Json(outcome);
  EXPECT_EQ(document["ending"], "interrupted");
  // The files as the run took them, then the one it ended at when it was not begun, then
  // those not reached.
  std::vector<std::string> outcomes;
  for (const nlohmann::json& file : document["files"]) {
    const std::string name = file["file"];
    outcomes.push_back(file["outcome"]);
    const std::uint32_t entry = file["entry"];
    const BuiltRecord record = ReadRecord(archive, entry);
    if (outcomes.back() != "imported") {
      EXPECT_EQ(record, ReadRecord(original, entry)) << name << " not begun";
      continue;
    }
    const auto data = archive.begin() + static_cast<std::ptrdiff_t>(record.Offset * 2048);
    ASSERT_LE(record.Offset * 2048 + record.StoredSize, archive.size()) << name;
    EXPECT_TRUE(std::equal(data, data + record.StoredSize, files[name].begin(), files[name].end())) << name;
  }
  ASSERT_EQ(outcomes.size(), kEntries);
  const auto imported = std::ranges::find_if(outcomes, [](const std::string& o) { return o != "imported"; });
  ASSERT_NE(imported, outcomes.begin()) << "the run was interrupted once it had written";
  ASSERT_NE(imported, outcomes.end()) << "the interrupt came after the last file";
  const auto notBegun = *imported == "interrupted" ? imported + 1 : imported;
  EXPECT_TRUE(std::all_of(notBegun, outcomes.end(), [](const std::string& o) { return o == "not_reached"; }));
  EXPECT_EQ(document["growth"], archive.size() - original.size());
}

TEST_F(KitImportTest, WaitsForNoKey) {
  WriteArchive(ImportBase());
  Put({{"00000.data", TextContent(50, 6)}});
  RunningProgram running({L"import", L"3"}, Folder(), /*holdStdinOpen=*/true, KitLaunch());
  EXPECT_TRUE(running.EndsWithin(std::chrono::seconds(60)));
  EXPECT_EQ(running.Finish().ExitStatus, 0);
}

}  // namespace
}  // namespace ldporter::testing

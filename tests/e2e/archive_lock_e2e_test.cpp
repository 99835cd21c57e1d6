// One writer at a time, end to end: while ldporter_lock_holder of the same build holds
// the archive's lock, every program run against the archive is refused, or goes ahead,
// as that lock says; a holder that is killed leaves the archive free; and two imports
// started together never both write it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "e2e/held_lock.h"
#include "e2e/kit_fixture.h"
#include "support/archive_builder.h"
#include "support/case_name.h"
#include "support/import_base_archive.h"
#include "support/sample_content.h"

namespace ldporter::testing {
namespace {

namespace fs = std::filesystem;

class ArchiveLockTest : public KitTest {
 protected:
  // An archive with a backup of another state beside it, and files to import.
  void SetUp() override {
    // The order matters: the backup is taken of the first archive, and only then is the second put
    // in its place. A restore or a backup that went ahead in spite of the lock would therefore
    // show in the bytes.
    WriteArchive(ImportBase());
    ASSERT_EQ(Kit({L"backup", L"3"}).ExitStatus, 0);
    WriteArchive(Current());
    fs::create_directories(Folder() / "Import" / "A");
    WriteFileBytes(Folder() / "Import" / "A" / "00000.data", TextContent(5000, 1));
    WriteFileBytes(Folder() / "Import" / "A" / "00003.data", TextContent(90000, 2));
  }

  // The archive as it stands when the lock is taken: another state than its backup.
  static const Bytes& Current() {
    // Built once, at the first call, and shared by the tests of this process.
    static const Bytes kCurrent = ImportBaseBuilder().Plain(TextContent(3000, 3)).Build();
    return kCurrent;
  }

  bool HasFile(const std::string& name) const { return fs::exists(Folder() / name); }

  std::vector<fs::path> EntryFiles() const {
    std::vector<fs::path> files;
    const fs::path extracted = Folder() / "Extracted" / "A";
    // A directory_iterator on a missing folder throws; a folder that was never made counts as no
    // files.
    if (!fs::exists(extracted)) return files;
    for (const auto& item : fs::directory_iterator(extracted)) {
      if (item.is_regular_file()) files.push_back(item.path());
    }
    return files;
  }

  std::string ImportRefused() const {
    // Compared with the whole output, so a refused import may print nothing besides this message
    // and the prompt.
    return TheProgram().ConsoleBytes(L"打开 LINKDATA 文件失败！\n") + TheProgram().WaitPrompt();
  }
};

// Name only labels a failure through SCOPED_TRACE; Arguments is what is run.
struct KitRun {
  const char* Name;
  std::vector<std::wstring> Arguments;
};

// Commands that only read the archive: an exclusive lock refuses them, a shared one lets them in.
const std::vector<KitRun> kReaders = {
    {"list", {L"list", L"3", L"--json"}},
    {"verify", {L"verify", L"3", L"--json"}},
    {"plan", {L"plan", L"3", L"--json"}},
};

TEST_F(ArchiveLockTest, AnExclusiveLockKeepsEveryProgramOut) {
  const HeldLock lock(Folder(), L"exclusive");
  ASSERT_TRUE(lock.Held());

  EXPECT_EQ(Ldporter({L"i", L"3"}).Output, ImportRefused());
  // A refused export prints its own message and, unlike the import, no prompt after it.
  EXPECT_EQ(Ldporter({L"e", L"3", L"0", L"6"}).Output, TheProgram().ConsoleBytes(L"打开文件失败！\n"));
  EXPECT_TRUE(EntryFiles().empty());
  for (const KitRun& run : kReaders) {
    SCOPED_TRACE(run.Name);
    const RunOutcome outcome = Kit(run.Arguments);
    EXPECT_EQ(outcome.ExitStatus, 2);
    EXPECT_EQ(Json(outcome), nlohmann::json({{"archive", "LINKDATA_A_ENG.BIN"}, {"error", "in_use"}}));
  }
  // With the backup from SetUp gone, the lock is what refuses the new one, and any file found
  // afterwards was made by this run.
  fs::remove(Folder() / "LINKDATA_A_ENG.BIN.bak");
  const RunOutcome backup = Kit({L"backup", L"3", L"--json"});
  EXPECT_EQ(backup.ExitStatus, 2);
  EXPECT_EQ(Json(backup)["outcome"], "in_use");
  EXPECT_FALSE(HasFile("LINKDATA_A_ENG.BIN.bak"));
  EXPECT_FALSE(HasFile("LINKDATA_A_ENG.BIN.bak.partial"));
  EXPECT_EQ(ReadFileBytes(ArchivePath()), Current());
}

TEST_F(ArchiveLockTest, ASharedLockKeepsWritersOutAndLetsReadersIn) {
  const HeldLock lock(Folder(), L"shared");
  // Needed above all for the readers below, which would go ahead just as well if no lock were
  // held.
  ASSERT_TRUE(lock.Held());

  EXPECT_EQ(Ldporter({L"i", L"3"}).Output, ImportRefused());
  const RunOutcome restore = Kit({L"restore", L"3", L"--json"});
  EXPECT_EQ(restore.ExitStatus, 2);
  EXPECT_EQ(Json(restore)["outcome"], "in_use");
  EXPECT_FALSE(HasFile("LINKDATA_A_ENG.BIN.partial"));
  EXPECT_EQ(ReadFileBytes(ArchivePath()), Current());

  // Readers go ahead beside the holder, and beside each other.
  EXPECT_EQ(Ldporter({L"e", L"3", L"0", L"6"}).Errors, "");
  // The range includes both ends, so entries 0 to 6 make seven files.
  EXPECT_EQ(EntryFiles().size(), 7U);
  for (const KitRun& run : kReaders) {
    SCOPED_TRACE(run.Name);
    const RunOutcome outcome = Kit(run.Arguments);
    // Status 2 is what a refusal gives. Other statuses pass, since this test is about access and
    // not about what the commands find.
    EXPECT_NE(outcome.ExitStatus, 2) << outcome.Errors;
    EXPECT_FALSE(Json(outcome).contains("error"));
  }
  const RunOutcome backup = Kit({L"backup", L"3", L"--force", L"--json"});
  EXPECT_EQ(Json(backup)["outcome"], "done");
  // The backup from SetUp held the earlier archive, so equality with Current shows that it was
  // really replaced.
  EXPECT_EQ(ReadFileBytes(Folder() / "LINKDATA_A_ENG.BIN.bak"), Current());
}

TEST_F(ArchiveLockTest, RestoreIsKeptOutByAnExclusiveLockToo) {
  const HeldLock lock(Folder(), L"exclusive");
  ASSERT_TRUE(lock.Held());
  const RunOutcome restore = Kit({L"restore", L"3", L"--json"});
  EXPECT_EQ(restore.ExitStatus, 2);
  EXPECT_EQ(Json(restore)["outcome"], "in_use");
  // The backup differs from Current, so a restore that got through would be seen here.
  EXPECT_EQ(ReadFileBytes(ArchivePath()), Current());
}

// An import that has ended and waits for a key holds nothing: a reader goes ahead.
TEST_F(ArchiveLockTest, AnImportWaitingForAKeyHoldsNothing) {
  Launch launch;
  launch.Run = Launch::Executable::kCompanion;
  RunningProgram import({L"i", L"3"}, Folder(), true, launch);
  // The prompt may be followed by a line feed only once the key has come.
  const std::string prompt = TheProgram().WaitPrompt();
  // Seeing the prompt proves that the import has done its work and is now waiting, which is the
  // moment the test needs.
  ASSERT_TRUE(import.PrintsWithin(prompt.ends_with("\n") ? prompt.substr(0, prompt.size() - 1) : prompt,
                                  std::chrono::seconds(60)));
  // Has to run before the key is sent, while the import's process is still alive.
  EXPECT_EQ(Kit({L"list", L"3"}).ExitStatus, 0);
  import.WriteToStdin("k");
  const RunOutcome outcome = import.Finish();
  EXPECT_EQ(outcome.Output.find(TheProgram().ConsoleBytes(L"失败")), std::string::npos) << outcome.Output;
}

struct WordsCase : NamedCase<WordsCase> {
  KitLanguage Language;
  std::wstring Problem;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test beside the one ArchiveLockTest already has.
class ArchiveInUseWordsTest : public ArchiveLockTest, public ::testing::WithParamInterface<WordsCase> {};

TEST_P(ArchiveInUseWordsTest, SayWhoHoldsTheArchiveAndWhatToDo) {
  const HeldLock lock(Folder(), L"exclusive");
  ASSERT_TRUE(lock.Held());
  const RunOutcome outcome = Kit({L"list", L"3"}, GetParam().Language);
  EXPECT_EQ(outcome.ExitStatus, 2);
  // Without --json the problem goes to the error stream alone, so output piped to another program
  // stays empty.
  EXPECT_EQ(outcome.Output, "");
  EXPECT_EQ(outcome.Errors, Lines({GetParam().Problem}));
}

INSTANTIATE_TEST_SUITE_P(
    Languages, ArchiveInUseWordsTest,
    ::testing::Values(WordsCase{{"English"},
                                KitLanguage::kEnglish,
                                L"LINKDATA_A_ENG.BIN is in use by another program (an import, or the game): wait "
                                L"until the import is done, or close the game, and run this again."},
                      WordsCase{{"Chinese"},
                                KitLanguage::kChinese,
                                L"LINKDATA_A_ENG.BIN 正被另一个程序使用（正在进行的导入，或游戏）：请等导入结束或关闭"
                                L"游戏，然后再运行一次。"}),
    CaseName());

TEST_F(ArchiveLockTest, AKilledHolderLeavesTheArchiveFree) {
  HeldLock lock(Folder(), L"exclusive");
  ASSERT_TRUE(lock.Held());
  // The holder gets no chance to release the lock itself; the system has to free it when the
  // process ends.
  lock.Kill();
  const RunOutcome outcome = Ldporter({L"i", L"3"});
  EXPECT_EQ(outcome.Output.find(TheProgram().ConsoleBytes(L"打开 LINKDATA 文件失败！")), std::string::npos)
      << outcome.Output;
  // The absence of the refusal message is not enough: changed bytes show that the import really
  // wrote.
  EXPECT_NE(ReadFileBytes(ArchivePath()), Current());
}

// Two imports started together in two folders whose archives are one file, reached
// through a link: the reproduction of two imports that both wrote at the archive's end.
class TwoImportsTest : public KitTest {
 protected:
  struct Side {
    fs::path Folder;
    std::map<std::uint32_t, Bytes> Files;  // entry: its new content
  };

  void SetUp() override {
    first_ = {Folder() / "f1", {{0, TextContent(kSize, 10)}, {5, TextContent(kSize, 11)}}};
    // Entry 0 is in both folders with different content, 5 only in the first and 3 only in the
    // second. That gives an entry both runs compete for, one that belongs to each alone, and
    // others that neither may touch.
    second_ = {Folder() / "f2", {{3, TextContent(kSize, 12)}, {0, TextContent(kSize, 13)}}};
    for (const Side* side : {&first_, &second_}) {
      fs::create_directories(side->Folder / "Import" / "A");
      for (const auto& [entry, content] : side->Files) {
        WriteFileBytes(side->Folder / "Import" / "A" / EntryName(entry), content);
      }
    }
    WriteFileBytes(first_.Folder / "LINKDATA_A_ENG.BIN", ImportBase());
    // A relative link target is resolved from the link's own folder, so this leads from f2 back to
    // the archive in f1.
    fs::create_symlink(fs::path("..") / "f1" / "LINKDATA_A_ENG.BIN", second_.Folder / "LINKDATA_A_ENG.BIN");
    // Taken before any import, so it holds what untouched entries must still contain after each
    // round.
    original_ = ExportAll();
  }

  static std::string EntryName(std::uint32_t entry) {
    std::string digits = std::to_string(entry);
    // Works for entries of at most five digits, since the subtraction is unsigned and would wrap
    // for more. Entry 3 becomes "00003.data".
    return std::string(5 - digits.size(), '0') + digits + ".data";
  }

  // Every entry as ldporter exports it now, from the first folder.
  std::vector<Bytes> ExportAll() const {
    Launch launch;
    launch.Run = Launch::Executable::kCompanion;
    const RunOutcome outcome = RunProgram({L"e", L"3", L"0", L"5"}, first_.Folder, launch);
    // Files from an earlier export may still lie in the folder, so a failed export must be noticed
    // here before they are read as new.
    EXPECT_EQ(outcome.Output.find(TheProgram().ConsoleBytes(L"失败")), std::string::npos) << outcome.Output;
    std::vector<Bytes> entries;
    // Entries 0 to 5, the same range as the arguments above.
    for (std::uint32_t entry = 0; entry < 6; ++entry) {
      entries.push_back(ReadFileBytes(first_.Folder / "Extracted" / "A" / EntryName(entry)));
    }
    return entries;
  }

  // Each entry as before, or as the one run that wrote it and said so; an entry both
  // runs wrote, as either wrote it.
  void ExpectEveryEntryWhole(bool firstImported, bool secondImported) const {
    const std::vector<Bytes> now = ExportAll();
    for (std::uint32_t entry = 0; entry < now.size(); ++entry) {
      SCOPED_TRACE(entry);
      std::vector<const Bytes*> allowed;
      for (const auto& [side, imported] : {std::pair{&first_, firstImported}, std::pair{&second_, secondImported}}) {
        // The pointers lead into the two sides' maps, which outlive this loop, so no content of 3
        // MiB is copied.
        if (imported && side->Files.contains(entry)) allowed.push_back(&side->Files.at(entry));
      }
      // With no successful writer the old content is the only one allowed. If only the first run
      // imported, entry 0 must be the first's and entry 3 the original; if both did, entry 0 may
      // be either's.
      if (allowed.empty()) allowed.push_back(&original_[entry]);
      // The whole content must match one candidate, so an entry mixed from two writers fails.
      EXPECT_TRUE(std::any_of(allowed.begin(), allowed.end(), [&](const Bytes* b) { return *b == now[entry]; }))
          << "entry " << entry << " holds " << now[entry].size() << " bytes that no run wrote";
    }
  }

  static constexpr std::size_t kSize = std::size_t{3} << 20;
  Side first_;
  Side second_;
  std::vector<Bytes> original_;
};

TEST_F(TwoImportsTest, NeverBothWriteTheArchive) {
  Launch launch;
  launch.Run = Launch::Executable::kCompanion;
  const std::string refused = TheProgram().ConsoleBytes(L"打开 LINKDATA 文件失败！\n") + TheProgram().WaitPrompt();
  const std::string imported = TheProgram().ConsoleBytes(L" 成功！\n");
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    // Every round starts from the same archive. Writing it in the first folder is enough, since
    // the second reaches it through the link.
    WriteFileBytes(first_.Folder / "LINKDATA_A_ENG.BIN", ImportBase());
    RunningProgram one({L"i", L"3"}, first_.Folder, false, launch);
    RunningProgram two({L"i", L"3"}, second_.Folder, false, launch);
    // Both programs are already running here, so waiting for them one after the other does not
    // keep them from overlapping.
    const RunOutcome outcomes[] = {one.Finish(), two.Finish()};
    bool took[2] = {false, false};
    for (int i = 0; i < 2; ++i) {
      const std::string& output = outcomes[i].Output;
      std::size_t successes = 0;
      for (std::size_t at = output.find(imported); at != std::string::npos; at = output.find(imported, at + 1)) {
        ++successes;
      }
      // Each folder holds two files, so a complete import reports two successes. Both runs may get
      // there, if one starts on the archive after the other is done.
      took[i] = successes == 2;
      // A run must import everything or be refused before writing anything; a single success is
      // neither and fails.
      EXPECT_TRUE(took[i] || output == refused) << output;
    }
    // The programs' own reports decide what is expected, so a run that claims success without its
    // bytes in the archive is caught too.
    ExpectEveryEntryWhole(took[0], took[1]);
  }
}

}  // namespace
}  // namespace ldporter::testing

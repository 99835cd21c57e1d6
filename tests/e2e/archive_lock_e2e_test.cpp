// One writer at a time, end to end: while ldporter_lock_holder of the same build holds
// the archive's lock, every program run against the archive is refused, or goes ahead,
// as that lock says; a holder that is killed leaves the archive free; and two imports
// started together never both write it.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "e2e/kit_fixture.h"
#include "support/archive_builder.h"
#include "support/case_name.h"
#include "support/import_base_archive.h"
#include "support/sample_content.h"

namespace ldporter::testing {
namespace {

namespace fs = std::filesystem;

const std::wstring kArchiveName = L"LINKDATA_A_ENG.BIN";

// The archive's lock, held by ldporter_lock_holder until the object goes.
class HeldLock {
 public:
  HeldLock(const fs::path& folder, const std::wstring& kind) : holder_({kind, kArchiveName}, folder, true, Launch()) {
    held_ = holder_.PrintsWithin(TheProgram().ConsoleBytes(L"held\n"), std::chrono::seconds(60));
  }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  ~HeldLock() { holder_.Finish(); }

  bool Held() const { return held_; }

  // Ends the holder as a crash would, with nothing given back by the holder itself.
  void Kill() {
    holder_.Signal(SIGKILL);
    holder_.Finish();
  }

 private:
  static testing::Launch Launch() {
    testing::Launch launch;
    launch.Run = Launch::Executable::kLockHolder;
    launch.OwnProcessGroup = true;  // under wine, the Windows process too
    return launch;
  }

  RunningProgram holder_;
  bool held_ = false;
};

class ArchiveLockTest : public KitTest {
 protected:
  // An archive with a backup of another state beside it, and files to import.
  void SetUp() override {
    WriteArchive(ImportBase());
    ASSERT_EQ(Kit({L"backup", L"3"}).ExitStatus, 0);
    WriteArchive(Current());
    fs::create_directories(Folder() / "Import" / "A");
    WriteFileBytes(Folder() / "Import" / "A" / "00000.data", TextContent(5000, 1));
    WriteFileBytes(Folder() / "Import" / "A" / "00003.data", TextContent(90000, 2));
  }

  // The archive as it stands when the lock is taken: another state than its backup.
  static const Bytes& Current() {
    static const Bytes current = ImportBaseBuilder().Plain(TextContent(3000, 3)).Build();
    return current;
  }

  bool HasFile(const std::string& name) const { return fs::exists(Folder() / name); }

  std::vector<fs::path> EntryFiles() const {
    std::vector<fs::path> files;
    const fs::path extracted = Folder() / "Extracted" / "A";
    if (!fs::exists(extracted)) return files;
    for (const auto& item : fs::directory_iterator(extracted)) {
      if (item.is_regular_file()) files.push_back(item.path());
    }
    return files;
  }

  std::string ImportRefused() const {
    return TheProgram().ConsoleBytes(L"打开 LINKDATA 文件失败！\n") + TheProgram().WaitPrompt();
  }
};

struct KitRun {
  const char* Name;
  std::vector<std::wstring> Arguments;
};

const std::vector<KitRun> kReaders = {
    {"list", {L"list", L"3", L"--json"}},
    {"verify", {L"verify", L"3", L"--json"}},
    {"plan", {L"plan", L"3", L"--json"}},
};

TEST_F(ArchiveLockTest, AnExclusiveLockKeepsEveryProgramOut) {
  const HeldLock lock(Folder(), L"exclusive");
  ASSERT_TRUE(lock.Held());

  EXPECT_EQ(Ldporter({L"i", L"3"}).Output, ImportRefused());
  EXPECT_EQ(Ldporter({L"e", L"3", L"0", L"6"}).Output, TheProgram().ConsoleBytes(L"打开文件失败！\n"));
  EXPECT_TRUE(EntryFiles().empty());
  for (const KitRun& run : kReaders) {
    SCOPED_TRACE(run.Name);
    const RunOutcome outcome = Kit(run.Arguments);
    EXPECT_EQ(outcome.ExitStatus, 2);
    EXPECT_EQ(Json(outcome), nlohmann::json({{"archive", "LINKDATA_A_ENG.BIN"}, {"error", "in_use"}}));
  }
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
  ASSERT_TRUE(lock.Held());

  EXPECT_EQ(Ldporter({L"i", L"3"}).Output, ImportRefused());
  const RunOutcome restore = Kit({L"restore", L"3", L"--json"});
  EXPECT_EQ(restore.ExitStatus, 2);
  EXPECT_EQ(Json(restore)["outcome"], "in_use");
  EXPECT_FALSE(HasFile("LINKDATA_A_ENG.BIN.partial"));
  EXPECT_EQ(ReadFileBytes(ArchivePath()), Current());

  // Readers go ahead beside the holder, and beside each other.
  EXPECT_EQ(Ldporter({L"e", L"3", L"0", L"6"}).Errors, "");
  EXPECT_EQ(EntryFiles().size(), 7U);
  for (const KitRun& run : kReaders) {
    SCOPED_TRACE(run.Name);
    const RunOutcome outcome = Kit(run.Arguments);
    EXPECT_NE(outcome.ExitStatus, 2) << outcome.Errors;
    EXPECT_FALSE(Json(outcome).contains("error"));
  }
  const RunOutcome backup = Kit({L"backup", L"3", L"--force", L"--json"});
  EXPECT_EQ(Json(backup)["outcome"], "done");
  EXPECT_EQ(ReadFileBytes(Folder() / "LINKDATA_A_ENG.BIN.bak"), Current());
}

TEST_F(ArchiveLockTest, RestoreIsKeptOutByAnExclusiveLockToo) {
  const HeldLock lock(Folder(), L"exclusive");
  ASSERT_TRUE(lock.Held());
  const RunOutcome restore = Kit({L"restore", L"3", L"--json"});
  EXPECT_EQ(restore.ExitStatus, 2);
  EXPECT_EQ(Json(restore)["outcome"], "in_use");
  EXPECT_EQ(ReadFileBytes(ArchivePath()), Current());
}

struct WordsCase : NamedCase<WordsCase> {
  KitLanguage Language;
  std::wstring Problem;
};

class ArchiveInUseWordsTest : public ArchiveLockTest, public ::testing::WithParamInterface<WordsCase> {};

TEST_P(ArchiveInUseWordsTest, SayWhoHoldsTheArchiveAndWhatToDo) {
  const HeldLock lock(Folder(), L"exclusive");
  ASSERT_TRUE(lock.Held());
  const RunOutcome outcome = Kit({L"list", L"3"}, GetParam().Language);
  EXPECT_EQ(outcome.ExitStatus, 2);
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
  lock.Kill();
  const RunOutcome outcome = Ldporter({L"i", L"3"});
  EXPECT_EQ(outcome.Output.find(TheProgram().ConsoleBytes(L"打开 LINKDATA 文件失败！")), std::string::npos)
      << outcome.Output;
  EXPECT_NE(ReadFileBytes(ArchivePath()), Current());
}

}  // namespace
}  // namespace ldporter::testing

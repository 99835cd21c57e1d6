// Backup and restore where only POSIX lets a test reach: writes cut off by a file-size
// limit, coreutils' sha256sum reading the checksum file, and a backup changed while it is
// being restored (Windows lets nobody write a file that restore is reading).
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>

#include "archive/archive_backup.h"
#include "archive/backup_folder_fixture.h"
#include "common/hashed_copy.h"
#include "support/case_name.h"
#include "support/sample_content.h"

namespace ldporter::testing {
namespace {

constexpr std::size_t kPiece = kHashedCopyPieceSize;

// While alive, no file of this process grows past `limit` bytes: a write there fails, as
// on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) : previousHandler_(std::signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit lowered = saved_;
    lowered.rlim_cur = limit;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &lowered), 0);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  void (*previousHandler_)(int);
  rlimit saved_{};
};

struct CutOffCase : NamedCase<CutOffCase> {
  std::size_t ArchiveSize;
  rlim_t Limit;
  bool OlderBackup;  // one is there, and the backup is forced
  BackupOutcome Outcome;
};

class BackupCutOffTest : public BackupFolderTest, public ::testing::WithParamInterface<CutOffCase> {};

// The checksum file (about 130 bytes) is cut off after a short copy that went through.
TEST_P(BackupCutOffTest, LeavesNoBackupThatWasNotThere) {
  const CutOffCase& c = GetParam();
  if (c.OlderBackup) {
    Write(kArchiveName, TextContent(5000, 1));
    ASSERT_EQ(BackupArchive(ArchivePath(), false, {}), BackupOutcome::kDone);
  }
  const Bytes olderBackup = c.OlderBackup ? Read(kBackupName) : Bytes();
  const Bytes olderChecksum = c.OlderBackup ? Read(kChecksumName) : Bytes();
  const Bytes archive = NoiseContent(c.ArchiveSize, 2);
  Write(kArchiveName, archive);
  const std::set<std::string> names = Names();
  {
    const FileSizeLimit limit(c.Limit);
    EXPECT_EQ(BackupArchive(ArchivePath(), c.OlderBackup, {}), c.Outcome);
  }
  EXPECT_EQ(Names(), names);
  EXPECT_EQ(Read(kArchiveName), archive);
  if (c.OlderBackup) {
    EXPECT_EQ(Read(kBackupName), olderBackup);
    EXPECT_EQ(Read(kChecksumName), olderChecksum);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, BackupCutOffTest,
    ::testing::Values(CutOffCase{{"Copy"}, 2 * kPiece + 12345, kPiece + 100, false, BackupOutcome::kBackupUnwritable},
                      CutOffCase{{"ChecksumFile"}, 10, 100, false, BackupOutcome::kChecksumUnwritable},
                      CutOffCase{
                          {"ForcedCopy"}, 2 * kPiece + 12345, kPiece + 100, true, BackupOutcome::kBackupUnwritable},
                      CutOffCase{{"ForcedChecksumFile"}, 10, 100, true, BackupOutcome::kChecksumUnwritable}),
    CaseName());

TEST_F(BackupFolderTest, RestoreCutOffLeavesTheArchive) {
  Write(kArchiveName, NoiseContent(2 * kPiece + 12345, 3));
  ASSERT_EQ(BackupArchive(ArchivePath(), false, {}), BackupOutcome::kDone);
  const Bytes edited = TextContent(1000, 4);
  Write(kArchiveName, edited);
  const std::set<std::string> names = Names();
  {
    const FileSizeLimit limit(kPiece + 100);
    EXPECT_EQ(RestoreArchive(ArchivePath(), {}), BackupOutcome::kArchiveUnwritable);
  }
  EXPECT_EQ(Names(), names);
  EXPECT_EQ(Read(kArchiveName), edited);
}

// What restore puts in place is what it hashed as it copied, not what it checked before.
TEST_F(BackupFolderTest, RestoreRefusesABackupChangedAfterItsCheck) {
  Write(kArchiveName, NoiseContent(2 * kPiece + 12345, 5));
  ASSERT_EQ(BackupArchive(ArchivePath(), false, {}), BackupOutcome::kDone);
  const Bytes edited = TextContent(1000, 6);
  Write(kArchiveName, edited);
  const std::set<std::string> names = Names();
  const BackupProgress changeOnCopy = [this](BackupStep step, std::uint64_t done, std::uint64_t) {
    if (step == BackupStep::kCopy && done == 0) {
      Bytes backup = Read(kBackupName);
      backup[kPiece + 1] ^= 1;
      Write(kBackupName, backup);
    }
    return true;
  };
  EXPECT_EQ(RestoreArchive(ArchivePath(), changeOnCopy), BackupOutcome::kDigestMismatch);
  EXPECT_EQ(Names(), names);
  EXPECT_EQ(Read(kArchiveName), edited);
}

// sha256sum --check, run in the backup's folder, takes the checksum file as its own.
TEST_F(BackupFolderTest, Sha256sumChecksTheBackup) {
  Write(kArchiveName, NoiseContent(kPiece + 3, 7));
  ASSERT_EQ(BackupArchive(ArchivePath(), false, {}), BackupOutcome::kDone);
  const std::string check =
      "cd '" + dir_.Path().string() + "' && sha256sum --check --strict --quiet " + kChecksumName + " >/dev/null 2>&1";
  EXPECT_EQ(std::system(check.c_str()), 0);
  Bytes backup = Read(kBackupName);
  backup[7] ^= 1;
  Write(kBackupName, backup);
  EXPECT_NE(std::system(check.c_str()), 0);
}

}  // namespace
}  // namespace ldporter::testing

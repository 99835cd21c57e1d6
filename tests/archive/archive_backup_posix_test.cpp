// Backup and restore where only POSIX lets a test reach: writes cut off by a file-size
// limit, coreutils' sha256sum reading the checksum file, a backup changed while it is
// being restored (Windows lets nobody write a file that restore is reading), and archives
// reached through symbolic links, with their mode bits.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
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

// The archive is a link into another folder, as a game folder kept elsewhere makes it.
class LinkedArchiveTest : public BackupFolderTest {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(PathOf("game"));
    Write("game/" + kArchiveName, original_);
    std::filesystem::permissions(PathOf("game/" + kArchiveName), kMode);
    std::filesystem::create_symlink("game/" + kArchiveName, PathOf(kArchiveName));
  }

  static constexpr std::filesystem::perms kMode =
      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::group_read;
  const Bytes original_ = NoiseContent(kPiece + 999, 8);
};

TEST_F(LinkedArchiveTest, BackupCopiesTheFileTheLinkLeadsTo) {
  ASSERT_EQ(BackupArchive(ArchivePath(), false, {}), BackupOutcome::kDone);
  EXPECT_FALSE(std::filesystem::is_symlink(PathOf(kBackupName)));
  EXPECT_EQ(Read(kBackupName), original_);
  EXPECT_EQ(std::filesystem::status(PathOf(kBackupName)).permissions(), kMode);
}

// The link stays a link, the file it leads to gets the backup's bytes and keeps its mode,
// and no staged file is left in either folder.
TEST_F(LinkedArchiveTest, RestoreWritesTheFileTheLinkLeadsTo) {
  ASSERT_EQ(BackupArchive(ArchivePath(), false, {}), BackupOutcome::kDone);
  Write("game/" + kArchiveName, TextContent(3000, 9));
  ASSERT_EQ(RestoreArchive(ArchivePath(), {}), BackupOutcome::kDone);
  EXPECT_TRUE(std::filesystem::is_symlink(PathOf(kArchiveName)));
  EXPECT_EQ(Read("game/" + kArchiveName), original_);
  EXPECT_EQ(std::filesystem::status(PathOf("game/" + kArchiveName)).permissions(), kMode);
  EXPECT_EQ(Names(), (std::set<std::string>{"game", kArchiveName, kBackupName, kChecksumName}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(PathOf("game")), {}), 1);
}

// An archive that is gone comes back where the link leads, with the mode the backup kept.
TEST_F(LinkedArchiveTest, RestoreBringsBackTheFileOfADanglingLink) {
  ASSERT_EQ(BackupArchive(ArchivePath(), false, {}), BackupOutcome::kDone);
  std::filesystem::remove(PathOf("game/" + kArchiveName));
  ASSERT_EQ(RestoreArchive(ArchivePath(), {}), BackupOutcome::kDone);
  EXPECT_TRUE(std::filesystem::is_symlink(PathOf(kArchiveName)));
  EXPECT_EQ(Read("game/" + kArchiveName), original_);
  EXPECT_EQ(std::filesystem::status(PathOf("game/" + kArchiveName)).permissions(), kMode);
}

// A leftover staging name that is a link (put there by anyone) is not written through.
TEST_F(LinkedArchiveTest, BackupNeverWritesThroughALinkAtItsStagingName) {
  const Bytes victim = TextContent(500, 10);
  Write("victim", victim);
  std::filesystem::create_symlink("victim", PathOf(kBackupName + ".partial"));
  ASSERT_EQ(BackupArchive(ArchivePath(), false, {}), BackupOutcome::kDone);
  EXPECT_EQ(Read("victim"), victim);
  EXPECT_FALSE(std::filesystem::is_symlink(PathOf(kBackupName)));
  EXPECT_EQ(Read(kBackupName), original_);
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

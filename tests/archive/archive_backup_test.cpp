// Backup, check and restore on real files in a fresh folder.
#include "archive/archive_backup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "archive/backup_checksum.h"
#include "archive/backup_folder_fixture.h"
#include "common/hashed_copy.h"
#include "common/sha256.h"
#include "support/allocation_probe.h"
#include "support/case_name.h"
#include "support/sample_content.h"

namespace ldporter::testing {
namespace {

// Sizes and damaged positions are given in the copy's own piece size, so the expected report
// counts keep holding if that size changes, as long as a piece is larger than 12345 bytes.
constexpr std::size_t kPiece = kHashedCopyPieceSize;
// Ending of the names that files are staged under; the tests put a folder at such a name to make a
// write fail.
const std::string kPartial = ".partial";

// Hashes everything in one Update, so the expected digest does not depend on how the copy was cut
// into pieces.
std::string HexOf(const Bytes& bytes) {
  Sha256 hash;
  hash.Update(bytes);
  return DigestHex(hash.Final());
}

std::string TextOf(const Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

// Three pieces, the last one short.
Bytes OriginalArchive() { return NoiseContent(2 * kPiece + 12345, 1); }
// Shorter than OriginalArchive, so the two can never compare equal and a mix-up between them shows
// in any comparison.
Bytes EditedArchive() { return NoiseContent(kPiece + 77, 2); }

// What the folder holds after a backup.
std::set<std::string> BackedUp() { return {kArchiveName, kBackupName, kChecksumName}; }

using ArchiveBackupTest = BackupFolderTest;

// The checksum file is compared both as raw text and through ReadBackupChecksum, so a format
// change made in writer and reader alike still fails here.
TEST_F(ArchiveBackupTest, BackupIsACopyWithItsChecksumFile) {
  const Bytes archive = OriginalArchive();
  Write(kArchiveName, archive);
  const std::string before = UtcTimeText(std::chrono::system_clock::now());
  ProgressLog progress;
  // Made only after the test's own buffers: the archive above is longer than two pieces and would
  // itself break the bound of one piece.
  const AllocationProbe probe;
  const BackupOutcome outcome = BackupArchive(ArchivePath(), false, progress.Callback());
  // No buffer larger than a piece, however large the archive.
  EXPECT_LE(probe.LargestRequest(), kPiece);
  const std::string after = UtcTimeText(std::chrono::system_clock::now());
  // What follows reads files that exist only after a successful backup, hence ASSERT and not
  // EXPECT.
  ASSERT_EQ(outcome, BackupOutcome::kDone);

  EXPECT_EQ(Names(), BackedUp());
  EXPECT_EQ(Read(kBackupName), archive);
  EXPECT_EQ(Read(kArchiveName), archive);
  const std::string checksum = TextOf(Read(kChecksumName));
  // The first line has the form sha256sum reads: 64 hex digits, two spaces, the file name. Size
  // and time stand behind '#', which sha256sum --check skips as comments.
  const std::string expectedStart =
      HexOf(archive) + "  " + kBackupName + "\n# size " + std::to_string(archive.size()) + "\n# time ";
  EXPECT_EQ(checksum.substr(0, expectedStart.size()), expectedStart);
  const std::string time = checksum.substr(expectedStart.size(), before.size());
  // The exact time cannot be known, so it must lie between the clock readings taken around the
  // call. Comparing the texts as strings relies on UtcTimeText giving a fixed width with the
  // largest unit first.
  EXPECT_TRUE(before <= time && time <= after) << time;
  // Leaves exactly one byte after the time, so an extra line at the end of the file would be
  // noticed.
  EXPECT_EQ(checksum.size(), expectedStart.size() + time.size() + 1);
  const std::optional<BackupChecksum> recorded = ReadBackupChecksum(ArchivePath());
  ASSERT_TRUE(recorded);
  EXPECT_EQ(DigestHex(recorded->Digest), HexOf(archive));
  EXPECT_EQ(recorded->Size, archive.size());
  EXPECT_EQ(recorded->Time, time);

  progress.ExpectStep(BackupStep::kCopy, archive.size(), kPiece);
  EXPECT_EQ(progress.Reports().size(), 4U);  // 0 and three pieces
  EXPECT_EQ(VerifyBackup(ArchivePath(), {}), BackupOutcome::kDone);
}

// The parameter is the archive's size in bytes.
class ArchiveRoundTripTest : public ArchiveBackupTest, public ::testing::WithParamInterface<std::size_t> {};

// The archive comes back byte for byte after an edit that changed its size, and the
// backup stays.
TEST_P(ArchiveRoundTripTest, RestoreBringsBackTheArchive) {
  const Bytes archive = NoiseContent(GetParam(), 3);
  Write(kArchiveName, archive);
  ASSERT_EQ(BackupArchive(ArchivePath(), false, {}), BackupOutcome::kDone);
  const Bytes checksum = Read(kChecksumName);
  // The edit is kPiece + 77 bytes long: longer than the archives of 0, 1 and kPiece bytes, shorter
  // than the one of 2 * kPiece + 12345. Restore therefore has to shrink the file in three cases
  // and grow it in one.
  Write(kArchiveName, EditedArchive());

  ProgressLog progress;
  EXPECT_EQ(RestoreArchive(ArchivePath(), progress.Callback()), BackupOutcome::kDone);
  EXPECT_EQ(Read(kArchiveName), archive);
  EXPECT_EQ(Read(kBackupName), archive);
  EXPECT_EQ(Read(kChecksumName), checksum);
  EXPECT_EQ(Names(), BackedUp());
  // The whole check comes before the first byte is copied.
  progress.ExpectStep(BackupStep::kCheck, archive.size(), kPiece);
  progress.ExpectStep(BackupStep::kCopy, archive.size(), kPiece);
  const auto& reports = progress.Reports();
  EXPECT_EQ(reports.front().Step, BackupStep::kCheck);
  EXPECT_EQ(reports.back().Step, BackupStep::kCopy);
  // A list with reports of a single step would pass this too; the checks of the first and last
  // report rule that out. Together they show that no check report comes after a copy report.
  EXPECT_TRUE(std::is_partitioned(reports.begin(), reports.end(),
                                  [](const ProgressReport& report) { return report.Step == BackupStep::kCheck; }));
}

// The edges of a loop over pieces: nothing to copy, a single byte, one full piece with no rest,
// and two full pieces followed by a short one.
INSTANTIATE_TEST_SUITE_P(Sizes, ArchiveRoundTripTest,
                         ::testing::Values(std::size_t{0}, std::size_t{1}, kPiece, 2 * kPiece + 12345));

TEST_F(ArchiveBackupTest, RestoreBringsBackAnArchiveThatIsGone) {
  Write(kArchiveName, OriginalArchive());
  ASSERT_EQ(BackupArchive(ArchivePath(), false, {}), BackupOutcome::kDone);
  std::filesystem::remove(PathOf(kArchiveName));
  EXPECT_EQ(RestoreArchive(ArchivePath(), {}), BackupOutcome::kDone);
  EXPECT_EQ(Read(kArchiveName), OriginalArchive());
  EXPECT_EQ(Names(), BackedUp());
}

TEST_F(ArchiveBackupTest, AnExistingBackupIsReplacedOnlyWhenForced) {
  Write(kArchiveName, OriginalArchive());
  ASSERT_EQ(BackupArchive(ArchivePath(), false, {}), BackupOutcome::kDone);
  const Bytes checksum = Read(kChecksumName);
  Write(kArchiveName, EditedArchive());

  ProgressLog progress;
  EXPECT_EQ(BackupArchive(ArchivePath(), false, progress.Callback()), BackupOutcome::kBackupExists);
  // Not even the report at 0 bytes may come: the refusal precedes any copying.
  EXPECT_TRUE(progress.Reports().empty());
  EXPECT_EQ(Read(kBackupName), OriginalArchive());
  EXPECT_EQ(Read(kChecksumName), checksum);
  EXPECT_EQ(Names(), BackedUp());

  EXPECT_EQ(BackupArchive(ArchivePath(), true, {}), BackupOutcome::kDone);
  EXPECT_EQ(Read(kBackupName), EditedArchive());
  EXPECT_EQ(Names(), BackedUp());
  // Shows that the checksum file was replaced along with the copy: the older one records 2 *
  // kPiece + 12345 bytes, while the new backup has kPiece + 77, which would be a size mismatch.
  EXPECT_EQ(VerifyBackup(ArchivePath(), {}), BackupOutcome::kDone);
}

TEST_F(ArchiveBackupTest, AnArchiveThatCannotBeReadIsReported) {
  EXPECT_EQ(BackupArchive(ArchivePath(), false, {}), BackupOutcome::kArchiveMissing);
  // A folder exists but cannot be read as a file, whatever rights the test runs with; a file
  // stripped of its read permission could still be opened by root.
  std::filesystem::create_directory(PathOf(kArchiveName));
  EXPECT_EQ(BackupArchive(ArchivePath(), false, {}), BackupOutcome::kArchiveUnreadable);
  EXPECT_EQ(Names(), std::set<std::string>{kArchiveName});
}

// A backup changed after it was made, or its checksum file: the check says what is wrong,
// and restore refuses it, leaving the archive, the backup and its checksum file alone.
struct DamageCase : NamedCase<DamageCase> {
  // Gets the folder as an argument because the table of cases is built before any test has made
  // its folder.
  std::function<void(const std::filesystem::path& folder)> Damage;
  BackupOutcome Outcome;
};

// Builds a case that rewrites one file with its bytes edited. The lambda holds copies of file and
// edit, since it runs long after this function's arguments are gone.
DamageCase Changed(const char* name, const std::string& file, const std::function<void(Bytes&)>& edit,
                   BackupOutcome outcome) {
  return {{name},
          [file, edit](const std::filesystem::path& folder) {
            Bytes bytes = ReadFileBytes(folder / file);
            edit(bytes);
            WriteFileBytes(folder / file, bytes);
          },
          outcome};
}

DamageCase Removed(const char* name, const std::vector<std::string>& files, BackupOutcome outcome) {
  return {{name},
          [files](const std::filesystem::path& folder) {
            for (const std::string& file : files) std::filesystem::remove(folder / file);
          },
          outcome};
}

class BackupDamageTest : public BackupFolderTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(BackupDamageTest, CheckAndRestoreRefuseIt) {
  Write(kArchiveName, OriginalArchive());
  ASSERT_EQ(BackupArchive(ArchivePath(), false, {}), BackupOutcome::kDone);
  // The archive must differ from the backup here, or a restore that wrongly went through would
  // leave no trace.
  Write(kArchiveName, EditedArchive());
  GetParam().Damage(dir_.Path());
  // Taken after the damage, so the later comparison shows just what the check and restore add or
  // remove, such as a staged file left behind.
  const std::set<std::string> names = Names();
  const Bytes backup = names.contains(kBackupName) ? Read(kBackupName) : Bytes();
  const Bytes checksum = names.contains(kChecksumName) ? Read(kChecksumName) : Bytes();

  EXPECT_EQ(VerifyBackup(ArchivePath(), {}), GetParam().Outcome);
  EXPECT_EQ(RestoreArchive(ArchivePath(), {}), GetParam().Outcome);
  // The checksum file reads back unless it is gone or is what was damaged.
  EXPECT_EQ(ReadBackupChecksum(ArchivePath()).has_value(),
            names.contains(kChecksumName) && GetParam().Outcome != BackupOutcome::kChecksumInvalid);
  EXPECT_EQ(Read(kArchiveName), EditedArchive());
  EXPECT_EQ(Names(), names);
  if (names.contains(kBackupName)) {
    EXPECT_EQ(Read(kBackupName), backup);
  }
  if (names.contains(kChecksumName)) {
    EXPECT_EQ(Read(kChecksumName), checksum);
  }
}

// Changes that keep the length must be found by the digest, changes of length by the size.
// DigestChanged swaps one hex digit for another, so the checksum file still parses and only the
// comparison fails. ChecksumFileCut keeps 70 bytes: the 64 digits, two spaces and at most four
// characters of the name. ChecksumFileTooLarge inserts the maximum size on top of what is there,
// which exceeds the limit whatever the file's length was. With both files gone, the missing backup
// is the one reported.
INSTANTIATE_TEST_SUITE_P(
    Table, BackupDamageTest,
    ::testing::Values(
        Changed(
            "FirstByteChanged", kBackupName, [](Bytes& b) { b.front() ^= 1; }, BackupOutcome::kDigestMismatch),
        Changed(
            "ByteInTheLastPieceChanged", kBackupName, [](Bytes& b) { b[2 * kPiece + 100] ^= 0x80; },
            BackupOutcome::kDigestMismatch),
        Changed(
            "LastByteChanged", kBackupName, [](Bytes& b) { b.back() ^= 1; }, BackupOutcome::kDigestMismatch),
        Changed(
            "ByteAppended", kBackupName, [](Bytes& b) { b.push_back(0); }, BackupOutcome::kSizeMismatch),
        Changed(
            "LastByteCut", kBackupName, [](Bytes& b) { b.pop_back(); }, BackupOutcome::kSizeMismatch),
        Changed(
            "DigestChanged", kChecksumName, [](Bytes& b) { b[5] = b[5] == '0' ? '1' : '0'; },
            BackupOutcome::kDigestMismatch),
        Changed(
            "RecordedSizeChanged", kChecksumName,
            [](Bytes& b) {
              // The searched text is 8 characters long, so this is the first digit of the size. It
              // is replaced by a different digit, never by 0, which keeps the number well formed:
              // 150 would become 950, and 950 would become 850.
              const std::size_t at = TextOf(b).find("\n# size ") + 8;
              b[at] = b[at] == '9' ? '8' : '9';
            },
            BackupOutcome::kSizeMismatch),
        Changed(
            "ChecksumFileCut", kChecksumName, [](Bytes& b) { b.resize(70); }, BackupOutcome::kChecksumInvalid),
        Changed(
            "ChecksumFileTooLarge", kChecksumName, [](Bytes& b) { b.insert(b.end() - 1, kMaxChecksumFileSize, 'x'); },
            BackupOutcome::kChecksumInvalid),
        Removed("ChecksumFileRemoved", {kChecksumName}, BackupOutcome::kChecksumMissing),
        Removed("BackupRemoved", {kBackupName}, BackupOutcome::kBackupMissing),
        Removed("BothRemoved", {kBackupName, kChecksumName}, BackupOutcome::kBackupMissing)),
    CaseName());

// A name the backup needs is held by a folder: the write or the rename fails at each step
// in turn. Whatever was written under a temporary name goes again, no backup is left that
// was not there, and the archive is untouched.
struct BlockedCase : NamedCase<BlockedCase> {
  std::string Blocked;  // the name a folder holds
  // Set where the folder holds the backup's own name, so that the case reaches the failing write
  // and does not end with kBackupExists.
  bool Force;
  BackupOutcome Outcome;
};

class BackupBlockedTest : public BackupFolderTest, public ::testing::WithParamInterface<BlockedCase> {};

TEST_P(BackupBlockedTest, LeavesNoBackupAndNoTemporaryFile) {
  Write(kArchiveName, OriginalArchive());
  std::filesystem::create_directory(PathOf(GetParam().Blocked));
  EXPECT_EQ(BackupArchive(ArchivePath(), GetParam().Force, {}), GetParam().Outcome);
  // The blocking folder is expected too: it is empty, so a cleanup that removed whatever has the
  // temporary name could delete it.
  EXPECT_EQ(Names(), (std::set<std::string>{kArchiveName, GetParam().Blocked}));
  EXPECT_EQ(Read(kArchiveName), OriginalArchive());
}

INSTANTIATE_TEST_SUITE_P(
    Table, BackupBlockedTest,
    ::testing::Values(
        BlockedCase{{"CopysTemporaryName"}, kBackupName + kPartial, false, BackupOutcome::kBackupUnwritable},
        BlockedCase{
            {"ChecksumFilesTemporaryName"}, kChecksumName + kPartial, false, BackupOutcome::kChecksumUnwritable},
        BlockedCase{{"BackupsName"}, kBackupName, true, BackupOutcome::kBackupUnwritable},
        BlockedCase{{"ChecksumFilesName"}, kChecksumName, false, BackupOutcome::kChecksumUnwritable}),
    CaseName());

TEST_F(ArchiveBackupTest, RestoreThatCannotWriteLeavesTheArchive) {
  Write(kArchiveName, OriginalArchive());
  ASSERT_EQ(BackupArchive(ArchivePath(), false, {}), BackupOutcome::kDone);
  Write(kArchiveName, EditedArchive());
  // Restore stages the new archive under this name, so it fails before the archive itself is
  // touched.
  std::filesystem::create_directory(PathOf(kArchiveName + kPartial));
  EXPECT_EQ(RestoreArchive(ArchivePath(), {}), BackupOutcome::kArchiveUnwritable);
  EXPECT_EQ(Read(kArchiveName), EditedArchive());
}

// Stopped by its progress callback at the report numbered StopAt: before the first byte,
// between pieces, at the last report; for restore also during the check.
struct StopCase : NamedCase<StopCase> {
  bool Restore;
  // Counts from 0 over all steps together. In a restore of three pieces, reports 0 to 3 belong to
  // the check and 4 to 7 to the copy, so 4 is the copy's report before its first byte.
  std::size_t StopAt;
};

class BackupStopTest : public BackupFolderTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(BackupStopTest, LeavesEverythingAsItWas) {
  Write(kArchiveName, OriginalArchive());
  if (GetParam().Restore) {
    ASSERT_EQ(BackupArchive(ArchivePath(), false, {}), BackupOutcome::kDone);
    Write(kArchiveName, EditedArchive());
  }
  const std::set<std::string> names = Names();
  ProgressLog progress;
  const BackupOutcome outcome = GetParam().Restore
                                    ? RestoreArchive(ArchivePath(), progress.Callback(GetParam().StopAt))
                                    : BackupArchive(ArchivePath(), false, progress.Callback(GetParam().StopAt));
  EXPECT_EQ(outcome, BackupOutcome::kStopped);
  // Reports 0 to StopAt and no more: once the callback has asked to stop, it must not be called
  // again.
  EXPECT_EQ(progress.Reports().size(), GetParam().StopAt + 1);
  EXPECT_EQ(Names(), names);
  // Holds at the last report as well: although all bytes are copied by then, a stop must still
  // keep them from being put in place.
  EXPECT_EQ(Read(kArchiveName), GetParam().Restore ? EditedArchive() : OriginalArchive());
  if (GetParam().Restore) {
    EXPECT_EQ(Read(kBackupName), OriginalArchive());
  }
}

// Each pass over the archive's three pieces reports four times.
INSTANTIATE_TEST_SUITE_P(
    Table, BackupStopTest,
    ::testing::Values(StopCase{{"BackupBeforeTheFirstByte"}, false, 0}, StopCase{{"BackupAfterOnePiece"}, false, 1},
                      StopCase{{"BackupAtTheLastReport"}, false, 3}, StopCase{{"RestoreDuringTheCheck"}, true, 2},
                      StopCase{{"RestoreBeforeCopying"}, true, 4}, StopCase{{"RestoreAfterTwoPieces"}, true, 6},
                      StopCase{{"RestoreAtTheLastReport"}, true, 7}),
    CaseName());

// The buffer of one piece is refused when the copy begins, its temporary file made: the
// operation ends there, and the temporary file goes.
TEST_F(ArchiveBackupTest, OutOfMemoryIsAnOutcome) {
  // Lives outside the callback so that the refusal lasts after the callback returns, until the
  // test lifts it.
  std::optional<AllocationRefusal> refusal;
  const BackupProgress refuseOnCopy = [&refusal](BackupStep step, std::uint64_t, std::uint64_t) {
    // Armed at the copy's first report, so that restore's check can still get its memory. The
    // limit is one byte below a piece, which refuses the piece buffer but lets small requests
    // pass.
    if (step == BackupStep::kCopy && !refusal) refusal.emplace(kPiece - 1);
    return true;
  };
  Write(kArchiveName, OriginalArchive());
  EXPECT_EQ(BackupArchive(ArchivePath(), false, refuseOnCopy), BackupOutcome::kOutOfMemory);
  // Lifted before the test goes on, since its own archives need buffers larger than a piece. The
  // empty optional also lets the same callback arm again for the restore below.
  refusal.reset();
  EXPECT_EQ(Names(), std::set<std::string>{kArchiveName});

  ASSERT_EQ(BackupArchive(ArchivePath(), false, {}), BackupOutcome::kDone);
  Write(kArchiveName, EditedArchive());
  EXPECT_EQ(RestoreArchive(ArchivePath(), refuseOnCopy), BackupOutcome::kOutOfMemory);
  refusal.reset();
  EXPECT_EQ(Names(), BackedUp());
  EXPECT_EQ(Read(kArchiveName), EditedArchive());
}

// A forced backup that is stopped keeps the older backup and its checksum file.
TEST_F(ArchiveBackupTest, StoppedForcedBackupKeepsTheOlderOne) {
  Write(kArchiveName, OriginalArchive());
  ASSERT_EQ(BackupArchive(ArchivePath(), false, {}), BackupOutcome::kDone);
  const Bytes checksum = Read(kChecksumName);
  Write(kArchiveName, EditedArchive());
  ProgressLog progress;
  // Stops at the second report, with one piece of the new copy written and 77 bytes still to come.
  EXPECT_EQ(BackupArchive(ArchivePath(), true, progress.Callback(1)), BackupOutcome::kStopped);
  EXPECT_EQ(Read(kBackupName), OriginalArchive());
  EXPECT_EQ(Read(kChecksumName), checksum);
  EXPECT_EQ(Names(), BackedUp());
}

}  // namespace
}  // namespace ldporter::testing

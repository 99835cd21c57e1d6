// ldkit backup and restore end to end: the round trip in both languages and as JSON, an
// existing backup, a backup that does not match its checksum file, missing files, and
// copies cut off by a full disk, an interrupt or a kill.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "common/sha256.h"
#include "e2e/kit_fixture.h"
#include "support/case_name.h"
#include "support/sample_content.h"

namespace ldporter::testing {
namespace {

const std::string kArchiveName = "LINKDATA_A_ENG.BIN";
const std::string kBackupName = kArchiveName + ".bak";
const std::string kChecksumName = kBackupName + ".sha256";
// Added to the final name of the file being written: the backup or its checksum file during a
// backup, the archive during a restore. Tests look for these names to tell whether an unfinished
// copy was left behind.
const std::string kPartialSuffix = ".partial";

// Larger than one piece of the copy (4 MiB), so that a copy can be cut off part-way.
Bytes Original() { return NoiseContent((std::size_t{9} << 20) + 12345, 1); }
// Differs from the original in length as well as in content. When a forced backup replaces the
// longer one with these 300000 bytes, a tail left over from the old file would show in the
// comparison.
Bytes Edited() { return NoiseContent(300000, 2); }

std::string HexOf(const Bytes& bytes) {
  Sha256 hash;
  hash.Update(bytes);
  return DigestHex(hash.Final());
}

// Widens one char at a time, which is right for ASCII only. Here it gets hex digests and the
// recorded time.
std::wstring Wide(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }

// `format` with each "{}" replaced by the next argument.
std::wstring Fill(std::wstring_view format, std::initializer_list<std::wstring> arguments) {
  // Text put in for an argument is not scanned again, and a "{}" left over once the arguments run
  // out is copied as it stands. Filling L"{} bytes" with L"12" matches at i = 0, goes on at i = 2
  // and gives "12 bytes".
  std::wstring text;
  const std::wstring* argument = arguments.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    // compare clips its count at the end of the string, so a lone "{" as the last character is
    // copied like any other and nothing is read past the end.
    if (format.compare(i, 2, L"{}") == 0 && argument != arguments.end()) {
      text += *argument++;
      // Steps over one brace; the loop's own increment steps over the other.
      ++i;
    } else {
      text += format[i];
    }
  }
  return text;
}

class KitBackupTest : public KitTest {
 protected:
  std::filesystem::path PathOf(const std::string& name) const { return Folder() / name; }
  Bytes Read(const std::string& name) const { return ReadFileBytes(PathOf(name)); }
  void Write(const std::string& name, const Bytes& bytes) const { WriteFileBytes(PathOf(name), bytes); }

  // Lists the names directly in the folder, subfolders included but not entered. A sorted set
  // makes the comparison independent of the order in which the directory is read, and comparing
  // the whole set also catches files that should not be there.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  // The time of the backup, as its checksum file records it.
  std::string RecordedTime() const {
    std::ifstream in(PathOf(kChecksumName));
    std::string line;
    // After three reads, line holds the third line of the checksum file, which must be the one
    // with the time. A change to the order of that file's lines has to be followed here.
    for (int i = 0; i < 3; ++i) std::getline(in, line);
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
    // returns void.
    EXPECT_TRUE(line.starts_with("# time ")) << line;
    return line.substr(std::string("# time ").size());
  }

  // A backup of the original, and the archive edited since.
  void BackUpThenEdit() const {
    WriteArchive(Original());
    const RunOutcome backup = Kit({L"backup", L"3"});
    ASSERT_EQ(backup.ExitStatus, 0) << backup.Errors;
    // From here on the archive and the backup hold different bytes, so a test can tell what
    // happened from the archive alone: Original() means it was restored, Edited() means it was
    // left as it was.
    WriteArchive(Edited());
  }
};

// The first line that each of backup, check and restore prints in one language, and the second
// line, which has the same form for all three. Figures is filled in the order size, digest, time,
// so a translation has to keep its placeholders in that order.
struct LanguageCase : NamedCase<LanguageCase> {
  KitLanguage Language;
  std::wstring BackedUp;
  std::wstring Checked;
  std::wstring Restored;
  std::wstring Figures;  // size, SHA-256 and time
};

class KitBackupRoundTripTest : public KitBackupTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(KitBackupRoundTripTest, RestoreBringsBackTheArchiveByteForByte) {
  const LanguageCase& c = GetParam();
  const Bytes original = Original();
  WriteArchive(original);
  const RunOutcome backup = Kit({L"backup", L"3"}, c.Language);
  ASSERT_EQ(backup.ExitStatus, 0) << backup.Errors;
  EXPECT_EQ(Names(), (std::set<std::string>{kArchiveName, kBackupName, kChecksumName}));
  EXPECT_EQ(Read(kBackupName), original);
  // Built once, from the original bytes and the time in the checksum file, and then expected of
  // all three commands. Check and restore therefore have to report the time of the backup, not the
  // time at which they run.
  const std::wstring figures =
      Fill(c.Figures, {std::to_wstring(original.size()), Wide(HexOf(original)), Wide(RecordedTime())});
  EXPECT_EQ(backup.Output, Lines({c.BackedUp, figures}));

  WriteArchive(Edited());
  const RunOutcome check = Kit({L"restore", L"3", L"--check"}, c.Language);
  EXPECT_EQ(check.ExitStatus, 0) << check.Errors;
  EXPECT_EQ(check.Output, Lines({c.Checked, figures}));
  EXPECT_EQ(Read(kArchiveName), Edited()) << "a check changes nothing";

  const RunOutcome restore = Kit({L"restore", L"3"}, c.Language);
  EXPECT_EQ(restore.ExitStatus, 0) << restore.Errors;
  EXPECT_EQ(restore.Output, Lines({c.Restored, figures}));
  EXPECT_EQ(Read(kArchiveName), original);
  EXPECT_EQ(Read(kBackupName), original) << "the backup stays";
  // The same three names as after the backup: the restore left no temporary file and did not take
  // the backup or its checksum file away.
  EXPECT_EQ(Names(), (std::set<std::string>{kArchiveName, kBackupName, kChecksumName}));
}

INSTANTIATE_TEST_SUITE_P(
    Languages, KitBackupRoundTripTest,
    ::testing::Values(
        LanguageCase{{"English"},
                     KitLanguage::kEnglish,
                     L"Backed up LINKDATA_A_ENG.BIN to LINKDATA_A_ENG.BIN.bak; its checksum is in "
                     L"LINKDATA_A_ENG.BIN.bak.sha256.",
                     L"LINKDATA_A_ENG.BIN.bak matches its checksum file LINKDATA_A_ENG.BIN.bak.sha256.",
                     L"Restored LINKDATA_A_ENG.BIN from LINKDATA_A_ENG.BIN.bak, which matches its checksum file.",
                     L"{} bytes, SHA-256 {}, backed up {}."},
        LanguageCase{
            {"Chinese"},
            KitLanguage::kChinese,
            L"已将 LINKDATA_A_ENG.BIN 备份为 LINKDATA_A_ENG.BIN.bak，校验和保存在 LINKDATA_A_ENG.BIN.bak.sha256。",
            L"LINKDATA_A_ENG.BIN.bak 与其校验和文件 LINKDATA_A_ENG.BIN.bak.sha256 相符。",
            L"LINKDATA_A_ENG.BIN 已用 LINKDATA_A_ENG.BIN.bak 恢复，备份与其校验和文件相符。",
            L"{} 字节，SHA-256 {}，备份时间 {}。"}),
    CaseName());

TEST_F(KitBackupTest, JsonOfEachCommandHoldsTheFilesAndTheDigest) {
  const Bytes original = Original();
  WriteArchive(original);
  // This run is in Chinese and the two below are in English, yet the expected keys and the outcome
  // "done" are the same: the document does not follow the user's language.
  const nlohmann::json backup = Json(Kit({L"backup", L"3", L"--json"}, KitLanguage::kChinese));
  EXPECT_EQ(backup["command"], "backup");
  EXPECT_EQ(backup["archive"], kArchiveName);
  EXPECT_EQ(backup["backup"], kBackupName);
  EXPECT_EQ(backup["checksum_file"], kChecksumName);
  EXPECT_EQ(backup["outcome"], "done");
  EXPECT_EQ(backup["size"], original.size());
  EXPECT_EQ(backup["sha256"], HexOf(original));
  EXPECT_EQ(backup["time"], RecordedTime());
  WriteArchive(Edited());
  // With --check the document names its command "check", although the command line says restore.
  // It runs while the archive still holds the edited bytes, before the real restore replaces them.
  const RunOutcome check = Kit({L"restore", L"3", L"--check", L"--json"});
  EXPECT_EQ(check.ExitStatus, 0) << check.Errors;
  const RunOutcome restore = Kit({L"restore", L"3", L"--json"});
  EXPECT_EQ(restore.ExitStatus, 0) << restore.Errors;
  // Both documents have to give the figures of the backup, 9449529 bytes, and not those of the
  // edited archive beside it, which has 300000.
  for (const auto& [command, document] : {std::pair{"check", Json(check)}, std::pair{"restore", Json(restore)}}) {
    EXPECT_EQ(document["command"], command);
    EXPECT_EQ(document["outcome"], "done") << command;
    EXPECT_EQ(document["size"], original.size()) << command;
    EXPECT_EQ(document["sha256"], HexOf(original)) << command;
    EXPECT_EQ(document["time"], backup["time"]) << command;
  }
  EXPECT_EQ(Read(kArchiveName), original);
}

// The names in the document are the argument as typed, with its folder, its slash and its space,
// plus the suffixes .bak and .bak.sha256. The backup lands in the archive's folder, not in the one
// the program runs in.
TEST_F(KitBackupTest, ArchiveGivenByItsPathIsBackedUpBesideIt) {
  std::filesystem::create_directories(Folder() / "game");
  Write("game/any name.bin", Edited());
  const RunOutcome outcome = Kit({L"backup", L"game/any name.bin", L"--json"});
  EXPECT_EQ(outcome.ExitStatus, 0) << outcome.Errors;
  const nlohmann::json document = Json(outcome);
  EXPECT_EQ(document["backup"], "game/any name.bin.bak");
  EXPECT_EQ(document["checksum_file"], "game/any name.bin.bak.sha256");
  EXPECT_EQ(Read("game/any name.bin.bak"), Edited());
}

TEST_F(KitBackupTest, AnExistingBackupIsReplacedOnlyWithForce) {
  BackUpThenEdit();
  // Read before the second run, so that the time in the refusal's document can be compared with
  // that of the first backup.
  const std::string firstTime = RecordedTime();
  const RunOutcome refused = Kit({L"backup", L"3"});
  EXPECT_EQ(refused.ExitStatus, 1);
  EXPECT_EQ(refused.Output, "");
  EXPECT_EQ(refused.Errors, Lines({L"LINKDATA_A_ENG.BIN.bak exists already: use --force to replace it."}));
  // The archive holds the edited bytes by now, so finding the original here shows that the refusal
  // came before anything was written over the backup.
  EXPECT_EQ(Read(kBackupName), Original());
  // The document tells of the backup that is there.
  const RunOutcome refusedJson = Kit({L"backup", L"3", L"--json"}, KitLanguage::kChinese);
  EXPECT_EQ(refusedJson.ExitStatus, 1);
  EXPECT_EQ(refusedJson.Errors, Lines({L"LINKDATA_A_ENG.BIN.bak 已存在：如要替换它，请加 --force。"}));
  const nlohmann::json document = Json(refusedJson);
  EXPECT_EQ(document["outcome"], "backup_exists");
  EXPECT_EQ(document["sha256"], HexOf(Original()));
  EXPECT_EQ(document["time"], firstTime);

  const RunOutcome forced = Kit({L"backup", L"3", L"--force", L"--json"});
  EXPECT_EQ(forced.ExitStatus, 0) << forced.Errors;
  // A forced backup describes the new copy, so the digest changes from that of the original to
  // that of the edited archive.
  EXPECT_EQ(Json(forced)["sha256"], HexOf(Edited()));
  EXPECT_EQ(Read(kBackupName), Edited());
  EXPECT_EQ(Names(), (std::set<std::string>{kArchiveName, kBackupName, kChecksumName}));
}

// One way to damage a backup and what should be reported for it: Outcome in the JSON document,
// English as the first line on standard error. Tamper is a plain function pointer, so the lambdas
// given for it cannot capture anything.
struct TamperCase : NamedCase<TamperCase> {
  void (*Tamper)(Bytes& backup);
  const char* Outcome;
  std::wstring English;
};

class KitTamperedBackupTest : public KitBackupTest, public ::testing::WithParamInterface<TamperCase> {};

TEST_P(KitTamperedBackupTest, RestoreRefusesItAndLeavesTheArchive) {
  const TamperCase& c = GetParam();
  BackUpThenEdit();
  Bytes backup = Read(kBackupName);
  c.Tamper(backup);
  // The backup is rewritten and its checksum file is left alone, which is what makes the two
  // disagree.
  Write(kBackupName, backup);

  const RunOutcome restore = Kit({L"restore", L"3"});
  EXPECT_EQ(restore.ExitStatus, 1);
  EXPECT_EQ(restore.Output, "");
  EXPECT_EQ(restore.Errors, Lines({c.English, L"LINKDATA_A_ENG.BIN was not changed."}));
  const RunOutcome check = Kit({L"restore", L"3", L"--check", L"--json"}, KitLanguage::kChinese);
  EXPECT_EQ(check.ExitStatus, 1);
  const nlohmann::json document = Json(check);
  EXPECT_EQ(document["outcome"], c.Outcome);
  // What the checksum file records, which the backup no longer is.
  EXPECT_EQ(document["size"], Original().size());
  EXPECT_EQ(document["sha256"], HexOf(Original()));
  const RunOutcome restoreJson = Kit({L"restore", L"3", L"--json"});
  EXPECT_EQ(restoreJson.ExitStatus, 1);
  EXPECT_EQ(Json(restoreJson)["outcome"], c.Outcome);

  EXPECT_EQ(Read(kArchiveName), Edited());
  // A refused backup is neither repaired nor removed: it keeps the damaged bytes through all three
  // runs.
  EXPECT_EQ(Read(kBackupName), backup);
  EXPECT_EQ(Names(), (std::set<std::string>{kArchiveName, kBackupName, kChecksumName}));
}

// The changed byte keeps the size, so only the digest can tell. It lies at 9449529 / 2 = 4724764,
// past the first 4 MiB piece (4194304 bytes), so hashing just that piece would miss it. The added
// byte makes 9449530 bytes and changes the digest too, and the size is what has to be reported.
INSTANTIATE_TEST_SUITE_P(
    Damage, KitTamperedBackupTest,
    ::testing::Values(TamperCase{{"AByteChanged"},
                                 [](Bytes& backup) { backup[backup.size() / 2] ^= 0x01; },
                                 "digest_mismatch",
                                 L"LINKDATA_A_ENG.BIN.bak is damaged: its SHA-256 is not the one "
                                 L"LINKDATA_A_ENG.BIN.bak.sha256 records. Make a new backup with ldkit backup --force "
                                 L"while the archive is sound."},
                      TamperCase{{"OneByteMore"},
                                 [](Bytes& backup) { backup.push_back(0); },
                                 "size_mismatch",
                                 L"LINKDATA_A_ENG.BIN.bak is damaged: its size is not the one "
                                 L"LINKDATA_A_ENG.BIN.bak.sha256 records. Make a new backup with ldkit backup --force "
                                 L"while the archive is sound."}),
    CaseName());

TEST_F(KitBackupTest, DamagedChecksumFileIsAProblemFound) {
  BackUpThenEdit();
  Bytes checksum = Read(kChecksumName);
  checksum[0] = 'x';  // no longer a hex digit
  Write(kChecksumName, checksum);
  const RunOutcome restore = Kit({L"restore", L"3", L"--json"});
  // A checksum file that is there but makes no sense counts as a problem found, status 1. One that
  // is missing ends with status 2, as KitMissingFileTest expects.
  EXPECT_EQ(restore.ExitStatus, 1);
  EXPECT_EQ(restore.Errors,
            Lines({L"LINKDATA_A_ENG.BIN.bak.sha256 is damaged or is not a checksum file of ldkit, so "
                   L"LINKDATA_A_ENG.BIN.bak cannot be checked. Make a new backup with ldkit backup --force while the "
                   L"archive is sound.",
                   L"LINKDATA_A_ENG.BIN was not changed."}));
  const nlohmann::json document = Json(restore);
  EXPECT_EQ(document["outcome"], "checksum_invalid");
  // No digest can be taken from the damaged file, so the field is null rather than the digest of
  // the backup as it is now.
  EXPECT_TRUE(document["sha256"].is_null());
  EXPECT_EQ(Read(kArchiveName), Edited());
}

// A command, the file taken away before it runs, and the start of the message expected in each
// language. Removed is deleted after BackUpThenEdit, so the other two files are in place.
struct MissingCase : NamedCase<MissingCase> {
  std::vector<std::wstring> Arguments;
  std::string Removed;  // after a backup of the original
  const char* Outcome;
  std::wstring English;
  std::wstring Chinese;
};

class KitMissingFileTest : public KitBackupTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(KitMissingFileTest, EndsWithStatusTwoAndSaysWhatToDo) {
  const MissingCase& c = GetParam();
  BackUpThenEdit();
  std::filesystem::remove(PathOf(c.Removed));
  const std::set<std::string> before = Names();
  const RunOutcome english = Kit(c.Arguments);
  EXPECT_EQ(english.ExitStatus, 2);
  EXPECT_EQ(english.Output, "");
  // Only the beginning is compared, so the program may print further lines after this one.
  EXPECT_TRUE(english.Errors.starts_with(Lines({c.English}))) << english.Errors;
  // The parameter is const and shared by both runs, so the option is added to a copy.
  std::vector<std::wstring> json = c.Arguments;
  json.emplace_back(L"--json");
  const RunOutcome chinese = Kit(json, KitLanguage::kChinese);
  EXPECT_EQ(chinese.ExitStatus, 2);
  EXPECT_TRUE(chinese.Errors.starts_with(Lines({c.Chinese}))) << chinese.Errors;
  // Even with status 2 a JSON document is printed here, and its outcome tells which file was
  // missing.
  EXPECT_EQ(Json(chinese)["outcome"], c.Outcome);
  EXPECT_EQ(Names(), before);
}

// The case of the missing archive passes --force because a backup is already there: the answer
// should be about the archive, not a refusal to replace the backup.
INSTANTIATE_TEST_SUITE_P(
    Files, KitMissingFileTest,
    ::testing::Values(
        MissingCase{{"Backup"},
                    {L"restore", L"3"},
                    kBackupName,
                    "backup_missing",
                    L"LINKDATA_A_ENG.BIN.bak does not exist: make a backup first with ldkit backup.",
                    L"LINKDATA_A_ENG.BIN.bak 不存在：请先用 ldkit backup 备份。"},
        MissingCase{
            {"ChecksumFile"},
            {L"restore", L"3", L"--check"},
            kChecksumName,
            "checksum_missing",
            L"LINKDATA_A_ENG.BIN.bak.sha256 is missing or cannot be read, so LINKDATA_A_ENG.BIN.bak cannot be "
            L"checked. Make a new backup with ldkit backup --force while the archive is sound.",
            L"LINKDATA_A_ENG.BIN.bak.sha256 不存在或无法读取，因此无法检查 LINKDATA_A_ENG.BIN.bak。请在存档完好时用 "
            L"ldkit backup --force 重新备份。"},
        MissingCase{{"Archive"},
                    {L"backup", L"3", L"--force"},
                    kArchiveName,
                    "archive_missing",
                    L"LINKDATA_A_ENG.BIN does not exist: run ldkit in the game folder, or give the archive's path.",
                    L"LINKDATA_A_ENG.BIN 不存在：请在游戏目录中运行 ldkit，或给出存档的路径。"}),
    CaseName());

// Restore needs the backup and its checksum file but no archive: it creates the file when there is
// none. Backup in the same situation ends with archive_missing.
TEST_F(KitBackupTest, RestoreBringsBackAnArchiveThatIsGone) {
  BackUpThenEdit();
  std::filesystem::remove(PathOf(kArchiveName));
  const RunOutcome restore = Kit({L"restore", L"3"});
  EXPECT_EQ(restore.ExitStatus, 0) << restore.Errors;
  EXPECT_EQ(Read(kArchiveName), Original());
}

// The links these tests make are the file system's own, which wine follows for a Windows
// program in every call (deleting one deletes what it leads to) and never shows as the
// links Windows has.
constexpr const char* kWineFollowsUnixLinks = "wine shows no Unix symbolic link as a link";

// Links left at the temporary names (by anyone): what they lead to is never written, and
// the backup and its checksum file are files of their own.
TEST_F(KitBackupTest, LinksAtTheTemporaryNamesAreNeverWrittenThrough) {
  if (TheProgram().UnderWine()) GTEST_SKIP() << kWineFollowsUnixLinks;
  Write(kArchiveName, Original());
  const Bytes victim = Edited();
  Write("victim", victim);
  // A relative target is resolved from the folder of the link, so both links lead to the victim
  // file beside them.
  std::filesystem::create_symlink("victim", PathOf(kBackupName + kPartialSuffix));
  std::filesystem::create_symlink("victim", PathOf(kChecksumName + kPartialSuffix));
  const RunOutcome backup = Kit({L"backup", L"3"});
  EXPECT_EQ(backup.ExitStatus, 0) << backup.Errors;
  // Two ways of going wrong are told apart. Opening the temporary name as it stands would put the
  // copy into victim; renaming the link into place would leave victim alone but make the backup a
  // link. Hence the bytes are checked here and the kind of file below.
  EXPECT_EQ(Read("victim"), victim);
  EXPECT_FALSE(std::filesystem::is_symlink(PathOf(kBackupName)));
  EXPECT_FALSE(std::filesystem::is_symlink(PathOf(kChecksumName)));
  EXPECT_EQ(Read(kBackupName), Original());
  EXPECT_EQ(Names(), (std::set<std::string>{kArchiveName, kBackupName, kChecksumName, "victim"}));
}

// An archive that is a link into the game's folder: restore puts the backup in the file
// the link leads to, and the link stays.
TEST_F(KitBackupTest, RestoreThroughALinkWritesTheFileItLeadsTo) {
  if (TheProgram().UnderWine()) GTEST_SKIP() << kWineFollowsUnixLinks;
  std::filesystem::create_directory(PathOf("game"));
  Write("game/" + kArchiveName, Original());
  std::filesystem::create_symlink("game/" + kArchiveName, PathOf(kArchiveName));
  ASSERT_EQ(Kit({L"backup", L"3"}).ExitStatus, 0);
  // The backup holds the bytes of the file the link leads to, but is made beside the link, under
  // the name the command was given.
  EXPECT_EQ(Read(kBackupName), Original());
  Write("game/" + kArchiveName, Edited());
  const RunOutcome restore = Kit({L"restore", L"3"});
  EXPECT_EQ(restore.ExitStatus, 0) << restore.Errors;
  // Renaming a finished copy over the archive's name would replace the link with a plain file and
  // leave the game's file edited, so both the link and the bytes behind it are checked.
  EXPECT_TRUE(std::filesystem::is_symlink(PathOf(kArchiveName)));
  EXPECT_EQ(Read("game/" + kArchiveName), Original());
}

// A command and everything it should print on standard error. English holds two lines joined by a
// newline: what failed, then what state the files are in.
struct CutOffCase : NamedCase<CutOffCase> {
  std::vector<std::wstring> Arguments;
  std::wstring English;
};

class KitFullDiskTest : public KitBackupTest, public ::testing::WithParamInterface<CutOffCase> {};

// The copy's writes fail part-way, as on a full disk (a file-size limit): the temporary
// file goes, and nothing else changes.
TEST_P(KitFullDiskTest, LeavesNoBackupAndNoTemporaryFile) {
  const CutOffCase& c = GetParam();
  BackUpThenEdit();
  // Restore then writes the original again; the new backup would be of the edited archive.
  if (c.Arguments[0] == L"backup") {
    WriteArchive(Original());
    // The command is run without --force, so the old backup and its checksum file have to go or it
    // would be refused before it copied anything.
    std::filesystem::remove(PathOf(kBackupName));
    std::filesystem::remove(PathOf(kChecksumName));
  }
  const std::set<std::string> before = Names();
  const Bytes archive = Read(kArchiveName);
  Launch launch = KitLaunch();
  // That is 6291456 bytes. The first piece ends at 4194304 and fits; the second would end at
  // 8388608 and does not, while the whole copy needs 9449529.
  launch.Limits.FileSizeLimit = std::uint64_t{6} << 20;  // past the first piece, short of the whole
  const RunOutcome outcome = RunProgram(c.Arguments, Folder(), launch);
  EXPECT_EQ(outcome.ExitStatus, 2);
  EXPECT_EQ(outcome.Errors, Lines({c.English}));
  // Equal sets mean that the temporary file was removed and that no backup or checksum file
  // appeared. For restore, the unchanged archive also shows that the copy was not being written
  // straight into it.
  EXPECT_EQ(Names(), before);
  EXPECT_EQ(Read(kArchiveName), archive);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, KitFullDiskTest,
    ::testing::Values(CutOffCase{{"Backup"},
                                 {L"backup", L"3"},
                                 L"Cannot write LINKDATA_A_ENG.BIN.bak: check the free space and that you may write in "
                                 L"its folder.\nNo new backup was made."},
                      CutOffCase{{"Restore"},
                                 {L"restore", L"3"},
                                 L"Cannot write LINKDATA_A_ENG.BIN: check the free space, that you may write in its "
                                 L"folder and that the game is not running.\nLINKDATA_A_ENG.BIN was not changed."}),
    CaseName());

struct InterruptCase : NamedCase<InterruptCase> {
  bool Restore;  // or back up
  int Signal;
};

class KitInterruptTest : public KitBackupTest, public ::testing::WithParamInterface<InterruptCase> {};

// A copy of 128 MiB of a sparse archive, long enough to be signalled once its temporary
// file has its first piece. An interrupt stops the copy, which removes that file; a kill
// leaves it, and never a backup or an archive that is not whole.
TEST_P(KitInterruptTest, LeavesNoCopyThatLooksWhole) {
  const InterruptCase& c = GetParam();
  constexpr std::uint64_t kLarge = std::uint64_t{128} << 20;
  WriteArchive({});
  // Growing an empty file gives 128 MiB that read as zeros without writing them out, which keeps
  // the setup quick.
  std::filesystem::resize_file(PathOf(kArchiveName), kLarge);
  std::string partial = kBackupName + kPartialSuffix;
  if (c.Restore) {
    const RunOutcome backup = Kit({L"backup", L"3"});
    ASSERT_EQ(backup.ExitStatus, 0) << backup.Errors;
    // The archive is small again, but the restore copies the large backup, so it lasts as long as
    // the backup cases. The temporary file now carries the archive's name instead of the backup's.
    WriteArchive(Edited());
    partial = kArchiveName + kPartialSuffix;
  }
  const std::set<std::string> before = Names();

  Launch launch = KitLaunch();
  launch.OwnProcessGroup = true;
  RunningProgram running({c.Restore ? L"restore" : L"backup", L"3", L"--json"}, Folder(), false, launch);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::error_code error;
  // With an error code, file_size gives the largest value, not 0, for a missing file, so the
  // second test is what keeps the loop waiting until the file exists. The first then waits until
  // it has some bytes. The order matters: the call sets or clears error before it is read.
  while (std::filesystem::file_size(PathOf(partial), error) == 0 || error) {
    // Ends the wait after 60 seconds if the temporary file is never seen, for instance because the
    // program failed to start its copy.
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << partial << " did not come";
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  running.Signal(c.Signal);
  const RunOutcome outcome = running.Finish();

  if (c.Signal == SIGINT) {
    // On an interrupt the program ends by itself: it has an exit status and still prints its
    // document. SIGKILL cannot be caught, so in the other branch the run ends by the signal and
    // nothing is cleaned up.
    EXPECT_EQ(outcome.ExitStatus, 2) << outcome.Errors;
    EXPECT_EQ(Json(outcome)["outcome"], "stopped");
    EXPECT_EQ(Names(), before);
  } else {
    EXPECT_EQ(outcome.Signal, SIGKILL);
    std::set<std::string> left = before;
    // The temporary name is the one addition allowed after a kill. A file under the backup's or
    // checksum file's final name would fail the backup case here.
    left.insert(partial);
    EXPECT_EQ(Names(), left);
  }
  if (c.Restore) {
    // Holds for both signals: the restored bytes were going to the temporary file, so the archive
    // still has its edited content.
    EXPECT_EQ(Read(kArchiveName), Edited());
  } else {
    EXPECT_EQ(std::filesystem::file_size(PathOf(kArchiveName)), kLarge);
  }
  // A later run goes ahead, and takes over what a kill left.
  const RunOutcome again = Kit({c.Restore ? L"restore" : L"backup", L"3"});
  EXPECT_EQ(again.ExitStatus, 0) << again.Errors;
  EXPECT_EQ(Names(), (std::set<std::string>{kArchiveName, kBackupName, kChecksumName}));
}

INSTANTIATE_TEST_SUITE_P(Signals, KitInterruptTest,
                         ::testing::Values(InterruptCase{{"BackupInterrupted"}, false, SIGINT},
                                           InterruptCase{{"BackupKilled"}, false, SIGKILL},
                                           InterruptCase{{"RestoreInterrupted"}, true, SIGINT},
                                           InterruptCase{{"RestoreKilled"}, true, SIGKILL}),
                         CaseName());

TEST_F(KitBackupTest, HelpAndUsageErrors) {
  for (const KitLanguage language : {KitLanguage::kEnglish, KitLanguage::kChinese}) {
    const RunOutcome program = Kit({L"--help"}, language);
    EXPECT_EQ(program.ExitStatus, 0);
    // The command names are the same in both languages, so one search serves for both help texts.
    EXPECT_NE(program.Output.find("backup"), std::string::npos) << program.Output;
    EXPECT_NE(program.Output.find("restore"), std::string::npos) << program.Output;
  }
  const RunOutcome backup = Kit({L"backup", L"--help"});
  EXPECT_EQ(backup.ExitStatus, 0);
  // The whole line is compared, with the spaces between the option and its description, so a
  // change to the width of the help's columns has to be made here too.
  EXPECT_NE(backup.Output.find(Lines({L"  --force                     replace an existing backup"})), std::string::npos)
      << backup.Output;
  const RunOutcome restore = Kit({L"restore", L"--help"}, KitLanguage::kChinese);
  EXPECT_EQ(restore.ExitStatus, 0);
  EXPECT_NE(restore.Output.find(TheProgram().ConsoleBytes(L"只检查备份，不改动任何文件")), std::string::npos)
      << restore.Output;
  // A missing archive argument is a usage error, status 2. So is an option of the other command:
  // --check belongs to restore and --force to backup.
  EXPECT_EQ(Kit({L"backup"}).ExitStatus, 2);
  EXPECT_EQ(Kit({L"restore"}).ExitStatus, 2);
  EXPECT_EQ(Kit({L"backup", L"3", L"--check"}).ExitStatus, 2);
  EXPECT_EQ(Kit({L"restore", L"3", L"--force"}).ExitStatus, 2);
}

}  // namespace
}  // namespace ldporter::testing

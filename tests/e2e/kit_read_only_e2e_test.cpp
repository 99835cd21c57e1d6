// Files that ldkit replaces, read-only and not: a read-only file is never replaced by
// restore, backup --force, png, dds or pack (Windows would refuse the rename, wine would
// not); it is named with the reason and the command ends with status 2. A file that is
// replaced keeps its attributes.
#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/kit_texture_fixture.h"
#include "support/case_name.h"
#include "support/sample_archive.h"

namespace ldporter::testing {
namespace {

namespace fs = std::filesystem;

const std::wstring kDds = L"Extracted/A/Textures/3/0_0.dds";
const std::wstring kPng = L"Extracted/A/Textures/3/0_0.png";
const std::wstring kImportFile = L"Import/A/00003.data";
const Bytes kOldBytes = {'o', 'l', 'd'};

class KitReplacedFileTest : public KitTextureTest {
 protected:
  void SetUp() override {
    SampleArchive().WriteTo(ArchivePath());
    ASSERT_EQ(Ldporter({L"e", L"3", L"3", L"3", L"y"}).ExitStatus, 0);
    ASSERT_TRUE(Exists(kDds));
  }

 public:
  // What each command replaces, made ready for it (named by the table of cases). An old
  // picture is not the DDS file's, so png replaces it only with --force.
  void OldPng() const { Write(kPng, kOldBytes); }
  void PngOfTheDds() const { ASSERT_EQ(Kit({L"png", Native(kDds)}).ExitStatus, 0); }
  void ChangedDdsAndOldImportFile() const {
    Bytes dds = Read(kDds);
    dds[128] ^= 0xFF;  // the first pixel block
    Write(kDds, dds);
    fs::create_directories(Folder() / "Import" / "A");
    Write(kImportFile, kOldBytes);
  }
  void Backup() const { ASSERT_EQ(Kit({L"backup", L"3"}).ExitStatus, 0); }
};

struct ReadOnlyCase : NamedCase<ReadOnlyCase> {
  std::vector<std::wstring> Arguments;  // paths written with "/"
  std::wstring Target;
  void (KitReplacedFileTest::*Prepare)() const;
  const char* ReasonAt;  // a JSON pointer into the command's document
  const char* Reason;
};

class KitReadOnlyTargetTest : public KitReplacedFileTest, public ::testing::WithParamInterface<ReadOnlyCase> {};

TEST_P(KitReadOnlyTargetTest, IsRefusedWithTheReasonAndLeftAsItWas) {
  const ReadOnlyCase& c = GetParam();
  (this->*c.Prepare)();
  const fs::path target = Folder() / c.Target;
  fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const Bytes before = ReadFileBytes(target);
  std::vector<std::wstring> arguments;
  for (const std::wstring& argument : c.Arguments) arguments.push_back(Native(argument));

  const RunOutcome text = Kit(arguments);
  EXPECT_EQ(text.ExitStatus, 2);
  const std::string problem =
      Lines({Native(c.Target) + L" is read-only, so it was not replaced: clear its read-only attribute "
                                L"(Properties, or attrib -r) and run again."});
  EXPECT_NE(text.Errors.find(problem), std::string::npos) << text.Errors;
  arguments.emplace_back(L"--json");
  const RunOutcome json = Kit(arguments, KitLanguage::kChinese);
  EXPECT_EQ(json.ExitStatus, 2);
  EXPECT_EQ(Json(json)[nlohmann::json::json_pointer(c.ReasonAt)], c.Reason);

  EXPECT_EQ(ReadFileBytes(target), before);
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_FALSE(fs::exists(target.string() + ".partial"));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, KitReadOnlyTargetTest,
    ::testing::Values(
        ReadOnlyCase{
            {"Png"}, {L"png", kDds, L"--force"}, kPng, &KitReplacedFileTest::OldPng, "/files/0/reason", "read_only"},
        ReadOnlyCase{{"Dds"}, {L"dds", kPng}, kDds, &KitReplacedFileTest::PngOfTheDds, "/files/0/reason", "read_only"},
        ReadOnlyCase{{"Pack"},
                     {L"pack", L"3", L"3"},
                     kImportFile,
                     &KitReplacedFileTest::ChangedDdsAndOldImportFile,
                     "/entries/0/reason",
                     "read_only"},
        ReadOnlyCase{{"Restore"},
                     {L"restore", L"3"},
                     L"LINKDATA_A_ENG.BIN",
                     &KitReplacedFileTest::Backup,
                     "/outcome",
                     "archive_read_only"},
        ReadOnlyCase{{"BackupForce"},
                     {L"backup", L"3", L"--force"},
                     L"LINKDATA_A_ENG.BIN.bak",
                     &KitReplacedFileTest::Backup,
                     "/outcome",
                     "backup_read_only"},
        ReadOnlyCase{{"BackupForceChecksum"},
                     {L"backup", L"3", L"--force"},
                     L"LINKDATA_A_ENG.BIN.bak.sha256",
                     &KitReplacedFileTest::Backup,
                     "/outcome",
                     "checksum_read_only"}),
    CaseName());

// The attributes a file had stay with the file that replaces it: its permissions natively;
// under wine the hidden attribute, which wine keeps in the extended attribute
// user.DOSATTRIB (its Unix permissions are wine's own).
TEST_F(KitReplacedFileTest, ReplacedFileKeepsItsAttributes) {
  OldPng();
  const fs::path png = Folder() / kPng;
  const char* const dosAttributes = "user.DOSATTRIB";
  const std::string hidden = "0x2";
  if (TheProgram().UnderWine()) {
    ASSERT_EQ(setxattr(png.c_str(), dosAttributes, hidden.data(), hidden.size(), 0), 0);
  } else {
    fs::permissions(png, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  }
  ASSERT_EQ(Kit({L"png", Native(kDds), L"--force"}).ExitStatus, 0);
  EXPECT_NE(Read(kPng), kOldBytes);
  if (TheProgram().UnderWine()) {
    char value[64] = {};
    const ssize_t length = getxattr(png.c_str(), dosAttributes, value, sizeof value - 1);
    ASSERT_GT(length, 0) << "the new file has no DOS attributes";
    EXPECT_NE(std::stoul(std::string(value, static_cast<std::size_t>(length)), nullptr, 16) & 0x2, 0U) << value;
  } else {
    EXPECT_EQ(fs::status(png).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  }
}

}  // namespace
}  // namespace ldporter::testing

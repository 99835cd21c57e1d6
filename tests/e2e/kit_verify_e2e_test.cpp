// ldkit verify end to end: archives clean and damaged in each way the decoder knows, a
// table cut short, ranges clamped as export clamps them, texture containers counted; as
// text in both languages and as JSON, with the exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "common/little_endian.h"
#include "e2e/faulty_archives.h"
#include "e2e/kit_fixture.h"
#include "support/archive_edit.h"
#include "support/case_name.h"
#include "support/sample_content.h"
#include "support/sub_file_table_builder.h"
#include "support/texture_container_builder.h"

namespace ldporter::testing {
namespace {

// The view of a literal leaves out its closing zero, so a signature of 8 letters gives 8 bytes.
Bytes AsBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Entries 0 and 1 written, then 0 moved to the end: its old slot is referenced by no entry.
Bytes CleanWithUnreferencedSpace() {
  ArchiveBuilder builder;
  // Four entries, 0 to 3, with entry 2 empty: an entry without data has to count as checked and
  // not as damaged.
  builder.Plain(TextContent(3000, 0)).Compressed(TextContent(20000, 1)).Plain({}).Compressed(TextContent(100, 3));
  ArchiveEdit edit(builder.Build());
  // The record holds offset, stored size and unpacked size. The 0 at the end marks the entry as
  // plain, so its 5000 bytes are taken as they are stored.
  edit.SetRecord(0, {edit.Append(TextContent(5000, 9)), 5000, 0});
  return edit.Result();
}

using Failures = std::vector<std::pair<std::uint32_t, std::string>>;

// One run of verify over a built archive, with what it must print, report as JSON and return.
struct VerifyCase : NamedCase<VerifyCase> {
  // A function and not the bytes, so that an archive is built when its test runs and not when the
  // cases are listed.
  Bytes (*Archive)();
  std::vector<std::wstring> Range;  // FIRST and LAST as given
  int ExitStatus;
  // The whole of standard output in order: the findings first, the summary last.
  std::vector<std::wstring> Lines;  // in English
  // Entry numbers with the error codes of the JSON report, in ascending order as the report lists
  // them.
  Failures Expected;
  // The range after clamping, both ends included; empty when no entry of the archive lies in the
  // range.
  std::optional<std::pair<std::uint32_t, std::uint32_t>> Checked;  // first and last
};

class KitVerifyTest : public KitTest, public ::testing::WithParamInterface<VerifyCase> {
 protected:
  // The archive is given by its number: 3 stands for LINKDATA_A_ENG.BIN, the name the expected
  // lines show.
  std::vector<std::wstring> Arguments(const std::vector<std::wstring>& range, bool json) const {
    std::vector<std::wstring> arguments = {L"verify", L"3"};
    arguments.insert(arguments.end(), range.begin(), range.end());
    if (json) arguments.emplace_back(L"--json");
    return arguments;
  }
};

// Runs verify twice on the same archive, as English text and then as JSON. Both runs must agree on
// the exit status and the findings, and neither may change the folder.
TEST_P(KitVerifyTest, TellsEveryDamagedEntryOfTheRange) {
  const VerifyCase& c = GetParam();
  const Bytes archive = c.Archive();
  WriteArchive(archive);

  const RunOutcome text = Kit(Arguments(c.Range, false));
  EXPECT_EQ(text.ExitStatus, c.ExitStatus) << text.Errors;
  EXPECT_EQ(text.Output, Lines(c.Lines));
  EXPECT_EQ(text.Errors, "");  // no progress: standard error is no terminal

  // Run in Chinese while the expected error codes stay the same: the language must not reach the
  // JSON.
  const RunOutcome json = Kit(Arguments(c.Range, true), KitLanguage::kChinese);
  EXPECT_EQ(json.ExitStatus, c.ExitStatus) << json.Errors;
  const nlohmann::json document = Json(json);
  Failures failures;
  for (const nlohmann::json& failure : document["failures"]) failures.emplace_back(failure["entry"], failure["error"]);
  EXPECT_EQ(failures, c.Expected);
  // Both ends count, so 2 to 3 gives 3 - 2 + 1 = 2 entries.
  const std::uint32_t checked = c.Checked ? c.Checked->second - c.Checked->first + 1 : 0;
  EXPECT_EQ(document["entries_checked"], checked);
  // Without a checked entry both ends are JSON null and not 0, which would name a real entry.
  EXPECT_EQ(document["first"], c.Checked ? nlohmann::json(c.Checked->first) : nlohmann::json());
  EXPECT_EQ(document["last"], c.Checked ? nlohmann::json(c.Checked->second) : nlohmann::json());
  // The count in the archive's own header, at byte 4. It does not shrink with the range, unlike
  // the "in all" of the summary line.
  EXPECT_EQ(document["entry_count"], LoadLe32(&archive[4]));
  EXPECT_FALSE(document.contains("textures"));

  EXPECT_EQ(ReadFileBytes(ArchivePath()), archive);
  // The archive is the one file in the folder, so a count of 1 means that no report, log or
  // extracted file was left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder()), {}), 1) << "verify writes nothing";
}

// The five are entries 1, 3, 4, 5 and 6; entries 0 and 2 decode, so no line names them.
const std::wstring kEveryFaultSummary = L"LINKDATA_A_ENG.BIN: entries 0 to 6 checked (7 in all), 5 damaged.";
const std::wstring kBadRecordLine = L"Entry 1: a record of its data is damaged.";

// The ranges show how FIRST and LAST are clamped. FIRST above LAST falls to LAST (5 and 1 check
// entry 1 alone), and LAST is cut to the last entry (6 and 4000000000 check entry 6). A range
// wholly past the archive is no error and ends with status 0. A cut table gives status 1 even with
// 0 damaged entries, but only if the range reaches an entry without a record: 0 to 126 stops just
// before entry 127 and ends with 0.
INSTANTIATE_TEST_SUITE_P(
    Archives, KitVerifyTest,
    ::testing::Values(
        VerifyCase{{"CleanWithUnreferencedSpace"},
                   CleanWithUnreferencedSpace,
                   {},
                   0,
                   {L"LINKDATA_A_ENG.BIN: entries 0 to 3 checked (4 in all), 0 damaged."},
                   {},
                   std::pair{0U, 3U}},
        VerifyCase{
            {"EveryFault"},
            EveryFault,
            {},
            1,
            {kBadRecordLine, L"Entry 3: its records decode to another length than its length field says.",
             L"Entry 4: its data runs past the end of the archive.", L"Entry 5: a record of its data is damaged.",
             L"Entry 6: its data runs past the end of the archive.", kEveryFaultSummary},
            {{1, "bad_record"}, {3, "length_mismatch"}, {4, "past_end"}, {5, "bad_record"}, {6, "past_end"}},
            std::pair{0U, 6U}},
        VerifyCase{{"FirstAndLast"},
                   EveryFault,
                   {L"2", L"3"},
                   1,
                   {L"Entry 3: its records decode to another length than its length field says.",
                    L"LINKDATA_A_ENG.BIN: entries 2 to 3 checked (2 in all), 1 damaged."},
                   {{3, "length_mismatch"}},
                   std::pair{2U, 3U}},
        VerifyCase{
            {"FirstAloneToTheEnd"},
            EveryFault,
            {L"5"},
            1,
            {L"Entry 5: a record of its data is damaged.", L"Entry 6: its data runs past the end of the archive.",
             L"LINKDATA_A_ENG.BIN: entries 5 to 6 checked (2 in all), 2 damaged."},
            {{5, "bad_record"}, {6, "past_end"}},
            std::pair{5U, 6U}},
        VerifyCase{{"FirstAboveLastIsLastAlone"},
                   EveryFault,
                   {L"5", L"1"},
                   1,
                   {kBadRecordLine, L"LINKDATA_A_ENG.BIN: entries 1 to 1 checked (1 in all), 1 damaged."},
                   {{1, "bad_record"}},
                   std::pair{1U, 1U}},
        VerifyCase{{"LastPastTheArchiveIsCut"},
                   EveryFault,
                   {L"6", L"4000000000"},
                   1,
                   {L"Entry 6: its data runs past the end of the archive.",
                    L"LINKDATA_A_ENG.BIN: entries 6 to 6 checked (1 in all), 1 damaged."},
                   {{6, "past_end"}},
                   std::pair{6U, 6U}},
        VerifyCase{{"RangePastTheArchive"},
                   EveryFault,
                   {L"10", L"20"},
                   0,
                   {L"LINKDATA_A_ENG.BIN: no entry in the range."},
                   {},
                   std::nullopt},
        VerifyCase{
            {"CutTable"},
            CutTable,
            {},
            1,
            {L"The file ends inside the entry table: entries from 127 on have no record in it and read as empty.",
             L"LINKDATA_A_ENG.BIN: entries 0 to 999 checked (1000 in all), 0 damaged."},
            {},
            std::pair{0U, 999U}},
        VerifyCase{{"CutTableOutsideTheRange"},
                   CutTable,
                   {L"0", L"126"},
                   0,
                   {L"LINKDATA_A_ENG.BIN: entries 0 to 126 checked (127 in all), 0 damaged."},
                   {},
                   std::pair{0U, 126U}}),
    CaseName());

// The tests below take no case, so their fixture goes without the parameter interface.
class KitVerifyTextTest : public KitTest {};

TEST_F(KitVerifyTextTest, SpeaksChinese) {
  WriteArchive(EveryFault());
  const RunOutcome outcome = Kit({L"verify", L"3"}, KitLanguage::kChinese);
  EXPECT_EQ(outcome.ExitStatus, 1) << outcome.Errors;
  // The same entries in the same order as in the English case of this archive, all on standard
  // output.
  EXPECT_EQ(outcome.Output, Lines({L"条目 1：数据中有损坏的记录。", L"条目 3：记录解码后的长度与其长度字段不符。",
                                   L"条目 4：数据超出了存档的末尾。", L"条目 5：数据中有损坏的记录。",
                                   L"条目 6：数据超出了存档的末尾。",
                                   L"LINKDATA_A_ENG.BIN：已检查条目 0 到 6（共 7 个），5 个已损坏。"}));
  // Replaces the first archive under the same name, so the second run sees only the cut table.
  WriteArchive(CutTable());
  EXPECT_EQ(Kit({L"verify", L"3"}, KitLanguage::kChinese).Output,
            Lines({L"文件在条目表中间结束：从条目 127 起在文件中没有记录，按空条目读取。",
                   L"LINKDATA_A_ENG.BIN：已检查条目 0 到 999（共 1000 个），0 个已损坏。"}));
}

// Entry 0: a container of every kind; 1: the same container in a plain entry, which is
// not looked into; 2: a sub-file table of a container with a texture whose header lies
// outside it, a container whose last texture's pixels are cut, a container too short for
// its table, and no container.
Bytes TextureArchive() {
  const Bytes pixel = Rgba32Pixel(1, 2, 3, 4);
  // The expected counts tell the kinds apart: 6 is counted as DXT1, 8 as DXT5 and 1 as RGBA32,
  // while 2 is passed over.
  const Bytes everyKind = TextureContainerBuilder()
                              .Add(MakeTexture(6, 2, 2, 1, SolidDxt1Block(kRgb565Red)))
                              .Add(MakeTexture(8, 2, 2, 1, SolidDxt5Block(0x80, kRgb565Blue)))
                              .Add(MakeTexture(2, 2, 2, 1, Bytes(16, 1)))
                              .Add(MakeTexture(1, 0, 0, 1, pixel))
                              .Build();
  Bytes headerOutside = TextureContainerBuilder()
                            .Add(MakeTexture(6, 2, 2, 1, SolidDxt1Block(kRgb565Green)))
                            .Add(MakeTexture(8, 2, 2, 1, SolidDxt5Block(0x80, kRgb565Blue)))
                            .Build();
  // Far beyond the end of the container. The first texture keeps its offset and still counts as
  // DXT1.
  StoreLe32(&headerOutside[32 + 4], 0x7FFFFFF0);  // the second texture's offset
  TextureContainerBuilder cutBuilder;
  cutBuilder.Add(MakeTexture(6, 3, 3, 1,
                             Concat({SolidDxt1Block(kRgb565White), SolidDxt1Block(kRgb565White),
                                     SolidDxt1Block(kRgb565White), SolidDxt1Block(kRgb565White)})));
  Bytes pixelsCut = cutBuilder.Build();
  // One byte short of the end of the only texture's pixels: its header stays whole, so just the
  // pixel data is outside.
  pixelsCut.resize(cutBuilder.PayloadEnd(0) - 1);
  // 12 bytes, which end before byte 32, where the offsets of the textures start. The signature
  // alone makes it count as a container.
  const Bytes tooShort = Concat({AsBytes("GT1G0600"), Bytes(4, 0)});
  const Bytes subFiles[] = {headerOutside, pixelsCut, tooShort, MeshContent(300, 1)};
  ArchiveBuilder builder;
  // The order fixes the entry numbers that the expected findings name.
  builder.Compressed(everyKind).Plain(everyKind).Compressed(SubFileTable(subFiles));
  return builder.Build();
}

TEST_F(KitVerifyTextTest, CountsTexturesByKindAndTellsTheDamagedOnes) {
  WriteArchive(TextureArchive());
  const RunOutcome text = Kit({L"verify", L"3", L"--textures"});
  // Texture findings are enough for status 1, although each entry decodes and the summary says 0
  // damaged.
  EXPECT_EQ(text.ExitStatus, 1) << text.Errors;
  // The 4 containers are the one of entry 0 and three of entry 2, the one that is too short
  // included. DXT1 is 2: one in entry 0 and the intact first texture of entry 2. The texture with
  // cut pixels is counted as a finding and not under its kind.
  EXPECT_EQ(text.Output,
            Lines({L"Entry 2: 1 texture with their header outside their container, 1 with their pixel data outside "
                   L"it, 1 container too short for their table.",
                   L"Textures: 4 containers; 2 DXT1, 1 DXT5, 1 RGBA32; 1 of other kinds passed over; 1 with their "
                   L"header outside their container, 1 with their pixel data outside it; 1 container too short for "
                   L"their table.",
                   L"LINKDATA_A_ENG.BIN: entries 0 to 2 checked (3 in all), 0 damaged."}));

  const RunOutcome json = Kit({L"verify", L"3", L"--textures", L"--json"}, KitLanguage::kChinese);
  EXPECT_EQ(json.ExitStatus, 1) << json.Errors;
  const nlohmann::json textures = Json(json)["textures"];
  // The findings list just the entries with something wrong, so entry 0 is missing from them even
  // though it holds a texture that was passed over.
  EXPECT_EQ(textures, nlohmann::json::parse(R"({"containers": 4, "cut_containers": 1, "dxt1": 2, "dxt5": 1,
      "rgba32": 1, "passed_over": 1, "header_outside": 1, "pixels_outside": 1,
      "findings": [{"entry": 2, "header_outside": 1, "pixels_outside": 1, "cut_containers": 1}]})"));

  // Entry 0 alone is sound.
  const RunOutcome sound = Kit({L"verify", L"3", L"0", L"1", L"--textures"}, KitLanguage::kChinese);
  // A texture of another kind is no damage: with 1 passed over the status is still 0.
  EXPECT_EQ(sound.ExitStatus, 0) << sound.Errors;
  EXPECT_EQ(sound.Output,
            Lines({L"贴图：1 个容器；DXT1 1 个，DXT5 1 个，RGBA32 1 个；跳过其他类型 1 个；头部超出容器 0 "
                   L"个，像素数据超出容器 0 个；短于其表头的容器 0 个。",
                   L"LINKDATA_A_ENG.BIN：已检查条目 0 到 1（共 2 个），0 个已损坏。"}));
  // Without --textures, textures are not looked at.
  EXPECT_EQ(Kit({L"verify", L"3"}).ExitStatus, 0);
}

// Status 2 is kept for arguments that cannot be used, apart from status 1 for damage. The archive
// is sound, so a failure here can come only from the arguments.
TEST_F(KitVerifyTextTest, UsageErrorsEndWithStatusTwo) {
  WriteArchive(CleanWithUnreferencedSpace());
  // In order: no archive, a word for a number, 4294967296, which is one more than 32 bits hold
  // (4000000000 above is accepted and cut), a negative number, a number too many and an unknown
  // option.
  for (const std::vector<std::wstring>& arguments :
       std::vector<std::vector<std::wstring>>{{L"verify"},
                                              {L"verify", L"3", L"x"},
                                              {L"verify", L"3", L"0", L"4294967296"},
                                              {L"verify", L"3", L"-1"},
                                              {L"verify", L"3", L"0", L"1", L"2"},
                                              {L"verify", L"3", L"--no-such-option"}}) {
    const RunOutcome outcome = Kit(arguments);
    EXPECT_EQ(outcome.ExitStatus, 2) << TheProgram().ConsoleBytes(arguments.back());
    // Arguments are checked before any entry is, so not even a summary is printed.
    EXPECT_EQ(outcome.Output, "");
  }
  const RunOutcome help = Kit({L"verify", L"--help"});
  EXPECT_EQ(help.ExitStatus, 0);
  // The names of arguments and options are looked for one by one, which leaves the wording and
  // layout of the help free to change.
  for (const char* word : {"ARCHIVE", "FIRST", "LAST", "--textures", "--json"}) {
    EXPECT_NE(help.Output.find(word), std::string::npos) << help.Output;
  }
  const RunOutcome chinese = Kit({L"verify", L"--help"}, KitLanguage::kChinese);
  // Compared in the bytes the console gets, since the program's output is not held as wide text.
  EXPECT_NE(chinese.Output.find(TheProgram().ConsoleBytes(L"要检查的第一个条目")), std::string::npos) << chinese.Output;
}

}  // namespace
}  // namespace ldporter::testing

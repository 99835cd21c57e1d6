// ldkit list end to end: the rows and the summary in both languages and as JSON, the exit
// status, and archives that cannot be listed.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "e2e/faulty_archives.h"
#include "e2e/kit_fixture.h"
#include "support/archive_edit.h"
#include "support/case_name.h"
#include "support/sample_archive.h"
#include "support/sample_content.h"

namespace ldporter::testing {
namespace {

// Entries: 0 plain, 3000 bytes, then moved to the end as 5000 bytes (its old slot of 4096
// bytes is left behind); 1 compressed, 20000 bytes; 2 plain and empty; 3 compressed, 100.
Bytes ArchiveWithAMovedEntry() {
  ArchiveBuilder builder;
  builder.Plain(TextContent(3000, 0)).Compressed(TextContent(20000, 1)).Plain({}).Compressed(TextContent(100, 3));
  ArchiveEdit edit(builder.Build());
  // Append puts the new bytes at the end, at block 7 (14336 / 2048), and its result becomes the
  // record's offset. The 0 as unpacked size keeps the entry plain. The other records are
  // untouched, so the old slot simply has no owner any more.
  edit.SetRecord(0, {edit.Append(TextContent(5000, 9)), 5000, 0});
  return edit.Result();
}

class KitListTest : public KitTest {};

TEST_F(KitListTest, RowsAndSummaryInEnglish) {
  const Bytes archive = ArchiveWithAMovedEntry();
  WriteArchive(archive);
  // The builder lays the entries out one after another from block 1; the moved entry 0
  // leaves blocks 1 and 2 to no entry.
  ASSERT_EQ(ReadRecord(archive, 1), (BuiltRecord{3, 5428, 20000}));
  // Block 0 with the table takes 2048 bytes, the abandoned slot 4096, entry 1 6144, entry 2
  // nothing, entry 3 2048 and the moved entry 0 6144: 20480 together.
  ASSERT_EQ(archive.size(), 20480U);
  const RunOutcome outcome = Kit({L"list", L"3"});
  EXPECT_EQ(outcome.ExitStatus, 0) << outcome.Errors;
  // A slot is the stored size rounded up to whole blocks of 2048: 5428 bytes need three, so 6144.
  // Entry 2 is empty and takes no slot, which is why entry 3 has the same offset. The comparison
  // is exact, so the padding between columns counts too.
  EXPECT_EQ(outcome.Output,
            Lines({L"entry  offset  stored  compressed  plain  slot", L"0       14336    5000          no      -  6144",
                   L"1        6144    5428         yes  20000  6144", L"2       12288       0          no      -     0",
                   L"3       12288     100         yes    100  2048",
                   L"LINKDATA_A_ENG.BIN: 4 entries, 20480 bytes, 4096 bytes referenced by no entry."}));
}

TEST_F(KitListTest, SummaryInChinese) {
  const Bytes archive = ArchiveWithAMovedEntry();
  WriteArchive(archive);
  const RunOutcome outcome = Kit({L"list", L"3"}, KitLanguage::kChinese);
  EXPECT_EQ(outcome.ExitStatus, 0) << outcome.Errors;
  // A Chinese character takes two columns on a console, so the header has fewer characters than
  // the row below it and still lines up with it.
  EXPECT_TRUE(outcome.Output.starts_with(
      Lines({L"条目   偏移  存储大小  压缩  原始大小  槽大小", L"0     14336      5000    否         -    6144"})))
      << outcome.Output;
  EXPECT_TRUE(outcome.Output.ends_with(Lines({L"LINKDATA_A_ENG.BIN：4 个条目，" + std::to_wstring(archive.size()) +
                                              L" 字节，其中 4096 字节不属于任何条目。"})))
      << outcome.Output;
}

TEST_F(KitListTest, JsonHoldsEveryRecordAsTheFileHasIt) {
  const Bytes archive = ArchiveWithAMovedEntry();
  WriteArchive(archive);
  // Run in Chinese on purpose: the keys and values checked below must not change with the user's
  // language.
  const RunOutcome outcome = Kit({L"list", L"3", L"--json"}, KitLanguage::kChinese);
  EXPECT_EQ(outcome.ExitStatus, 0) << outcome.Errors;
  const nlohmann::json listing = Json(outcome);
  EXPECT_EQ(listing["archive"], "LINKDATA_A_ENG.BIN");
  EXPECT_EQ(listing["entry_count"], 4);
  EXPECT_EQ(listing["entries_in_file"], 4);
  EXPECT_EQ(listing["archive_size"], archive.size());
  EXPECT_EQ(listing["unreferenced_bytes"], 4096);
  ASSERT_EQ(listing["entries"].size(), 4U);
  const std::uint32_t plainSizes[] = {0, 20000, 0, 100};
  for (std::uint32_t entry = 0; entry < 4; ++entry) {
    const BuiltRecord record = ReadRecord(archive, entry);
    const nlohmann::json& row = listing["entries"][entry];
    EXPECT_EQ(row["entry"], entry);
    // A record counts its offset in blocks, so block 3 is byte 6144. The cast widens it before the
    // multiplication, which keeps the product from wrapping at 32 bits.
    EXPECT_EQ(row["offset"], static_cast<std::uint64_t>(record.Offset) * 2048);
    EXPECT_EQ(row["stored_size"], record.StoredSize);
    // An unpacked size other than 0 is what marks an entry as compressed. A plain entry has no
    // such size, so its plain_size is null and not a copy of the stored size.
    EXPECT_EQ(row["compressed"], record.UnpackedSize != 0);
    EXPECT_EQ(row["slot_size"], (std::uint64_t{record.StoredSize} + 2047) / 2048 * 2048);
    if (record.UnpackedSize != 0) {
      EXPECT_EQ(row["plain_size"], plainSizes[entry]) << "entry " << entry;
    } else {
      EXPECT_TRUE(row["plain_size"].is_null()) << "entry " << entry;
    }
  }
}

// Each entry's textures as verify counts them: the entries' counts add up to verify's, and
// an entry that does not decode has none.
TEST_F(KitListTest, TexturesOfEachEntryAsVerifyCountsThem) {
  // The unary plus turns the lambda into a function pointer, so that both elements of the list
  // have one type. Each call of archive() builds the bytes again.
  for (Bytes (*archive)() : {+[] { return SampleArchive().Build(); }, EveryFault}) {
    WriteArchive(archive());
    const RunOutcome listed = Kit({L"list", L"3", L"--textures", L"--json"});
    EXPECT_EQ(listed.ExitStatus, 0) << listed.Errors;
    const nlohmann::json verified = Json(Kit({L"verify", L"3", L"--textures", L"--json"}));
    std::map<std::string, std::uint64_t> sums;
    std::set<std::uint32_t> withoutCounts;
    const nlohmann::json listing = Json(listed);
    for (const nlohmann::json& entry : listing["entries"]) {
      // Null means the entry did not decode, which differs from counts of zero; such an entry adds
      // nothing to the sums and has to turn up among verify's failures.
      if (entry["textures"].is_null()) {
        withoutCounts.insert(entry["entry"].get<std::uint32_t>());
        continue;
      }
      for (const char* kind : {"dxt1", "dxt5", "rgba32", "passed_over"})
        sums[kind] += entry["textures"][kind].get<std::uint64_t>();
    }
    for (const char* kind : {"dxt1", "dxt5", "rgba32", "passed_over"}) {
      EXPECT_EQ(sums[kind], verified["textures"][kind].get<std::uint64_t>()) << kind;
    }
    std::set<std::uint32_t> failed;
    for (const nlohmann::json& failure : verified["failures"]) {
      // A plain entry that runs past the end of the file is a failure to verify, but list is still
      // expected to count textures for it. Only the other failures belong in the set.
      if (failure["error"] != "past_end" || ReadRecord(archive(), failure["entry"]).UnpackedSize != 0) {
        failed.insert(failure["entry"].get<std::uint32_t>());
      }
    }
    EXPECT_EQ(withoutCounts, failed);
  }
  // The folder still holds the last archive of the loop, the one with the faults.
  const RunOutcome text = Kit({L"list", L"3", L"--textures"});
  EXPECT_NE(text.Output.find("DXT1  DXT5  RGBA32  passed over"), std::string::npos) << text.Output;
}

TEST_F(KitListTest, TableCutShortByTheEndOfTheFileIsAProblem) {
  ArchiveBuilder builder;
  // The header claims 1000 entries while one is added. In 4096 bytes that would leave about four
  // bytes for each record, too few for its three numbers, so the table must run past the end of
  // the file.
  builder.EntryCount(1000).Plain(TextContent(100, 0));
  const Bytes archive = builder.Build();  // 4096 bytes: the records of the first 255 entries
  WriteArchive(archive);
  const RunOutcome outcome = Kit({L"list", L"3", L"--json"});
  EXPECT_EQ(outcome.ExitStatus, 1);
  const nlohmann::json listing = Json(outcome);
  EXPECT_EQ(listing["entry_count"], 1000);
  EXPECT_EQ(listing["entries_in_file"], 255);
  const RunOutcome text = Kit({L"list", L"3"});
  EXPECT_EQ(text.ExitStatus, 1);
  // The notice has to be the last line, after the rows and the summary.
  EXPECT_TRUE(text.Output.ends_with(
      Lines({L"The file ends inside the entry table: it holds the records of the first 255 entries only; the others "
             L"read as empty."})))
      << text.Output;
}

TEST_F(KitListTest, ArchiveGivenByItsPath) {
  std::filesystem::create_directories(Folder() / "game");
  ArchiveBuilder builder;
  builder.Plain(TextContent(10, 0));
  WriteFileBytes(Folder() / "game" / "any name.bin", builder.Build());
  // No LINKDATA_A_ENG.BIN lies in the test's folder, so the one entry can come from the given path
  // alone. The space in the name also shows that the path arrives as one argument.
  const RunOutcome outcome = Kit({L"list", L"game/any name.bin", L"--json"});
  EXPECT_EQ(outcome.ExitStatus, 0) << outcome.Errors;
  EXPECT_EQ(Json(outcome)["entry_count"], 1);
}

TEST_F(KitListTest, UsageErrorsEndWithStatusTwo) {
  // This test writes no archive. A missing command, a missing archive argument and an unknown
  // option end with status 2, while --help needs no archive and ends with 0.
  EXPECT_EQ(Kit({}).ExitStatus, 2);
  EXPECT_EQ(Kit({L"list"}).ExitStatus, 2);
  EXPECT_EQ(Kit({L"list", L"3", L"--no-such-option"}).ExitStatus, 2);
  const RunOutcome help = Kit({L"list", L"--help"});
  EXPECT_EQ(help.ExitStatus, 0);
  EXPECT_NE(help.Output.find("ARCHIVE"), std::string::npos) << help.Output;
  EXPECT_NE(help.Output.find("--json"), std::string::npos) << help.Output;
}

}  // namespace
}  // namespace ldporter::testing

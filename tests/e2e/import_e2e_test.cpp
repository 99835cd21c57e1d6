// Import end to end: archives made by the builders, files put into Import/A, the program
// run, and its console bytes and the archive's bytes compared with what each case gives.
// Every archive here has a Reserved value, and every case compares the whole archive, so
// the header and the entries a run must not touch are checked byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "e2e/import_workspace.h"
#include "support/case_name.h"
#include "support/import_base_archive.h"
#include "support/sample_content.h"

namespace ldporter::testing {
namespace {

namespace fs = std::filesystem;

// What a run may end with. A run over several files takes them in the order the file
// system yields them, so such a case lists an outcome for each order.
struct Outcome {
  std::wstring Output;  // before the wait for a key
  Bytes ArchiveAfter;
  std::vector<std::pair<std::uint32_t, Bytes>> Exports;  // what export gives afterwards
};

struct ImportCase : NamedCase<ImportCase> {
  std::optional<Bytes> Archive;  // none: there is no archive file
  bool ImportDirectory = true;
  std::vector<ImportFile> Files;
  std::vector<std::string> Directories;  // relative to the folder
  std::vector<Outcome> Accepted;
};

class ImportE2eTest : public ImportWorkspace, public ::testing::WithParamInterface<ImportCase> {};

TEST_P(ImportE2eTest, LeavesWhatTheCaseSays) {
  const ImportCase& c = GetParam();
  if (c.Archive) WriteArchive(*c.Archive);
  if (c.ImportDirectory) fs::create_directories(ImportDir());
  for (const std::string& directory : c.Directories) fs::create_directories(Folder() / directory);
  for (const ImportFile& file : c.Files) PutImportFile(file);

  const RunOutcome outcome = RunImport();
  EXPECT_EQ(outcome.ExitStatus, 0);
  const auto match = std::ranges::find_if(
      c.Accepted, [&](const Outcome& accepted) { return outcome.Output == ImportOutput(accepted.Output); });
  ASSERT_NE(match, c.Accepted.end()) << "printed: " << outcome.Output;
  if (!c.Archive) {
    EXPECT_FALSE(fs::is_regular_file(ArchivePath()));
    return;
  }
  EXPECT_EQ(Archive(), match->ArchiveAfter);
  for (const auto& [entry, content] : match->Exports) EXPECT_EQ(ExportEntry(entry), content) << "entry " << entry;
}

std::uint64_t DataPosition(const BuiltRecord& record) { return static_cast<std::uint64_t>(record.Offset) * 2048; }

BuiltRecord BaseRecord(std::uint32_t entry) { return ImportBaseBuilder().Records().at(entry); }

ImportCase Case(const char* name, std::vector<ImportFile> files, std::vector<Outcome> accepted,
                const Bytes& archive = ImportBase()) {
  return {{name}, archive, true, std::move(files), {}, std::move(accepted)};
}

// A plain file that fits entry n's slot of the base archive.
Outcome PlainInPlace(std::uint32_t entry, const std::string& name, const Bytes& content,
                     const Bytes& before = ImportBase()) {
  const BuiltRecord old = BaseRecord(entry);
  ArchiveEdit after(before);
  after.Overwrite(DataPosition(old), content)
      .SetRecord(entry, {old.Offset, static_cast<std::uint32_t>(content.size()), 0});
  return {ImportedLine(kPlainInPlace, name), after.Result(), {{entry, content}}};
}

// A plain file too long for entry n's slot.
Outcome PlainAppended(std::uint32_t entry, const std::string& name, const Bytes& content,
                      const Bytes& before = ImportBase()) {
  ArchiveEdit after(before);
  const std::int64_t offset = after.Append(content);
  after.SetRecord(entry, {offset, static_cast<std::uint32_t>(content.size()), 0});
  return {ImportedLine(kPlainAppended, name), after.Result(), {{entry, content}}};
}

Outcome Unchanged(std::wstring output, const Bytes& archive = ImportBase()) { return {std::move(output), archive, {}}; }

// The slot cases: 5000 bytes stored take a slot of 6144.
ImportCase PlainFillsItsSlotExactly() {
  const Bytes content = TextContent(6144, 11);
  return Case("PlainFillsItsSlotExactly", {{"00001.data", content}}, {PlainInPlace(1, "00001.data", content)});
}

ImportCase PlainOneByteOverItsSlotIsAppended() {
  const Bytes content = TextContent(6145, 12);
  return Case("PlainOneByteOverItsSlotIsAppended", {{"00001.data", content}},
              {PlainAppended(1, "00001.data", content)});
}

// Behind the new data the old slot keeps its old bytes.
ImportCase ShorterPlainStaysInPlace() {
  const Bytes content = TextContent(100, 13);
  return Case("ShorterPlainStaysInPlace", {{"00001.data", content}}, {PlainInPlace(1, "00001.data", content)});
}

ImportCase EmptyEntryAppendsAnyFile() {
  const Bytes content = {0x42};
  return Case("EmptyEntryAppendsAnyFile", {{"00002.data", content}}, {PlainAppended(2, "00002.data", content)});
}

ImportCase EmptyFileForAnEmptyEntryIsWrittenInPlace() {
  return Case("EmptyFileForAnEmptyEntryIsWrittenInPlace", {{"00002.data", {}}}, {PlainInPlace(2, "00002.data", {})});
}

ImportCase EmptyFileEmptiesAPlainEntry() {
  return Case("EmptyFileEmptiesAPlainEntry", {{"00001.data", {}}}, {PlainInPlace(1, "00001.data", {})});
}

ImportCase EmptyFileForACompressedEntryCannotBeEncoded() {
  Outcome refused = Unchanged(FileMessage("00003.data", L" 文件压缩失败！\n"));
  refused.Exports = {{3, TextContent(70000, 3)}};
  return Case("EmptyFileForACompressedEntryCannotBeEncoded", {{"00003.data", {}}}, {refused});
}

// Record: the encoded length and the plain one; the encoded bytes over the old slot. The archives' zlib
// and the builders' are the same release, so the encoded bytes are known exactly.
ImportCase CompressedInPlace() {
  const Bytes content = TextContent(60000, 14);
  const Bytes encoded = ChunkLikeTheArchives(content);
  const BuiltRecord old = BaseRecord(3);
  ArchiveEdit after(ImportBase());
  after.Overwrite(DataPosition(old), encoded)
      .SetRecord(3, {old.Offset, static_cast<std::uint32_t>(encoded.size()), 60000});
  return Case("CompressedInPlace", {{"00003.data", content}},
              {{ImportedLine(kCompressedInPlace, "00003.data"), after.Result(), {{3, content}}}});
}

// Record: the encoded length and the plain one; all the padded bytes at the end.
ImportCase CompressedGrownIsAppended() {
  const Bytes content = NoiseContent(10000, 15);
  const Bytes encoded = ChunkLikeTheArchives(content);
  ArchiveEdit after(ImportBase());
  const std::int64_t offset = after.Append(encoded);
  after.SetRecord(4, {offset, static_cast<std::uint32_t>(encoded.size()), 10000});
  return Case("CompressedGrownIsAppended", {{"00004.data", content}},
              {{ImportedLine(kCompressedAppended, "00004.data"), after.Result(), {{4, content}}}});
}

// The second append of a run begins on a block boundary too, in either order.
ImportCase TwoAppendsEachBeginOnABlockBoundary() {
  const Bytes plain = TextContent(7000, 16);
  const Bytes compressed = NoiseContent(5000, 17);
  const Bytes encoded = ChunkLikeTheArchives(compressed);
  auto inOrder = [&](bool plainFirst) {
    ArchiveEdit after(ImportBase());
    Outcome outcome;
    for (int step = 0; step < 2; ++step) {
      if ((step == 0) == plainFirst) {
        after.SetRecord(1, {after.Append(plain), 7000, 0});
        outcome.Output += ImportedLine(kPlainAppended, "00001.data");
      } else {
        after.SetRecord(4, {after.Append(encoded), static_cast<std::uint32_t>(encoded.size()), 5000});
        outcome.Output += ImportedLine(kCompressedAppended, "00004.data");
      }
    }
    outcome.ArchiveAfter = after.Result();
    outcome.Exports = {{1, plain}, {4, compressed}};
    return outcome;
  };
  return Case("TwoAppendsEachBeginOnABlockBoundary", {{"00001.data", plain}, {"00004.data", compressed}},
              {inOrder(true), inOrder(false)});
}

// 00001.data fits entry 1's old slot and 1.data does not. Each decision is taken from the
// table as it was before the run, so 00001.data goes over the old slot even after 1.data
// has moved the entry to the end; the record written last stands.
ImportCase SameEntryUnderTwoNames() {
  const Bytes small = TextContent(3000, 18);
  const Bytes large = TextContent(7000, 19);
  const BuiltRecord old = BaseRecord(1);
  auto inOrder = [&](bool smallFirst) {
    ArchiveEdit after(ImportBase());
    Outcome outcome;
    for (int step = 0; step < 2; ++step) {
      if ((step == 0) == smallFirst) {
        after.Overwrite(DataPosition(old), small).SetRecord(1, {old.Offset, 3000, 0});
        outcome.Output += ImportedLine(kPlainInPlace, "00001.data");
      } else {
        after.SetRecord(1, {after.Append(large), 7000, 0});
        outcome.Output += ImportedLine(kPlainAppended, "1.data");
      }
    }
    outcome.ArchiveAfter = after.Result();
    outcome.Exports = {{1, smallFirst ? large : small}};
    return outcome;
  };
  return Case("SameEntryUnderTwoNames", {{"00001.data", small}, {"1.data", large}}, {inOrder(true), inOrder(false)});
}

// An archive whose length is not a multiple of 2048 is padded with zeros up to the next
// one, where the appended data then begins.
ImportCase UnalignedArchiveIsPaddedBeforeAnAppend() {
  Bytes unaligned = ImportBase();
  unaligned.insert(unaligned.end(), 100, 0xEE);
  const Bytes content = TextContent(7000, 20);
  return Case("UnalignedArchiveIsPaddedBeforeAnAppend", {{"00001.data", content}},
              {PlainAppended(1, "00001.data", content, unaligned)}, unaligned);
}

// A table that runs past the end of the file: the records of entries 255 to 999 lie
// beyond it, and appended data begins past the whole declared table, where no later
// record of the run can land in it.
ImportCase AppendsBeginPastTheWholeDeclaredTable() {
  ArchiveBuilder builder;
  builder.Reserved(0xDEADBEEF).EntryCount(1000);
  for (std::uint32_t entry = 0; entry < 3; ++entry) builder.Plain(TextContent(2048, entry));
  const Bytes cut = builder.Build();  // 8192 bytes; the table would end at 16016
  const Bytes content = TextContent(3000, 21);
  ArchiveEdit after(cut);
  after.SetRecord(600, {after.Append(content, 16 + 16 * 1000), 3000, 0});
  return Case("AppendsBeginPastTheWholeDeclaredTable", {{"00600.data", content}},
              {{ImportedLine(kPlainAppended, "00600.data"), after.Result(), {{600, content}}}}, cut);
}

// The table ends 4 KiB into the file, whose records stop at entry 255; 5.data is appended,
// then 700.data, whose record lies at byte 11216: inside entry 5's data, were that appended
// at the end of the file. Both come back as imported, in either order.
ImportCase LaterRecordsOfACutTableMissTheAppendedData() {
  ArchiveBuilder builder;
  builder.Reserved(0xDEADBEEF).EntryCount(1000).Plain(TextContent(2048, 0));
  const Bytes cut = builder.Build();  // 4096 bytes
  const Bytes five = TextContent(10240, 27);
  const Bytes sevenHundred = TextContent(100, 28);
  auto inOrder = [&](bool fiveFirst) {
    ArchiveEdit after(cut);
    Outcome outcome;
    for (int step = 0; step < 2; ++step) {
      if ((step == 0) == fiveFirst) {
        after.SetRecord(5, {after.Append(five, 16 + 16 * 1000), 10240, 0});
        outcome.Output += ImportedLine(kPlainAppended, "5.data");
      } else {
        after.SetRecord(700, {after.Append(sevenHundred, 16 + 16 * 1000), 100, 0});
        outcome.Output += ImportedLine(kPlainAppended, "700.data");
      }
    }
    outcome.ArchiveAfter = after.Result();
    outcome.Exports = {{5, five}, {700, sevenHundred}, {0, TextContent(2048, 0)}};
    return outcome;
  };
  return Case("LaterRecordsOfACutTableMissTheAppendedData", {{"5.data", five}, {"700.data", sevenHundred}},
              {inOrder(true), inOrder(false)}, cut);
}

// An EntryCount near 2^32 in a small file declares a table that would end 64 GiB in: a
// file to be appended is refused rather than put there, and the run ends.
ImportCase AppendPastAnAbsurdTableIsRefused() {
  ArchiveBuilder builder;
  builder.Reserved(0xDEADBEEF).EntryCount(0xFFFFFFFF).Plain(TextContent(100, 0));
  const Bytes archive = builder.Build();
  return Case(
      "AppendPastAnAbsurdTableIsRefused", {{"1.data", TextContent(100, 29)}},
      {Unchanged(FileMessage("1.data", L" 无法添加：LINKDATA 文件的条目表远远超出文件末尾，文件已损坏！\n"), archive)},
      archive);
}

// Entry 1's record points just past the end of the file (block 2 of 4096 bytes), a slot
// that the file does not hold. Were the archive's length taken after 0.data has been
// appended there, 1.data would go "in place" over it; both are appended, in either order.
ImportCase SlotPastTheEndStaysPastItWhateverTheRunAppends() {
  ArchiveBuilder builder;
  builder.Reserved(0xDEADBEEF).Plain({}).Record({2, 100, 0}).Plain(TextContent(2048, 30));
  const Bytes archive = builder.Build();  // 4096 bytes
  const Bytes zero(3000, 'A');
  const Bytes one(100, 'B');
  auto inOrder = [&](bool zeroFirst) {
    ArchiveEdit after(archive);
    Outcome outcome;
    for (int step = 0; step < 2; ++step) {
      if ((step == 0) == zeroFirst) {
        after.SetRecord(0, {after.Append(zero), 3000, 0});
        outcome.Output += ImportedLine(kPlainAppended, "0.data");
      } else {
        after.SetRecord(1, {after.Append(one), 100, 0});
        outcome.Output += ImportedLine(kPlainAppended, "1.data");
      }
    }
    outcome.ArchiveAfter = after.Result();
    outcome.Exports = {{0, zero}, {1, one}};
    return outcome;
  };
  return Case("SlotPastTheEndStaysPastItWhateverTheRunAppends", {{"0.data", zero}, {"1.data", one}},
              {inOrder(true), inOrder(false)}, archive);
}

// A damaged Offset that points at the header, or far past the end of the file: the file
// fits the slot's size, but is appended rather than written over the header or terabytes
// away.
ImportCase DamagedSlot(const char* name, std::int64_t offset) {
  const Bytes content = TextContent(100, 26);
  ArchiveEdit before(ImportBase());
  before.SetRecord(1, {offset, 100, 0});
  ArchiveEdit after(before.Result());
  after.SetRecord(1, {after.Append(content), 100, 0});
  return Case(name, {{"00001.data", content}},
              {{ImportedLine(kPlainAppended, "00001.data"), after.Result(), {{1, content}}}}, before.Result());
}

// Two records name the same 1200 bytes, as an archive that keeps one copy of identical
// entries has them. A file for either goes to the end: written over the shared slot, it
// would change the other entry too. With files for both, in either order, each entry
// ends with its own file.
ImportCase SharedSlotIsNotWrittenInPlace(const char* name, std::vector<std::string> files) {
  const Bytes shared = TextContent(1200, 31);
  ArchiveBuilder builder;
  builder.Reserved(0xDEADBEEF).Plain(shared).Record({1, 1200, 0});
  const Bytes archive = builder.Build();  // 4096 bytes
  const std::vector<ImportFile> contents = {{"00000.data", Bytes{'E', 'D', 'I', 'T', 'E', 'D', ' ', '0'}},
                                            {"00001.data", Bytes{'N', 'E', 'W', ' ', 'O', 'N', 'E'}}};
  std::vector<ImportFile> taken;
  for (const ImportFile& file : contents) {
    if (std::ranges::find(files, file.Name) != files.end()) taken.push_back(file);
  }
  auto inOrder = [&](bool reversed) {
    std::vector<ImportFile> order = taken;
    if (reversed) std::ranges::reverse(order);
    ArchiveEdit after(archive);
    Outcome outcome{{}, {}, {{0, shared}, {1, shared}}};
    for (const ImportFile& file : order) {
      const std::uint32_t entry = file.Name == "00000.data" ? 0 : 1;
      after.SetRecord(entry, {after.Append(file.Content), static_cast<std::uint32_t>(file.Content.size()), 0});
      outcome.Output += ImportedLine(kPlainAppended, file.Name);
      outcome.Exports[entry].second = file.Content;
    }
    outcome.ArchiveAfter = after.Result();
    return outcome;
  };
  return Case(name, taken, {inOrder(false), inOrder(true)}, archive);
}

// An EntryCount near 2^32 in a small file puts entry 4000000000's record 64 GB into it:
// it is refused as an append past the table would be, and nothing is written.
ImportCase RecordFarPastTheEndIsRefused() {
  ArchiveBuilder builder;
  builder.Reserved(0xDEADBEEF).EntryCount(0xFFFFFFFF).Plain(TextContent(100, 0));
  const Bytes archive = builder.Build();  // 2048 bytes
  return Case(
      "RecordFarPastTheEndIsRefused", {{"4000000000.data", {}}},
      {Unchanged(FileMessage("4000000000.data", L" 无法添加：LINKDATA 文件的条目表远远超出文件末尾，文件已损坏！\n"),
                 archive)},
      archive);
}

// A number outside the table writes nothing and the run goes on with the next file.
ImportCase NumberOutsideTheTableGoesOn() {
  const Bytes content = TextContent(50, 22);
  const std::wstring refused = FileMessage("00006.data", L" 文件编号超出范围！\n");
  Outcome refusedFirst = PlainInPlace(0, "00000.data", content);
  Outcome refusedLast = refusedFirst;
  refusedFirst.Output = refused + refusedFirst.Output;
  refusedLast.Output += refused;
  return Case("NumberOutsideTheTableGoesOn", {{"00006.data", content}, {"00000.data", content}},
              {refusedFirst, refusedLast});
}

INSTANTIATE_TEST_SUITE_P(
    Slots, ImportE2eTest,
    ::testing::Values(PlainFillsItsSlotExactly(), PlainOneByteOverItsSlotIsAppended(), ShorterPlainStaysInPlace(),
                      EmptyEntryAppendsAnyFile(), EmptyFileForAnEmptyEntryIsWrittenInPlace(),
                      EmptyFileEmptiesAPlainEntry(), EmptyFileForACompressedEntryCannotBeEncoded(), CompressedInPlace(),
                      CompressedGrownIsAppended(), TwoAppendsEachBeginOnABlockBoundary(), SameEntryUnderTwoNames(),
                      UnalignedArchiveIsPaddedBeforeAnAppend(), AppendsBeginPastTheWholeDeclaredTable(),
                      LaterRecordsOfACutTableMissTheAppendedData(), AppendPastAnAbsurdTableIsRefused(),
                      SlotPastTheEndStaysPastItWhateverTheRunAppends(), DamagedSlot("SlotOverTheHeaderIsAppended", 0),
                      DamagedSlot("SlotFarPastTheEndIsAppended", std::int64_t{1} << 29), NumberOutsideTheTableGoesOn(),
                      SharedSlotIsNotWrittenInPlace("SharedSlotTakesAFileAtTheEnd", {"00000.data"}),
                      SharedSlotIsNotWrittenInPlace("SharedSlotTakesBothFilesAtTheEnd", {"00000.data", "00001.data"}),
                      RecordFarPastTheEndIsRefused()),
    CaseName());

// Names: an archive of 13 plain entries of 100 bytes, and one name in the import folder.
const Bytes& Thirteen() {
  static const Bytes kArchive = [] {
    ArchiveBuilder builder;
    builder.Reserved(0xDEADBEEF);
    for (std::uint32_t entry = 0; entry < 13; ++entry) builder.Plain(TextContent(100, 100 + entry));
    return builder.Build();
  }();
  return kArchive;
}

ImportCase ImportedAs(const char* name, const std::string& fileName, std::uint32_t entry) {
  const Bytes content = TextContent(60, 23);
  // Entry n of the thirteen lies at block 1 + n.
  ArchiveEdit after(Thirteen());
  after.Overwrite(2048 * (1 + std::uint64_t{entry}), content).SetRecord(entry, {1 + entry, 60, 0});
  return Case(name, {{fileName, content}},
              {{ImportedLine(kPlainInPlace, fileName), after.Result(), {{entry, content}}}}, Thirteen());
}

// Every name skipped: nothing printed, nothing written.
ImportCase Skipped(const char* name, const std::string& fileName) {
  return Case(name, {{fileName, TextContent(60, 24)}}, {Unchanged(L"", Thirteen())}, Thirteen());
}

ImportCase OutsideTheTable(const char* name, const std::string& fileName) {
  return Case(name, {{fileName, TextContent(60, 25)}},
              {Unchanged(FileMessage(fileName, L" 文件编号超出范围！\n"), Thirteen())}, Thirteen());
}

ImportCase SubdirectoryIsSkipped() {
  ImportCase c = Case("SubdirectoryIsSkipped", {}, {Unchanged(L"", Thirteen())}, Thirteen());
  c.Directories = {"Import/A/7.data"};
  return c;
}

INSTANTIATE_TEST_SUITE_P(
    Names, ImportE2eTest,
    ::testing::Values(ImportedAs("LeadingZeros", "00012.data", 12), ImportedAs("NoLeadingZeros", "12.data", 12),
                      ImportedAs("SpacesAroundTheNumber", " 12 .data", 12), ImportedAs("PlusSign", "+12.data", 12),
                      ImportedAs("UpperCaseExtension", "00003.DATA", 3), Skipped("LetterAfterTheNumber", "12a.data"),
                      Skipped("TwoDots", "12.5.data"), Skipped("NoNumber", "x.data"), Skipped("Hidden", ".12.data"),
                      SubdirectoryIsSkipped(), OutsideTheTable("Negative", "-1.data"),
                      OutsideTheTable("BeyondThirtyTwoBits", "99999999999.data"),
                      OutsideTheTable("FirstPastTheTable", "00013.data")),
    CaseName());

// The search takes the names that end in .data, its ASCII letters in either case; any
// other character only as itself. Each character named is one whose low byte is that of
// '.', 'd', 'a' or 't'; full-width forms are other characters too.
ImportCase NotFound(const char* name, const std::string& fileName) {
  return Case(name, {{fileName, TextContent(60, 28)}}, {Unchanged(L"未找到可以导入的文件！\n", Thirteen())},
              Thirteen());
}

INSTANTIATE_TEST_SUITE_P(Suffixes, ImportE2eTest,
                         ::testing::Values(ImportedAs("SuffixInCapitals", "1.DATA", 1),
                                           ImportedAs("SuffixCapitalised", "1.Data", 1),
                                           ImportedAs("SuffixInMixedCase", "1.dAtA", 1),
                                           NotFound("HanCharacterForA", "1.dat乡"),      // U+4E61
                                           NotFound("LatinLetterForA", "1.datš"),        // U+0161
                                           NotFound("LatinLetterForT", "1.daŴa"),        // U+0174
                                           NotFound("LatinLetterForD", "1.Ťata"),        // U+0164
                                           NotFound("LatinLetterForTheDot", "1Ȯdata"),   // U+022E
                                           NotFound("FullWidthLetters", "1.ｄａｔａ"),   // U+FF44 U+FF41 U+FF54
                                           NotFound("FullWidthCapitals", "1.ＤＡＴＡ"),  // U+FF24 U+FF21 U+FF34
                                           NotFound("FullWidthDot", "1．data")),         // U+FF0E
                         CaseName());

// The checks before anything is written, in their order.
ImportCase Prepared(const char* name, const std::optional<Bytes>& archive, bool importDirectory,
                    std::vector<ImportFile> files, const wchar_t* output) {
  return {{name}, archive, importDirectory, std::move(files), {}, {Unchanged(output, archive.value_or(Bytes{}))}};
}

const std::vector<ImportFile> kOneFile = {{"00001.data", {1, 2, 3}}};

ImportCase ArchiveIsADirectory() {
  ImportCase c = Prepared("ArchiveIsADirectory", std::nullopt, true, kOneFile, L"打开文件失败！\n");
  c.Directories = {"LINKDATA_A_ENG.BIN"};
  return c;
}

Bytes WrongMagic() { return ImportBaseBuilder().Magic(0x00102A48).Build(); }
Bytes BlockSize512() { return ImportBaseBuilder().BlockSize(512).Build(); }

INSTANTIATE_TEST_SUITE_P(
    Preparation, ImportE2eTest,
    ::testing::Values(
        Prepared("NoImportDirectory", ImportBase(), false, {}, L"导入目录不存在！\n"),
        Prepared("NoImportDirectoryNorArchive", std::nullopt, false, {}, L"导入目录不存在！\n"),
        Prepared("NoArchive", std::nullopt, true, kOneFile, L"文件“LINKDATA_A_ENG.BIN”不存在！\n"),
        ArchiveIsADirectory(), Prepared("WrongMagic", WrongMagic(), true, kOneFile, L"LINKDATA 文件格式错误！\n"),
        Prepared("WrongMagicBeforeTheSearch", WrongMagic(), true, {}, L"LINKDATA 文件格式错误！\n"),
        Prepared("EmptyArchiveFile", Bytes{}, true, kOneFile, L"LINKDATA 文件格式错误！\n"),
        Prepared("NothingToImport", ImportBase(), true, {}, L"未找到可以导入的文件！\n"),
        Prepared("OnlyOtherNames", ImportBase(), true,
                 {{"notes.txt", {1}}, {"00001.dat", {1}}, {"00001.data.bak", {1}}}, L"未找到可以导入的文件！\n"),
        Prepared("BlockSizeOtherThan2048", BlockSize512(), true, kOneFile,
                 L"LINKDATA 文件块大小不是 2048，无法导入！\n"),
        Prepared("BlockSizeOtherThan2048NothingToImport", BlockSize512(), true, {}, L"未找到可以导入的文件！\n")),
    CaseName());

class ImportArchiveChoiceE2eTest : public ImportWorkspace {};

// `i 4` works on archive B with the files of Import/B alone.
TEST_F(ImportArchiveChoiceE2eTest, ChosenArchiveTakesItsOwnImportDirectory) {
  WriteArchive(ImportBase());
  WriteFileBytes(Folder() / "LINKDATA_B_ENG.BIN", ImportBase());
  PutImportFile({"00000.data", TextContent(40, 26)});
  fs::create_directories(Folder() / "Import" / "B");
  const Bytes content = TextContent(50, 27);
  WriteFileBytes(Folder() / "Import" / "B" / "00000.data", content);

  const RunOutcome outcome = RunProgram({L"i", L"4"}, Folder());
  EXPECT_EQ(outcome.Output, ImportOutput(L"向 LINKDATA_B_ENG.BIN 中导入未压缩文件 00000.data 成功！\n"));
  EXPECT_EQ(ReadFileBytes(Folder() / "LINKDATA_B_ENG.BIN"), PlainInPlace(0, "00000.data", content).ArchiveAfter);
  EXPECT_EQ(Archive(), ImportBase());
}

}  // namespace
}  // namespace ldporter::testing

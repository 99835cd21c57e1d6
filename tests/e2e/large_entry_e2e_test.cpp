// Entries as large as the XP build's address space lets it take: 32-bit, and 4 GiB of it
// on 64-bit Windows (wine's too) since the program is large-address-aware. An entry that
// decodes to 1 GiB exports, a file of 700 MiB imports and exports again; an entry too
// large for the address space ends the run with the out-of-memory message and leaves
// nothing that claims to be exported. The contents compress well, so the archives are
// small; the files written and read still cost seconds, and the 64-bit builds, which
// have the address space, skip these tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/import_workspace.h"
#include "support/case_name.h"

namespace ldporter::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kPiece = 32768;
constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
constexpr std::uint32_t kValues = 251;

// Piece i of a large content is 32768 bytes of the value i % 251: neighbouring pieces
// differ, and each compresses to a few dozen bytes.
std::uint8_t PieceValue(std::uint64_t piece) { return static_cast<std::uint8_t>(piece % kValues); }

// The stored bytes of a compressed entry of `length` bytes of such pieces, as the archives cut and compress them.
Bytes LargeChunkedEntry(std::uint64_t length) {
  std::vector<Bytes> streams;
  for (std::uint32_t value = 0; value < kValues; ++value) {
    streams.push_back(ZlibCompress(Bytes(kPiece, static_cast<std::uint8_t>(value))));
  }
  ChunkedEntryBuilder builder;
  for (std::uint64_t piece = 0; piece < length / kPiece; ++piece) {
    const Bytes& stream = streams[PieceValue(piece)];
    builder.Raw(static_cast<std::uint32_t>(stream.size()), stream);
  }
  return builder.PlainSize(static_cast<std::uint32_t>(length)).Build();
}

void WriteLargeContent(const fs::path& path, std::uint64_t length) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (std::uint64_t piece = 0; piece < length / kPiece; ++piece) {
    const std::string bytes(kPiece, static_cast<char>(PieceValue(piece)));
    out.write(bytes.data(), static_cast<std::streamsize>(kPiece));
  }
  ASSERT_TRUE(out) << "cannot write " << path;
}

// Whether the file holds exactly `length` bytes of such pieces; read piece by piece.
::testing::AssertionResult HoldsLargeContent(const fs::path& path, std::uint64_t length) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return ::testing::AssertionFailure() << "no file " << path;
  if (fs::file_size(path) != length) return ::testing::AssertionFailure() << "size " << fs::file_size(path);
  std::string bytes(kPiece, '\0');
  for (std::uint64_t piece = 0; piece < length / kPiece; ++piece) {
    in.read(bytes.data(), static_cast<std::streamsize>(kPiece));
    if (!in || bytes != std::string(kPiece, static_cast<char>(PieceValue(piece)))) {
      return ::testing::AssertionFailure() << "piece " << piece << " is wrong";
    }
  }
  return ::testing::AssertionSuccess();
}

class LargeEntryE2eTest : public ImportWorkspace {
 protected:
  void SetUp() override {
    if (TheProgram().WineArch != "win32") {
      GTEST_SKIP() << "the 32-bit build's address space; the 64-bit builds have far more";
    }
  }

  fs::path EntryFile() const { return Folder() / "Extracted" / "A" / "00000.data"; }
  RunOutcome ExportEntryZero() const { return RunProgram({L"e", L"3", L"0", L"0"}, Folder()); }
  std::string Exported() const {
    return TheProgram().ConsoleBytes(L"从 LINKDATA_A_ENG.BIN 中导出文件 " +
                                     TheProgram().PrintedPath(L"Extracted/A/00000.data") + L" 成功！\n");
  }
};

TEST_F(LargeEntryE2eTest, EntryOfOneGibibyteExports) {
  const std::uint64_t length = 1024 * kMiB;
  WriteArchive(ArchiveBuilder().Stored(LargeChunkedEntry(length), static_cast<std::uint32_t>(length)).Build());
  EXPECT_EQ(ExportEntryZero().Output, Exported());
  EXPECT_TRUE(HoldsLargeContent(EntryFile(), length));
}

TEST_F(LargeEntryE2eTest, FileOfSevenHundredMebibytesImportsAndExportsAgain) {
  const std::uint64_t length = 700 * kMiB;
  const Bytes before = ArchiveBuilder().Reserved(0xB16F11E5).Compressed(Bytes(5000, 7)).Build();
  WriteArchive(before);
  fs::create_directories(ImportDir());
  WriteLargeContent(ImportDir() / "00000.data", length);

  EXPECT_EQ(RunImport().Output, ImportOutput(ImportedLine(kCompressedAppended, "00000.data")));
  const Bytes encoded = LargeChunkedEntry(length);
  ArchiveEdit after(before);
  after.SetRecord(
      0, {after.Append(encoded), static_cast<std::uint32_t>(encoded.size()), static_cast<std::uint32_t>(length)});
  EXPECT_TRUE(Archive() == after.Result()) << "the archive is not the old one with the encoded file appended";

  EXPECT_EQ(ExportEntryZero().Output, Exported());
  EXPECT_TRUE(HoldsLargeContent(EntryFile(), length));
}

struct TooLargeCase : NamedCase<TooLargeCase> {
  std::uint64_t Length;
};

class TooLargeEntryE2eTest : public LargeEntryE2eTest, public ::testing::WithParamInterface<TooLargeCase> {};

// The records are whole, so the decoder asks for all of the entry in one block. (Import's
// counterpart is in import_fault_e2e_test.cpp.)
TEST_P(TooLargeEntryE2eTest, EndsTheRunWithTheOutOfMemoryMessage) {
  const std::uint64_t length = GetParam().Length;
  const Bytes archive = ArchiveBuilder().Stored(LargeChunkedEntry(length), static_cast<std::uint32_t>(length)).Build();
  WriteArchive(archive);
  const RunOutcome outcome = ExportEntryZero();
  EXPECT_EQ(outcome.ExitStatus, 0);
  EXPECT_EQ(outcome.Output, TheProgram().ConsoleBytes(L"内存不足！\n"));
  EXPECT_FALSE(fs::exists(EntryFile()));
  EXPECT_TRUE(Archive() == archive);
}

const TooLargeCase kTooLargeCases[] = {
    {{"LargerThanAnyFreeBlock"}, 2047 * kMiB},   // which the allocator refuses
    {{"LargerThanOneBlockCanBe"}, 3072 * kMiB},  // more than 2 GiB: too large to ask for
};
INSTANTIATE_TEST_SUITE_P(Table, TooLargeEntryE2eTest, ::testing::ValuesIn(kTooLargeCases), CaseName());

}  // namespace
}  // namespace ldporter::testing

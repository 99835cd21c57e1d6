// Export, import of every exported file unchanged, export again: the files come back the
// same, and the archive grows only by the entries whose new encoding no longer fits.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "e2e/import_workspace.h"
#include "support/sample_content.h"

namespace ldporter::testing {
namespace {

namespace fs = std::filesystem;

class RoundTripE2eTest : public ImportWorkspace {
 protected:
  std::map<std::string, Bytes> ExportAll(std::uint32_t entryCount) const {
    const RunOutcome outcome = RunProgram({L"e", L"3", L"0", std::to_wstring(entryCount - 1)}, Folder());
    EXPECT_EQ(outcome.ExitStatus, 0);
    std::map<std::string, Bytes> files;
    for (const auto& item : fs::directory_iterator(Folder() / "Extracted" / "A")) {
      if (item.is_regular_file()) files[item.path().filename().string()] = ReadFileBytes(item.path());
    }
    EXPECT_EQ(files.size(), entryCount);
    return files;
  }
};

TEST_F(RoundTripE2eTest, UnchangedFilesComeBackTheSame) {
  // A stored record of 2036 bytes makes stored bytes of exactly 2048; the same bytes as a
  // zlib stream are longer, so that entry no longer fits its slot.
  const Bytes incompressible = NoiseContent(2036, 60);
  ArchiveBuilder builder;
  builder.Reserved(0x01020304)
      .Plain(TextContent(5000, 61))
      .Compressed(TextContent(70000, 62))  // three pieces
      .Compressed(MeshContent(40000, 63))  // two pieces
      .Plain({})
      .Stored(ChunkedEntryBuilder().Stored(incompressible).Build(), 2036)
      .Stored(ChunkedEntryBuilder().Zlib(BlockContent(65536, 64)).Build(),
              65536)  // one record, two pieces when encoded
      .Compressed(NoiseContent(1, 65))
      .Plain(BlockContent(2048, 66));
  const Bytes before = builder.Build();
  WriteArchive(before);
  const std::vector<BuiltRecord> records = builder.Records();

  const std::map<std::string, Bytes> exported = ExportAll(static_cast<std::uint32_t>(records.size()));
  std::uint64_t growth = 0;
  std::vector<std::string> lines;
  for (const auto& [name, content] : exported) {
    PutImportFile({name, content});
    const BuiltRecord& old = records.at(std::stoul(name));
    const bool compressed = old.UnpackedSize != 0;
    const std::uint64_t length = compressed ? ChunkLikeTheArchives(content).size() : content.size();
    const bool fits = length <= (std::uint64_t{old.StoredSize} + 2047) / 2048 * 2048;
    if (!fits) growth += (length + 2047) / 2048 * 2048;
    const wchar_t* infix = compressed ? (fits ? kCompressedInPlace : kCompressedAppended) : kPlainInPlace;
    lines.push_back(TheProgram().ConsoleBytes(ImportedLine(infix, name)));
  }
  ASSERT_GT(growth, 0U) << "the stored record was to need more room as a zlib stream";

  // One line a file, in the order the search yields them.
  const RunOutcome outcome = RunImport();
  EXPECT_EQ(outcome.ExitStatus, 0);
  std::size_t printed = TheProgram().WaitPrompt().size();
  for (const std::string& line : lines) {
    EXPECT_NE(outcome.Output.find(line), std::string::npos) << line;
    printed += line.size();
  }
  EXPECT_EQ(outcome.Output.size(), printed);
  EXPECT_EQ(Archive().size(), before.size() + growth);
  fs::remove_all(Folder() / "Extracted");
  EXPECT_EQ(ExportAll(static_cast<std::uint32_t>(records.size())), exported);
}

}  // namespace
}  // namespace ldporter::testing

/*
 * Pins down the names and folders that belong to an archive: its file name, the number a user
 * gives for it, the folders for extracted and imported files, and the file name of an entry. The
 * expected values are written out in full, with Native turning "/" into the platform's separator
 * where a path has folders.
 */
#include "common/workspace.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"

namespace ldporter {
namespace {

// Paths written with "/" in the test, composed with the platform's separator.
std::wstring Native(std::wstring path) {
  // The path was taken by value, so the change is made in the function's own copy.
  for (wchar_t& c : path) {
    if (c == L'/') c = platform::kPathSeparator;
  }
  return path;
}

TEST(WorkspaceTest, ArchiveNamesFollowTheTable) {
  // Must hold kArchiveCount names in index order, since the loop reads it by index without a
  // check.
  const wchar_t* expected[] = {L"LINKDATA_1ST_ENG.BIN", L"LINKDATA_2ND_ENG.BIN", L"LINKDATA_A_ENG.BIN",
                               L"LINKDATA_B_ENG.BIN", L"LINKDATA_C_ENG.BIN"};
  for (std::uint32_t index = 0; index < kArchiveCount; ++index) {
    EXPECT_EQ(ArchiveFileName(ArchiveNameTable[index]), expected[index]);
  }
}

TEST(WorkspaceTest, ArchiveNumbersOneToFiveAreIndexesZeroToFour) {
  for (std::uint32_t index = 0; index < kArchiveCount; ++index) {
    // "1" gives index 0, which is a valid result and must stay distinct from a refusal.
    EXPECT_EQ(ParseArchiveIndex(std::to_wstring(index + 1)), index);
  }
  // Only the bare digit counts: spaces, a leading zero, a sign and the archive's letter are
  // refused, as are the numbers just outside the range.
  for (const wchar_t* other : {L"", L"0", L"6", L"1 ", L" 1", L"01", L"+1", L"A"}) {
    EXPECT_FALSE(ParseArchiveIndex(other)) << platform::TextToUtf8(other);
  }
}

TEST(WorkspaceTest, DirectoriesOfArchiveAInTheCurrentDirectory) {
  // An empty directory must give relative paths with no separator in front.
  const Workspace workspace = WorkspaceOf(L"", L"A");
  EXPECT_EQ(workspace.ExtractedRoot, L"Extracted");
  EXPECT_EQ(workspace.ExtractedDir, Native(L"Extracted/A"));
  EXPECT_EQ(workspace.ImportRoot, L"Import");
  EXPECT_EQ(workspace.ImportDir, Native(L"Import/A"));
  EXPECT_EQ(workspace.TextureDir, Native(L"Extracted/A/Textures"));
}

TEST(WorkspaceTest, DirectoriesBesideAnArchiveElsewhere) {
  const Workspace workspace = WorkspaceOf(Native(L"game/data"), L"2ND");
  EXPECT_EQ(workspace.ExtractedRoot, Native(L"game/data/Extracted"));
  EXPECT_EQ(workspace.ExtractedDir, Native(L"game/data/Extracted/2ND"));
  EXPECT_EQ(workspace.ImportRoot, Native(L"game/data/Import"));
  EXPECT_EQ(workspace.ImportDir, Native(L"game/data/Import/2ND"));
  EXPECT_EQ(workspace.TextureDir, Native(L"game/data/Extracted/2ND/Textures"));
}

TEST(WorkspaceTest, EntryFileNamesHaveAtLeastFiveDigits) {
  EXPECT_EQ(EntryFileName(0), L"00000.data");
  EXPECT_EQ(EntryFileName(42), L"00042.data");
  EXPECT_EQ(EntryFileName(99999), L"99999.data");
  // Five digits are a minimum, not a width to cut to: longer numbers keep all their digits, up to
  // the ten of the largest 32-bit value.
  EXPECT_EQ(EntryFileName(100000), L"100000.data");
  EXPECT_EQ(EntryFileName(4294967295U), L"4294967295.data");
  EXPECT_EQ(JoinPath(WorkspaceOf(L"", L"C").ExtractedDir, EntryFileName(7)), Native(L"Extracted/C/00007.data"));
}

}  // namespace
}  // namespace ldporter

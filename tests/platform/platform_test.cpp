// The real platform layer, in a real temporary folder.
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/allocation_probe.h"
#include "support/held_open.h"
#include "support/temp_dir.h"

namespace ldporter::platform {
namespace {

#ifdef _WIN32
// Whether a name in another case finds the same file here. PathExists is checked against it with a
// folder made as "Extracted" and asked for as "EXTRACTED".
constexpr bool kNamesIgnoreCase = true;
#else
constexpr bool kNamesIgnoreCase = false;
#endif

// GoogleTest builds a new fixture object for each test, so the tests share no folder and may reuse
// names such as "archive".
class PlatformTest : public ::testing::Test {
 protected:
  // Composed by hand: the standard library's wide form of a path depends on the locale.
  std::wstring PathOf(std::wstring_view relative) const {
    return dir_.Path().wstring() + kPathSeparator + std::wstring(relative);
  }

  void MakeFile(const std::filesystem::path& relative, const std::string& content) const {
    // The unnamed stream is destroyed at the end of the statement, so the content is flushed and
    // the file closed before the code under test opens it. Binary mode keeps the size equal to the
    // content's length on Windows.
    std::ofstream(dir_.Path() / relative, std::ios::binary) << content;
  }

  testing::TempDir dir_;
};

// The XP build has no unit tests: what its address space holds shows in the end-to-end
// tests of large entries.
TEST(AddressSpaceTest, SixtyFourBitProcessesHaveFarMoreThanFourGibibytes) {
  if (sizeof(void*) < 8) GTEST_SKIP() << "a 32-bit build";
  // 2^40 bytes are 1 TiB, 256 times what 32 bits can address.
  EXPECT_GE(AddressSpaceSize(), std::uint64_t{1} << 40);
}

TEST_F(PlatformTest, PathExistsForDirectoriesAndFilesOnly) {
  std::filesystem::create_directory(dir_.Path() / "Extracted");
  MakeFile("LINKDATA_A_ENG.BIN", "x");
  EXPECT_TRUE(PathExists(PathOf(L"Extracted")));
  EXPECT_TRUE(PathExists(PathOf(L"LINKDATA_A_ENG.BIN")));
  EXPECT_FALSE(PathExists(PathOf(L"Missing")));
  // A missing parent is a case of its own: Windows reports it with another error code than a
  // missing last part, and both must come out as false.
  EXPECT_FALSE(PathExists(PathOf(std::wstring(L"Missing") + kPathSeparator + L"Extracted")));
  EXPECT_EQ(PathExists(PathOf(L"EXTRACTED")), kNamesIgnoreCase);
}

TEST_F(PlatformTest, MakeDirectoryMakesOneLevel) {
  EXPECT_TRUE(MakeDirectory(PathOf(L"Import")));
  EXPECT_TRUE(std::filesystem::is_directory(dir_.Path() / "Import"));
  // A folder that is already there counts as a failure, so a caller that accepts an existing
  // folder has to check for it separately.
  EXPECT_FALSE(MakeDirectory(PathOf(L"Import")));
  EXPECT_FALSE(MakeDirectory(PathOf(std::wstring(L"No") + kPathSeparator + L"Parent")));
}

TEST_F(PlatformTest, ListDirectoryMatchesTheSuffixIgnoringCase) {
  MakeFile("00001.data", "");
  MakeFile("2.DATA", "");
  MakeFile("3.Data", "");
  MakeFile("4.data.bak", "");
  MakeFile("5.dat", "");
  std::filesystem::create_directory(dir_.Path() / "7.data");
  std::vector<DirectoryEntry> found = ListDirectory(dir_.Path().wstring(), L".data");
  // The file system promises no order, so the entries are sorted by name before they are compared
  // by index.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.Name < b.Name; });
  // Four of the six names match. "4.data.bak" has the suffix only in its middle and "5.dat" lacks
  // the last letter. The folder "7.data" is listed as well, told apart by IsDirectory.
  ASSERT_EQ(found.size(), 4U);
  const std::array<std::wstring, 4> names = {L"00001.data", L"2.DATA", L"3.Data", L"7.data"};
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(found[i].Name, names[i]);
    EXPECT_EQ(found[i].IsDirectory, names[i] == L"7.data");
  }
}

TEST_F(PlatformTest, ListDirectoryOfAMissingDirectoryIsEmpty) {
  EXPECT_TRUE(ListDirectory(PathOf(L"Missing"), L".data").empty());
}

// Each allocation of the search failing in turn, up to a search that completes: none
// leaves the directory open.
TEST_F(PlatformTest, ListDirectoryClosesTheDirectoryWhenMemoryRunsOut) {
  constexpr std::size_t kFiles = 20;
  // The names are too long for the buffer inside a string object, so each one needs heap memory.
  // The count of failures checked after the loop depends on that.
  for (std::size_t i = 0; i < kFiles; ++i) MakeFile("entry number " + std::to_string(i) + ".data", "");
  // Made before the loop, so that the conversion of the path uses up none of the allowed
  // allocations.
  const std::wstring directory = dir_.Path().wstring();
  std::size_t failures = 0;
  // With 0 allowed the first allocation fails, with 1 the second, and so on, until the search gets
  // all it needs and lists every file.
  for (std::size_t allowed = 0;; ++allowed) {
    try {
      // Unwinding destroys this object before the handler runs, so allocations work again by the
      // time IsHeldOpen and the failure message need them.
      const testing::FailingAllocations failing(allowed);
      if (ListDirectory(directory, L".data").size() == kFiles) break;
    } catch (const std::bad_alloc&) {
      ++failures;
      ASSERT_FALSE(testing::IsHeldOpen(dir_.Path())) << "when allocation " << allowed + 1 << " failed";
    }
  }
  EXPECT_GT(failures, kFiles) << "every name was to need memory of its own";
  EXPECT_FALSE(testing::IsHeldOpen(dir_.Path()));
}

TEST_F(PlatformTest, ReadAtStopsAtTheEndOfTheFile) {
  MakeFile("archive", "0123456789");
  std::optional<File> file = File::Open(PathOf(L"archive"), File::Mode::kReadRandomAccess);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->Size(), 10U);

  std::array<std::uint8_t, 8> buffer{};
  // Eight bytes are asked for at position 6 of 10, so only 4 are left to read. A short count with
  // Ok set means the end of the file, not an error.
  File::ReadResult read = file->ReadAt(6, buffer);
  EXPECT_TRUE(read.Ok);
  EXPECT_EQ(read.Count, 4U);
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 4), "6789");

  // The positions are the exact end, one far past it, and the largest 64-bit value, which does not
  // fit a signed file offset. Each one reads as an empty success.
  for (const std::uint64_t pastTheEnd : {std::uint64_t{10}, std::uint64_t{1} << 40, ~std::uint64_t{0}}) {
    read = file->ReadAt(pastTheEnd, buffer);
    EXPECT_TRUE(read.Ok) << pastTheEnd;
    EXPECT_EQ(read.Count, 0U) << pastTheEnd;
  }
}

// A position no file can reach is refused before any system call, so nothing that the
// last failed call left in errno (an interrupted call, say) can make the read try again.
TEST_F(PlatformTest, ReadBeyondWhatAFileCanReachEndsWhateverErrnoHolds) {
  MakeFile("archive", "0123456789");
  const std::optional<File> file = File::Open(PathOf(L"archive"), File::Mode::kReadRandomAccess);
  ASSERT_TRUE(file);
  std::array<std::uint8_t, 8> buffer{};
  // Set after the file is opened and right before the read, so that no other call of the test can
  // overwrite it.
  errno = EINTR;
  const File::ReadResult read = file->ReadAt(~std::uint64_t{0}, buffer);
  EXPECT_TRUE(read.Ok);
  EXPECT_EQ(read.Count, 0U);
}

TEST_F(PlatformTest, OpenModes) {
  EXPECT_FALSE(File::Open(PathOf(L"missing"), File::Mode::kReadRandomAccess));
  // kWriteExisting must not create the file, which the check on the disk below confirms.
  EXPECT_FALSE(File::Open(PathOf(L"missing"), File::Mode::kWriteExisting));
  EXPECT_FALSE(std::filesystem::exists(dir_.Path() / "missing"));
  std::filesystem::create_directory(dir_.Path() / "folder");
  EXPECT_FALSE(File::Open(PathOf(L"folder"), File::Mode::kReadRandomAccess));

  MakeFile("entry", "old content");
  // The opened file is a temporary that closes at the end of this statement, so the size below is
  // read with no handle left open.
  ASSERT_TRUE(File::Open(PathOf(L"entry"), File::Mode::kCreateOrTruncate));
  EXPECT_EQ(std::filesystem::file_size(dir_.Path() / "entry"), 0U);
}

// The probe opens for writing and writes nothing. A reader that shares reading only (as
// kReadRandomAccess opens, and a reader's lock holds) refuses it on Windows for as long as
// it is open; POSIX has no such sharing. A missing file is no refusal of the file itself.
TEST_F(PlatformTest, ProbeWritingTellsWhyAnOpenForWritingFails) {
  MakeFile("archive", "content");
  EXPECT_EQ(ProbeWriting(PathOf(L"archive")), WriteAccess::kWritable);
  {
    // The reader lives only in this scope. Once it is closed, the same probe must find the file
    // writable again on both systems.
    const std::optional<File> reader = File::Open(PathOf(L"archive"), File::Mode::kReadRandomAccess);
    ASSERT_TRUE(reader);
#ifdef _WIN32
    EXPECT_EQ(ProbeWriting(PathOf(L"archive")), WriteAccess::kRefused);
#else
    EXPECT_EQ(ProbeWriting(PathOf(L"archive")), WriteAccess::kWritable);
#endif
  }
  EXPECT_EQ(ProbeWriting(PathOf(L"archive")), WriteAccess::kWritable);
  EXPECT_EQ(ProbeWriting(PathOf(L"missing")), WriteAccess::kRefused);
  // The probe leaves the disk as it was: it creates no missing file, and the 7 bytes of "content"
  // are not cut off by the open for writing.
  EXPECT_FALSE(std::filesystem::exists(dir_.Path() / "missing"));
  EXPECT_EQ(std::filesystem::file_size(dir_.Path() / "archive"), 7U);
}

TEST_F(PlatformTest, WriteAtOverwritesAndExtends) {
  MakeFile("archive", "abcdef");
  {
    std::optional<File> file = File::Open(PathOf(L"archive"), File::Mode::kWriteExisting);
    ASSERT_TRUE(file);
    const std::array<std::uint8_t, 2> middle = {'X', 'Y'};
    // Position 2 lies inside the 6 bytes, so "cd" is replaced and the size stays the same.
    EXPECT_TRUE(file->WriteAt(2, middle));
    const std::array<std::uint8_t, 1> tail = {'Z'};
    // Position 8 is past the end at 6. Bytes 6 and 7 become a gap that reads as zeros, and the
    // size grows to 8 + 1 = 9.
    EXPECT_TRUE(file->WriteAt(8, tail));
    EXPECT_EQ(file->Size(), 9U);
  }
  const std::vector<std::uint8_t> bytes = testing::ReadFileBytes(dir_.Path() / "archive");
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{'a', 'b', 'X', 'Y', 'e', 'f', 0, 0, 'Z'}));
}

TEST_F(PlatformTest, NonAsciiNamesRoundTrip) {
  // The name reaches the disk as wide text through File::Open and is looked up as UTF-8 through
  // the standard library, so both must come to the same name.
  const std::filesystem::path name = std::filesystem::path(u8"纹理.data");
  {
    std::optional<File> file = File::Open(PathOf(L"纹理.data"), File::Mode::kCreateOrTruncate);
    ASSERT_TRUE(file);
  }
  EXPECT_TRUE(std::filesystem::exists(dir_.Path() / name));
  const std::vector<DirectoryEntry> found = ListDirectory(dir_.Path().wstring(), L".data");
  ASSERT_EQ(found.size(), 1U);
  EXPECT_EQ(found[0].Name, L"纹理.data");
}

// Whole files ---------------------------------------------------------------------------

TEST_F(PlatformTest, ReadSequentialOpensExistingFilesForReadingOnly) {
  EXPECT_FALSE(File::Open(PathOf(L"missing"), File::Mode::kReadSequential));
  EXPECT_FALSE(std::filesystem::exists(dir_.Path() / "missing"));
  std::filesystem::create_directory(dir_.Path() / "folder");
  EXPECT_FALSE(File::Open(PathOf(L"folder"), File::Mode::kReadSequential));

  MakeFile("archive", "0123456789");
  const std::optional<File> file = File::Open(PathOf(L"archive"), File::Mode::kReadSequential);
  ASSERT_TRUE(file);
  std::array<std::uint8_t, 16> buffer{};
  // The buffer has room for 16 bytes and the file has 10, so the comparison takes its length from
  // Count.
  const File::ReadResult read = file->ReadAt(0, buffer);
  EXPECT_TRUE(read.Ok);
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(read.Count)), "0123456789");
  const std::array<std::uint8_t, 1> byte = {'x'};
  // The mode gives no right to write, and the attempt comes back as false.
  EXPECT_FALSE(file->WriteAt(0, byte));
}

// Written, flushed, closed, then renamed over an older file: the name holds the new bytes.
TEST_F(PlatformTest, RenameReplacingPutsAFlushedFileInPlace) {
  MakeFile("archive", "old");
  {
    // The scope closes the file before the rename, because Windows can refuse to rename a file
    // that is still open.
    const std::optional<File> file = File::Open(PathOf(L"archive.partial"), File::Mode::kCreateOrTruncate);
    ASSERT_TRUE(file);
    const std::array<std::uint8_t, 3> bytes = {'n', 'e', 'w'};
    ASSERT_TRUE(file->WriteAt(0, bytes));
    EXPECT_TRUE(file->Flush());
  }
  EXPECT_TRUE(RenameReplacing(PathOf(L"archive.partial"), PathOf(L"archive")));
  EXPECT_EQ(testing::ReadFileBytes(dir_.Path() / "archive"), (std::vector<std::uint8_t>{'n', 'e', 'w'}));
  EXPECT_FALSE(std::filesystem::exists(dir_.Path() / "archive.partial"));

  // The first rename used up the source, so repeating it fails for want of a file to move.
  EXPECT_FALSE(RenameReplacing(PathOf(L"archive.partial"), PathOf(L"archive")));
  std::filesystem::create_directory(dir_.Path() / "folder");
  // A folder is not replaced by a file. The failed rename must leave the source under its old
  // name, as the last check shows.
  EXPECT_FALSE(RenameReplacing(PathOf(L"archive"), PathOf(L"folder")));
  EXPECT_TRUE(std::filesystem::is_regular_file(dir_.Path() / "archive"));
}

TEST_F(PlatformTest, RemoveFileRemovesFilesOnly) {
  MakeFile("archive.partial", "x");
  EXPECT_TRUE(RemoveFile(PathOf(L"archive.partial")));
  EXPECT_FALSE(std::filesystem::exists(dir_.Path() / "archive.partial"));
  // Removing a file that is already gone returns false, so the result tells whether this call
  // removed something.
  EXPECT_FALSE(RemoveFile(PathOf(L"archive.partial")));
  std::filesystem::create_directory(dir_.Path() / "folder");
  EXPECT_FALSE(RemoveFile(PathOf(L"folder")));
  EXPECT_TRUE(std::filesystem::is_directory(dir_.Path() / "folder"));
}

TEST_F(PlatformTest, IdentityTellsFoldersApartWhateverTheyAreReachedBy) {
  std::filesystem::create_directories(dir_.Path() / "a" / "b");
  const std::optional<FileIdentity> a = IdentityOf(PathOf(L"a"));
  ASSERT_TRUE(a);
  // "a/b/.." and "a" differ as text but lead to the same folder. The identity must come from the
  // file system, not from comparing paths.
  EXPECT_EQ(IdentityOf(PathOf(std::wstring(L"a") + kPathSeparator + L"b" + kPathSeparator + L"..")), a);
  EXPECT_NE(IdentityOf(PathOf(std::wstring(L"a") + kPathSeparator + L"b")), a);
  EXPECT_FALSE(IdentityOf(PathOf(L"missing")));
  std::error_code error;
  // The target "a" is relative to the folder that holds the link. Windows may deny the right to
  // make links, so the error is caught in a variable and the check is skipped in that case.
  std::filesystem::create_directory_symlink("a", dir_.Path() / "link", error);
  if (!error) {
    EXPECT_EQ(IdentityOf(PathOf(L"link")), a);
  }
}

TEST_F(PlatformTest, FileNameBytesAreUtf8) {
  // Each of the two Chinese characters becomes three bytes, while the ASCII rest stays one byte
  // per character.
  EXPECT_EQ(FileNameBytes(L"纹理.bak"), "\xE7\xBA\xB9\xE7\x90\x86.bak");
  EXPECT_EQ(FileNameBytes(L"LINKDATA_A_ENG.BIN.bak"), "LINKDATA_A_ENG.BIN.bak");
}

// Paths as people type them: what is dropped around a path, and where its last part begins.
struct TypedPathCase {
  const wchar_t* Typed;
  const wchar_t* Tidied;
  std::size_t NameStart;  // of the tidied path
};

#ifdef _WIN32
// "Textures\4" has its last part at index 9, after 8 letters and a separator. The quote in the
// third row is what Windows argument parsing leaves when a quoted path ends in a backslash. "E:\"
// keeps its backslash, since "E:" alone means the current folder of that drive. A drive's colon
// ends the prefix just as a separator does, so the name in "E:LINKDATA_A_ENG.BIN" starts at 2.
const TypedPathCase kTypedPaths[] = {
    {L"Textures\\4\\", L"Textures\\4", 9},
    {L"Textures/4//", L"Textures/4", 9},
    {L"C:\\Game\\4\\\"", L"C:\\Game\\4", 8},
    {L"E:\\", L"E:\\", 3},
    {L"E:", L"E:", 2},
    {L"E:LINKDATA_A_ENG.BIN", L"E:LINKDATA_A_ENG.BIN", 2},
    {L"\\", L"\\", 1},
    {L"LINKDATA_A_ENG.BIN", L"LINKDATA_A_ENG.BIN", 0},
};
#else
// On POSIX a quote and a colon are ordinary characters of a name, so neither is dropped or split
// at. The root "/" stays whole although it is a trailing separator.
const TypedPathCase kTypedPaths[] = {
    {L"Textures/4/", L"Textures/4", 9},
    {L"Textures/4//", L"Textures/4", 9},
    {L"/", L"/", 1},
    {L"a\"", L"a\"", 0},
    {L"E:name", L"E:name", 0},
    {L"LINKDATA_A_ENG.BIN", L"LINKDATA_A_ENG.BIN", 0},
};
#endif

TEST(TypedPathTest, TidiedAsTypedAndSplitAtTheLastPart) {
  for (const TypedPathCase& c : kTypedPaths) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(c.Typed)));
    const std::wstring tidied = TidyTypedPath(c.Typed);
    EXPECT_EQ(tidied, c.Tidied);
    // The index counts in the tidied text. For a root such as "/" it equals the length, which
    // means that there is no last part.
    EXPECT_EQ(FileNameStart(tidied), c.NameStart);
  }
}

TEST_F(PlatformTest, WildcardsNameTheMatchingFilesInOrder) {
  // "b.dds" is made before "a.dds", so a result in order of creation would not pass for a sorted
  // one.
  MakeFile("b.dds", "x");
  MakeFile("a.dds", "x");
  MakeFile("a.png", "x");
  const std::wstring folder = dir_.Path().wstring() + kPathSeparator;
#ifdef _WIN32
  EXPECT_EQ(ExpandWildcards(folder + L"*.dds"), (std::vector<std::wstring>{folder + L"a.dds", folder + L"b.dds"}));
  EXPECT_EQ(ExpandWildcards(folder + L"?.png"), std::vector<std::wstring>{folder + L"a.png"});
  // A pattern that matches nothing gives an empty list, not the pattern itself.
  EXPECT_EQ(ExpandWildcards(folder + L"*.bmp"), std::vector<std::wstring>{});
#else
  // A POSIX shell expands patterns before the program starts, so here the text comes back
  // unchanged, even though two files would match.
  EXPECT_EQ(ExpandWildcards(folder + L"*.dds"), std::vector<std::wstring>{folder + L"*.dds"});
#endif
  EXPECT_EQ(ExpandWildcards(folder + L"a.dds"), std::vector<std::wstring>{folder + L"a.dds"});
}

}  // namespace
}  // namespace ldporter::platform

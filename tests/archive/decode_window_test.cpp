// The decode window with entries handed out and held, as export's writers hold them: what
// they hold counts against the look-ahead, the next entry waits for them to be released,
// and entries come out whole and in order whatever is held.
#include "archive/decode_window.h"

#include <gtest/gtest.h>

#include <optional>
#include <variant>
#include <vector>

#include "common/thread_pool.h"
#include "support/archive_builder.h"
#include "support/sample_content.h"
#include "support/temp_dir.h"

namespace ldporter {
namespace {

using testing::Bytes;

constexpr std::uint32_t kEntries = 9;
constexpr std::size_t kLargeEntry = std::size_t{12} << 20;  // a few fill the window's bytes

// Every third entry compressed and small, the others plain and large.
bool IsCompressed(std::uint32_t entry) { return entry % 3 == 1; }
Bytes Content(std::uint32_t entry) {
  return IsCompressed(entry) ? testing::TextContent(70000, entry) : testing::BlockContent(kLargeEntry, entry);
}

// Plain entries read into memory (verify, the window's preview), or left in the archive for
// export's writers to copy.
class DecodeWindowTest : public ::testing::TestWithParam<PlainEntries> {
 protected:
  void SetUp() override {
    testing::ArchiveBuilder builder;
    for (std::uint32_t entry = 0; entry < kEntries; ++entry) {
      if (IsCompressed(entry)) {
        builder.Compressed(Content(entry));
      } else {
        builder.Plain(Content(entry));
      }
    }
    testing::WriteFileBytes(dir_.Path() / "archive.bin", builder.Build());
    read_.emplace(ReadArchiveIndex((dir_.Path() / "archive.bin").wstring()));
    ASSERT_TRUE(std::holds_alternative<OpenedArchive>(*read_));
  }

  const OpenedArchive& Archive() const { return std::get<OpenedArchive>(*read_); }

  // The entry's bytes, whether they were handed out or left where they lie.
  static void ExpectEntry(const PreparedEntry* prepared, std::uint32_t entry) {
    ASSERT_NE(prepared, nullptr) << entry;
    ASSERT_TRUE(prepared->Ready()) << entry;
    EXPECT_EQ(prepared->Compressed, IsCompressed(entry)) << entry;
    const bool leftInTheArchive = GetParam() == PlainEntries::kLeftInTheArchive && !IsCompressed(entry);
    ASSERT_EQ(prepared->InArchive.has_value(), leftInTheArchive) << entry;
    Bytes bytes(prepared->Content.begin(), prepared->Content.end());
    if (leftInTheArchive) {
      EXPECT_TRUE(prepared->Content.empty()) << entry;
      bytes.resize(prepared->InArchive->Size);
      const platform::File::ReadResult read = prepared->InArchive->Archive->ReadAt(prepared->InArchive->Offset, bytes);
      ASSERT_TRUE(read.Ok && read.Count == bytes.size()) << entry;
    }
    EXPECT_EQ(prepared->Length, Content(entry).size()) << entry;
    EXPECT_EQ(bytes, Content(entry)) << entry;
  }

  testing::TempDir dir_;
  std::optional<ArchiveIndexRead> read_;
  ThreadPool pool_{4};
};

TEST_P(DecodeWindowTest, EntriesReleasedOneByOneNeverWait) {
  DecodeWindow window(Archive(), 0, kEntries, pool_, GetParam());
  for (std::uint32_t entry = 0; entry < kEntries; ++entry) {
    ExpectEntry(window.Next(), entry);
    window.ReleaseOldest();
  }
}

TEST_P(DecodeWindowTest, EntriesHeldMakeTheNextWaitUntilTheOldestIsReleased) {
  DecodeWindow window(Archive(), 0, kEntries, pool_, GetParam());
  std::uint32_t next = 0;
  std::uint32_t held = 0;
  std::uint32_t waits = 0;
  while (next < kEntries) {
    const PreparedEntry* prepared = window.Next();
    if (prepared == nullptr) {
      // Only ever for the memory of the entries held, and never for all of them.
      ASSERT_GT(held, 0U) << next;
      ASSERT_LT(held, kEntries) << next;
      ++waits;
      window.ReleaseOldest();
      --held;
      continue;
    }
    ExpectEntry(prepared, next);
    ++next;
    ++held;
  }
  // The large entries are plain: read, they fill the window; left in the archive, they
  // hold nothing.
  if (GetParam() == PlainEntries::kRead) {
    EXPECT_GT(waits, 0U) << "entries of " << kLargeEntry << " bytes held all at once";
  } else {
    EXPECT_EQ(waits, 0U);
  }
}

INSTANTIATE_TEST_SUITE_P(PlainEntries, DecodeWindowTest,
                         ::testing::Values(PlainEntries::kRead, PlainEntries::kLeftInTheArchive),
                         [](const ::testing::TestParamInfo<PlainEntries>& param) {
                           return param.param == PlainEntries::kRead ? "Read" : "LeftInTheArchive";
                         });

}  // namespace
}  // namespace ldporter

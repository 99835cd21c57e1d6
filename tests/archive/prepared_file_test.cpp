#include "archive/prepared_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "common/thread_pool.h"
#include "support/temp_dir.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace ldporter {
namespace {

struct AffordCase {
  const char* Name;
  std::uint64_t WritingLength;  // the file's own length
  std::uint64_t WritingData;    // what it stores
  bool Compressed;
  std::uint64_t NextLength;
  bool Affords;
  std::uint64_t HeldAside = 0;  // by files prepared before, kept for later
};

// Preparing the next file while one is written may add at most 48 MiB to what the larger
// of the two needs alone, three times its length.
TEST(FileLookaheadTest, AffordsTheNextFileWithinFortyEightMebibytesOfTheLargerAlone) {
  constexpr std::uint64_t kM = kMiB;
  const AffordCase cases[] = {
      {"small data beside any file", 64 * kM, 20 * kM, true, 64 * kM, true},
      {"48 MiB of data beside a larger file", 60 * kM, 48 * kM, true, 100 * kM, true},
      {"49 MiB of data beside a larger file", 60 * kM, 49 * kM, true, 100 * kM, false},
      {"a large plain file beside a smaller one", 64 * kM, 64 * kM, false, 40 * kM, true},
      {"a large plain file beside one just small enough", 64 * kM, 64 * kM, false, 58 * kM, true},
      {"a large plain file beside one too large", 64 * kM, 64 * kM, false, 59 * kM, false},
      {"an incompressible compressed file beside a smaller one", 64 * kM, 64 * kM + 8192, true, 46 * kM, true},
      {"a file whose length is unknown", 10 * kM, 10 * kM, false, std::numeric_limits<std::uint64_t>::max(), true},
      {"large data beside a file whose length is unknown", 64 * kM, 64 * kM, false,
       std::numeric_limits<std::uint64_t>::max(), false},
      {"small data beside any file, 28 MiB held aside", 64 * kM, 20 * kM, true, 64 * kM, true, 28 * kM},
      {"small data beside any file, 29 MiB held aside", 64 * kM, 20 * kM, true, 64 * kM, false, 29 * kM},
  };
  for (const AffordCase& c : cases) {
    PreparedFile writing;
    writing.Data = *ZeroedBytes(c.WritingData);
    writing.StoredSize = static_cast<std::uint32_t>(c.Compressed ? c.WritingData : c.WritingLength);
    writing.UnpackedSize = c.Compressed ? static_cast<std::uint32_t>(c.WritingLength) : 0;
    EXPECT_EQ(FileLookahead::Affords(writing, c.NextLength, c.HeldAside), c.Affords) << c.Name;
  }
}

class PrepareFileTest : public ::testing::Test {
 protected:
  std::filesystem::path In(const char* name) const { return dir_.Path() / name; }
  std::wstring PathOf(const char* name) const { return In(name).wstring(); }
  void Put(const char* name, std::size_t length) const {
    testing::WriteFileBytes(dir_.Path() / name, std::vector<std::uint8_t>(length, 0x41));
  }

  ThreadPool pool_{3};

 private:
  testing::TempDir dir_;
};

TEST_F(PrepareFileTest, AnEncodingNobodyWantsAnyMoreIsAbandoned) {
  Put("0.data", 1 << 20);
  EXPECT_EQ(PrepareFile(PathOf("0.data"), true, pool_, [] { return false; }).Result, PreparedFile::Outcome::kAbandoned);
  const PreparedFile wanted = PrepareFile(PathOf("0.data"), true, pool_, [] { return true; });
  EXPECT_EQ(wanted.Result, PreparedFile::Outcome::kReady);
  EXPECT_EQ(wanted.UnpackedSize, 1U << 20);
}

// A FIFO would wait for a writer forever: it is refused as a file that cannot be opened,
// by a plan that only measures it too.
TEST_F(PrepareFileTest, WhatIsNotARegularFileCannotBeOpened) {
  std::filesystem::create_directory(In("dir.data"));
  std::vector<const char*> names{"dir.data", "missing.data"};
#if !defined(_WIN32)
  ASSERT_EQ(mkfifo(In("fifo.data").c_str(), 0600), 0);
  names.push_back("fifo.data");
#endif
  for (const char* name : names) {
    EXPECT_EQ(PrepareFile(PathOf(name), false, pool_).Result, PreparedFile::Outcome::kOpenFailed) << name;
    EXPECT_EQ(MeasurePlainFile(PathOf(name)).Result, PreparedFile::Outcome::kOpenFailed) << name;
  }
}

// What a plan measures of a file for a plain entry places it as the file prepared would be.
TEST_F(PrepareFileTest, APlainFileMeasuredHasTheSizesOfThePreparedOne) {
  for (const std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{2048}, std::size_t{3000}}) {
    Put("0.data", length);
    const PreparedFile prepared = PrepareFile(PathOf("0.data"), false, pool_);
    const PreparedFile measured = MeasurePlainFile(PathOf("0.data"));
    EXPECT_EQ(measured.Result, PreparedFile::Outcome::kReady) << length;
    EXPECT_EQ(measured.StoredSize, prepared.StoredSize) << length;
    EXPECT_EQ(measured.UnpackedSize, prepared.UnpackedSize) << length;
    EXPECT_EQ(measured.PaddedLength(), prepared.Data.size()) << length;
    EXPECT_TRUE(measured.Data.empty()) << length << ": nothing is read";
  }
}

}  // namespace
}  // namespace ldporter

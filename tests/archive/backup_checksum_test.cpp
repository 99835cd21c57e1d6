/*
 * Holds the checksum file of a backup to one exact text: a digest and name line, then a size line
 * and a time line. The sample kAbcFile serves both directions: the formatter must produce it and
 * the parser must read it back. The damage cases each alter one spot of that same text, and the
 * parser must refuse the result. The time text is checked on its own, from clock values.
 */
#include "archive/backup_checksum.h"

#include <gtest/gtest.h>

#include <string>

#include "support/case_name.h"

namespace ldporter {
namespace {

using namespace std::chrono;

constexpr const char* kAbcHex = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

// The digest is dereferenced unchecked, so kAbcHex must stay parseable. The size is above 2^32, so
// a 32-bit size field would show up in the round trip.
BackupChecksum AbcChecksum() { return {*ParseDigestHex(kAbcHex), 123456789012, "2024-05-01T12:34:56Z"}; }

const std::string kAbcFile = std::string(kAbcHex) +
                             "  LINKDATA_A_ENG.BIN.bak\n"
                             "# size 123456789012\n"
                             "# time 2024-05-01T12:34:56Z\n";

TEST(BackupChecksumTest, FormatsSha256sumsLineThenSizeAndTime) {
  EXPECT_EQ(FormatChecksumFile(AbcChecksum(), "LINKDATA_A_ENG.BIN.bak"), kAbcFile);
}

TEST(BackupChecksumTest, ParsesWhatItFormats) {
  const std::optional<BackupChecksum> parsed = ParseChecksumFile(kAbcFile);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->Digest, AbcChecksum().Digest);
  EXPECT_EQ(parsed->Size, AbcChecksum().Size);
  EXPECT_EQ(parsed->Time, AbcChecksum().Time);

  // The largest 64-bit size must survive the round trip. The time "t" parses too: the parser wants
  // some text there, not a well-formed date.
  const BackupChecksum largest{AbcChecksum().Digest, ~std::uint64_t{0}, "t"};
  const std::optional<BackupChecksum> again = ParseChecksumFile(FormatChecksumFile(largest, "名字.bak"));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->Size, largest.Size);
}

struct DamageCase : testing::NamedCase<DamageCase> {
  std::string From;  // replaced, once, in a good file
  std::string To;
};

class BackupChecksumDamageTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(BackupChecksumDamageTest, IsNoChecksumFile) {
  std::string text = kAbcFile;
  // Only the first match is replaced, so From has to be long enough to hit the intended spot.
  const std::size_t at = text.find(GetParam().From);
  // A From that no longer occurs in the sample stops the test here; replace would throw on npos.
  ASSERT_NE(at, std::string::npos);
  text.replace(at, GetParam().From.size(), GetParam().To);
  EXPECT_FALSE(ParseChecksumFile(text)) << text;
}

// SizeOverflows uses 2^64, one more than the largest size accepted above. LinesSwapped keeps every
// line intact, so its order alone must be enough for refusal.
INSTANTIATE_TEST_SUITE_P(
    Table, BackupChecksumDamageTest,
    ::testing::Values(DamageCase{{"Empty"}, kAbcFile, ""}, DamageCase{{"ShortDigest"}, "ba78", "ba7"},
                      DamageCase{{"NotHex"}, "ba78", "ba7g"}, DamageCase{{"OneSpace"}, "ad  LINK", "ad LINK"},
                      DamageCase{{"NoName"}, "  LINKDATA_A_ENG.BIN.bak", "  "},
                      DamageCase{{"SignedSize"}, "size 1", "size +1"},
                      DamageCase{{"NoSize"}, "size 123456789012", "size "},
                      DamageCase{{"SizeNotANumber"}, "9012\n", "9012x\n"},
                      DamageCase{{"SizeOverflows"}, "123456789012", "18446744073709551616"},
                      DamageCase{{"NoTime"}, "# time 2024-05-01T12:34:56Z\n", ""},
                      DamageCase{{"EmptyTime"}, "2024-05-01T12:34:56Z", ""},
                      DamageCase{{"NoLastLineFeed"}, "56Z\n", "56Z"}, DamageCase{{"LineAfter"}, "56Z\n", "56Z\nmore\n"},
                      DamageCase{{"LinesSwapped"},
                                 "# size 123456789012\n# time 2024-05-01T12:34:56Z\n",
                                 "# time 2024-05-01T12:34:56Z\n# size 123456789012\n"}),
    testing::CaseName());

TEST(BackupChecksumTest, UtcTimeIsIso8601ToTheSecond) {
  EXPECT_EQ(UtcTimeText(system_clock::time_point{}), "1970-01-01T00:00:00Z");
  const sys_days leapDay = year{2000} / February / 29;
  // The 999 ms are dropped, not rounded: rounding up would carry all the way to
  // 2000-03-01T00:00:00Z.
  EXPECT_EQ(UtcTimeText(leapDay + 23h + 59min + 59s + 999ms), "2000-02-29T23:59:59Z");
  // This is 2^31 seconds after the epoch, the first second a signed 32-bit count cannot hold.
  EXPECT_EQ(UtcTimeText(sys_days{year{2038} / January / 19} + 3h + 14min + 8s), "2038-01-19T03:14:08Z");
}

}  // namespace
}  // namespace ldporter

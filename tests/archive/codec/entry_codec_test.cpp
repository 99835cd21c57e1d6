#include "archive/codec/entry_codec.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "common/little_endian.h"
#include "common/thread_pool.h"
#include "support/allocation_probe.h"
#include "support/bytes.h"
#include "support/case_name.h"
#include "support/chunked_entry_builder.h"
#include "support/no_access_memory.h"

namespace ldporter {
namespace {

using testing::Bytes;
using testing::ChunkedEntryBuilder;
using testing::Concat;

constexpr std::size_t kBlock = 2048;

// Bytes that zlib can hardly shrink, the same on every run.
Bytes Noise(std::size_t length, std::uint32_t seed = 1) {
  Bytes bytes(length);
  std::uint32_t state = seed;
  for (std::uint8_t& byte : bytes) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<std::uint8_t>(state >> 24);
  }
  return bytes;
}

// Text-like bytes that zlib shrinks well, but not to nothing; never begins with 0x78.
Bytes Text(std::size_t length) {
  static constexpr std::string_view kWords[] = {"entry ", "record ", "zlib ", "piece ", "archive ", "block "};
  const Bytes noise = Noise(length, 7);
  Bytes bytes;
  for (std::size_t i = 0; bytes.size() < length; ++i) {
    const std::string_view word = kWords[noise[i] % std::size(kWords)];
    bytes.insert(bytes.end(), word.begin(), word.end());
  }
  bytes.resize(length);
  return bytes;
}

// A zlib stream of `plain` whose checksum is wrong, so that it does not inflate.
Bytes DamagedZlib(const Bytes& plain) {
  Bytes stream = testing::ZlibCompress(plain);
  stream.back() ^= 0xFF;
  return stream;
}

Bytes PlainBytes(const DecodedEntry& decoded) { return Bytes(decoded.Bytes.begin(), decoded.Bytes.end()); }

std::uint64_t RoundUpToBlockOf2048(std::uint64_t length) { return (length + kBlock - 1) / kBlock * kBlock; }

// One thread is the sequential run; the others cut the records and pieces into batches of
// other sizes, and must give the very same bytes and outcomes.
constexpr unsigned kThreadCounts[] = {1, 2, 7};

// Runs `check` with a pool of each of those thread counts.
template <class Check>
void AtEveryThreadCount(const Check& check) {
  for (const unsigned threads : kThreadCounts) {
    SCOPED_TRACE(::testing::Message() << threads << " threads");
    ThreadPool pool(threads);
    check(pool);
  }
}

// ---- Encoding -----------------------------------------------------------------------

struct EncodeCase : testing::NamedCase<EncodeCase> {
  Bytes Plain;
  std::vector<std::size_t> PieceLengths;
};

class EncodeEntryTest : public ::testing::TestWithParam<EncodeCase> {};

// Reads the encoded entry independently of the decoder: each record must be a zlib
// stream of the next piece, then the terminator ending at the encoded length, then zeros up to the padded length.
TEST_P(EncodeEntryTest, WritesOneZlibRecordPerPieceThenTheTerminatorAndZeros) {
  const EncodeCase& c = GetParam();
  ThreadPool pool(1);
  const EncodedEntry entry = EncodeEntry(c.Plain, pool);
  ASSERT_EQ(entry.Status, EncodeStatus::kOk);
  const ByteBuffer& bytes = entry.Bytes;
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(LoadLe32(bytes.data()), c.Plain.size());

  std::size_t at = 4;
  std::size_t plainAt = 0;
  for (const std::size_t pieceLength : c.PieceLengths) {
    ASSERT_LE(at + 4, bytes.size());
    const std::uint32_t chunkLength = LoadLe32(&bytes[at]);
    at += 4;
    ASSERT_LE(at + chunkLength, bytes.size());
    ASSERT_GT(chunkLength, 0u);
    EXPECT_EQ(bytes[at], 0x78);
    Bytes inflated(pieceLength + 1);
    uLongf inflatedLength = static_cast<uLongf>(inflated.size());
    ASSERT_EQ(uncompress(inflated.data(), &inflatedLength, &bytes[at], chunkLength), Z_OK);
    ASSERT_EQ(inflatedLength, pieceLength);
    EXPECT_TRUE(std::equal(inflated.begin(), inflated.begin() + static_cast<std::ptrdiff_t>(pieceLength),
                           c.Plain.begin() + static_cast<std::ptrdiff_t>(plainAt)));
    at += chunkLength;
    plainAt += pieceLength;
  }
  ASSERT_EQ(plainAt, c.Plain.size());
  ASSERT_LE(at + 4, bytes.size());
  EXPECT_EQ(LoadLe32(&bytes[at]), 0u);
  EXPECT_EQ(entry.EncodedLength, at + 4);
  EXPECT_EQ(bytes.size(), RoundUpToBlockOf2048(entry.EncodedLength));
  EXPECT_TRUE(std::all_of(bytes.begin() + entry.EncodedLength, bytes.end(), [](std::uint8_t b) { return b == 0; }));
}

// Level 9, piece by piece, exactly as zlib itself compresses the pieces.
TEST_P(EncodeEntryTest, MatchesZlibLevel9PieceByPiece) {
  const Bytes expected = testing::ChunkLikeTheArchives(GetParam().Plain);
  AtEveryThreadCount([&](ThreadPool& pool) {
    const EncodedEntry entry = EncodeEntry(GetParam().Plain, pool);
    ASSERT_EQ(entry.Status, EncodeStatus::kOk);
    ASSERT_EQ(entry.EncodedLength, expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), entry.Bytes.begin()));
    EXPECT_EQ(entry.Bytes.size(), RoundUpToBlockOf2048(expected.size()));
  });
}

TEST_P(EncodeEntryTest, DecodesBackFromTheEncodedAndThePaddedBytes) {
  AtEveryThreadCount([&](ThreadPool& pool) {
    const EncodedEntry entry = EncodeEntry(GetParam().Plain, pool);
    ASSERT_EQ(entry.Status, EncodeStatus::kOk);
    const std::span<const std::uint8_t> whole(entry.Bytes);
    for (const std::span<const std::uint8_t> stored : {whole.first(entry.EncodedLength), whole}) {
      const DecodedEntry decoded = DecodeEntry(stored, pool);
      EXPECT_EQ(decoded.Status, DecodeStatus::kOk) << stored.size() << " bytes";
      EXPECT_EQ(PlainBytes(decoded), GetParam().Plain) << stored.size() << " bytes";
    }
  });
}

const EncodeCase kEncodeCases[] = {
    {{"OneByte"}, Bytes{42}, {1}},
    {{"OnePiece"}, Noise(32768), {32768}},
    {{"OnePieceAndOneByte"}, Noise(32769), {32768, 1}},
    {{"TwoPiecesAndARestOfNoise"}, Noise(70000), {32768, 32768, 4464}},
    {{"TwoPiecesAndARestOfText"}, Text(70000), {32768, 32768, 4464}},
    // More pieces than threads, so that they are spread over all of them.
    {{"ManyPiecesOfTextAndNoise"},
     Concat({Text(std::size_t{32768} * 9), Noise(std::size_t{32768} * 4), Text(5)}),
     {32768, 32768, 32768, 32768, 32768, 32768, 32768, 32768, 32768, 32768, 32768, 32768, 32768, 5}},
};
INSTANTIATE_TEST_SUITE_P(Lengths, EncodeEntryTest, ::testing::ValuesIn(kEncodeCases), testing::CaseName());

TEST(EncodeEntryLengthsTest, OneByteGivesTwentyOneBytesPaddedTo2048) {
  ThreadPool pool(1);
  const EncodedEntry entry = EncodeEntry(Bytes{42}, pool);
  ASSERT_EQ(entry.Status, EncodeStatus::kOk);
  EXPECT_EQ(entry.EncodedLength, 21u);
  EXPECT_EQ(entry.Bytes.size(), 2048u);
}

TEST(EncodeEntryLengthsTest, NoPaddingWhenTheEntryEndsOnABlock) {
  // One piece gives an encoded length of 12 + its zlib length: find noise that zlib makes 2036 bytes long.
  const Bytes noise = Noise(kBlock);
  std::size_t length = 1;
  while (length < noise.size() && testing::ZlibCompress(std::span(noise).first(length)).size() != kBlock - 12) {
    ++length;
  }
  ASSERT_LT(length, noise.size()) << "no length of noise compresses to 2036 bytes";
  const Bytes plain(noise.begin(), noise.begin() + static_cast<std::ptrdiff_t>(length));

  ThreadPool pool(1);
  const EncodedEntry entry = EncodeEntry(plain, pool);
  ASSERT_EQ(entry.Status, EncodeStatus::kOk);
  EXPECT_EQ(entry.EncodedLength, kBlock);
  EXPECT_EQ(entry.Bytes.size(), kBlock);
  EXPECT_EQ(PlainBytes(DecodeEntry(entry.Bytes, pool)), plain);
}

TEST(EncodeEntryLengthsTest, EmptyInputIsRefused) {
  AtEveryThreadCount([](ThreadPool& pool) { EXPECT_EQ(EncodeEntry({}, pool).Status, EncodeStatus::kRefused); });
}

// A caller that stops wanting the encoding after `wantedAsks` questions: no piece is begun
// after the no (on several threads only those already under way, one a thread, are
// finished), and the outcome is kAbandoned.
TEST(EncodeEntryAbandonTest, NoPieceIsBegunOnceTheCallerNoLongerWantsIt) {
  constexpr int kPieces = 200;
  const Bytes plain(kPieces * kEncodePieceSize, 0x5A);
  for (const int wantedAsks : {0, 3}) {
    AtEveryThreadCount([&](ThreadPool& pool) {
      std::atomic<int> asks{0};
      const EncodedEntry entry =
          EncodeEntry(plain, pool, [&asks, wantedAsks] { return asks.fetch_add(1) < wantedAsks; });
      EXPECT_EQ(entry.Status, EncodeStatus::kAbandoned);
      EXPECT_TRUE(entry.Bytes.empty());
      // Each thread asks once more at most after the first no.
      EXPECT_LE(asks.load(), wantedAsks + static_cast<int>(pool.ThreadCount())) << wantedAsks << " asks wanted";
      if (pool.ThreadCount() == 1) {
        EXPECT_EQ(asks.load(), wantedAsks + 1);
      }
    });
  }
}

TEST(EncodeEntryAbandonTest, AnEncodingWantedToTheEndIsWhole) {
  const Bytes plain(10 * kEncodePieceSize + 1, 0x5A);
  AtEveryThreadCount([&](ThreadPool& pool) {
    const EncodedEntry entry = EncodeEntry(plain, pool, [] { return true; });
    ASSERT_EQ(entry.Status, EncodeStatus::kOk);
    EXPECT_EQ(PlainBytes(DecodeEntry(entry.Bytes, pool)), plain);
  });
}

struct PieceCountCase : testing::NamedCase<PieceCountCase> {
  std::size_t PlainLength;
  std::optional<std::uint32_t> Pieces;
};

class EncodePieceCountTest : public ::testing::TestWithParam<PieceCountCase> {};

TEST_P(EncodePieceCountTest, CountsPiecesUpToTheLimit) {
  EXPECT_EQ(EncodePieceCount(GetParam().PlainLength), GetParam().Pieces);
}

const PieceCountCase kPieceCountCases[] = {
    {{"Empty"}, 0, std::nullopt},
    {{"OneByte"}, 1, 1},
    {{"OnePiece"}, 32768, 1},
    {{"OnePieceAndOneByte"}, 32769, 2},
    {{"ExactlyTheLimit"}, 3276800000u, 100000},
    {{"OneByteOverTheLimit"}, 3276800001u, std::nullopt},
    {{"LargestLength"}, SIZE_MAX, std::nullopt},
};
INSTANTIATE_TEST_SUITE_P(Lengths, EncodePieceCountTest, ::testing::ValuesIn(kPieceCountCases), testing::CaseName());

// The input is address space that may not be read: the limit must be decided on the
// length alone, before a byte is read or a piece compressed.
TEST(EncodeEntryLengthsTest, MoreThan100000PiecesAreRefusedWithoutReadingTheInput) {
  const testing::NoAccessMemory input(3276800001u);
  ASSERT_EQ(input.View().size(), 3276800001u) << "cannot reserve the address space";
  AtEveryThreadCount(
      [&](ThreadPool& pool) { EXPECT_EQ(EncodeEntry(input.View(), pool).Status, EncodeStatus::kRefused); });
}

// ---- Decoding -----------------------------------------------------------------------

struct DecodeCase : testing::NamedCase<DecodeCase> {
  Bytes Stored;
  DecodeStatus Status;
  Bytes Plain;  // what a successful decode gives
};

class DecodeEntryTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeEntryTest, GivesThePlainBytesOrTheFirstFailure) {
  const DecodeCase& c = GetParam();
  AtEveryThreadCount([&](ThreadPool& pool) {
    const DecodedEntry decoded = DecodeEntry(c.Stored, pool);
    EXPECT_EQ(decoded.Status, c.Status);
    EXPECT_EQ(PlainBytes(decoded), c.Plain);
  });
}

std::vector<DecodeCase> DecodeCases() {
  const Bytes words = Text(300);
  const Bytes noise = Noise(1000);
  const Bytes big = Text(65536);
  const Bytes twenty = Text(20);
  const Bytes damaged = DamagedZlib(words);
  const auto damagedLength = static_cast<std::uint32_t>(damaged.size());
  using S = DecodeStatus;
  return {
      {{"OnlyPlainSizeZero"}, ChunkedEntryBuilder().PlainSize(0).Build(false), S::kOk, {}},
      {{"OnlyPlainSizeFive"}, ChunkedEntryBuilder().PlainSize(5).Build(false), S::kLengthMismatch, {}},
      {{"NoInput"}, {}, S::kBadRecord, {}},
      {{"ThreeBytesOfPlainSize"}, {0, 0, 0}, S::kBadRecord, {}},
      {{"StoredAndZlibMixed"},
       ChunkedEntryBuilder().Stored(words).Zlib(noise).Stored(twenty).Zlib(words).Build(),
       S::kOk,
       Concat({words, noise, twenty, words})},
      {{"EmptyRecordsAnywhere"},
       ChunkedEntryBuilder().Empty().Stored(words).Empty().Empty().Zlib(noise).Empty().Build(),
       S::kOk,
       Concat({words, noise})},
      {{"TailShorterThanAChunkLengthIsIgnored"},
       ChunkedEntryBuilder().Zlib(words).Tail(Bytes{0x78, 0xFF, 0xFF}).Build(false),
       S::kOk,
       words},
      {{"StoredRecordStartingWith0x78IsTakenForZlib"},
       ChunkedEntryBuilder().Stored(Bytes{0x78, 'a', 'b', 'c'}).Build(),
       S::kBadRecord,
       {}},
      {{"ZlibRecordWithABadChecksum"},
       ChunkedEntryBuilder().Raw(damagedLength, damaged).PlainSize(300).Build(),
       S::kBadRecord,
       {}},
      {{"ZlibRecordOf65536Bytes"}, ChunkedEntryBuilder().Zlib(big).Build(), S::kOk, big},
      {{"ZlibRecordOf65537Bytes"}, ChunkedEntryBuilder().Zlib(Text(65537)).Zlib(words).Build(), S::kBadRecord, {}},
      {{"RecordsShortOfPlainSize"},
       ChunkedEntryBuilder().Stored(words).Zlib(noise).PlainSize(1301).Build(),
       S::kLengthMismatch,
       {}},
      {{"RecordsBeyondPlainSize"},
       ChunkedEntryBuilder().Stored(words).Zlib(noise).PlainSize(1299).Build(),
       S::kLengthMismatch,
       {}},
      {{"ChunkLengthPastTheEnd"},
       ChunkedEntryBuilder().Zlib(words).Raw(100, twenty).PlainSize(400).Build(false),
       S::kBadRecord,
       {}},
      {{"ChunkLengthOfFFFFFFFF"},
       ChunkedEntryBuilder().Raw(0xFFFFFFFF, twenty).PlainSize(20).Build(false),
       S::kBadRecord,
       {}},
      // Records are taken in file order: the first failure decides.
      {{"BadRecordBeforeAnOverflow"},
       ChunkedEntryBuilder().Raw(damagedLength, damaged).Stored(twenty).PlainSize(10).Build(),
       S::kBadRecord,
       {}},
      {{"OverflowBeforeABadRecord"},
       ChunkedEntryBuilder().Stored(twenty).Raw(damagedLength, damaged).PlainSize(10).Build(),
       S::kLengthMismatch,
       {}},
      {{"OverflowBeforeARecordPastTheEnd"},
       ChunkedEntryBuilder().Stored(twenty).Raw(1000, Bytes{1, 2, 3}).PlainSize(10).Build(false),
       S::kLengthMismatch,
       {}},
      // A PlainSize beyond what the records can give (65536 per zlib record, the length of
      // a stored one) cannot be met; the status is still that of the first failure.
      {{"HugePlainSizeOverTinyRecords"},
       ChunkedEntryBuilder().Stored(twenty).Zlib(words).PlainSize(0xFFFFFFFF).Build(),
       S::kLengthMismatch,
       {}},
      {{"HugePlainSizeAndABadRecord"},
       ChunkedEntryBuilder().Stored(twenty).Raw(damagedLength, damaged).PlainSize(0xFFFFFFFF).Build(),
       S::kBadRecord,
       {}},
      {{"HugePlainSizeAndARecordPastTheEnd"},
       ChunkedEntryBuilder().Stored(twenty).Raw(1000, Bytes{1, 2, 3}).PlainSize(0xFFFFFFFF).Build(false),
       S::kBadRecord,
       {}},
      {{"PlainSizeOneOverWhatTheRecordsCanGive"},
       ChunkedEntryBuilder().Zlib(words).Stored(twenty).PlainSize(65536 + 20 + 1).Build(),
       S::kLengthMismatch,
       {}},
      {{"PlainSizeExactlyWhatTheRecordsCanGive"},
       ChunkedEntryBuilder().Zlib(big).Stored(twenty).Build(),
       S::kOk,
       Concat({big, twenty})},
  };
}
INSTANTIATE_TEST_SUITE_P(Entries, DecodeEntryTest, ::testing::ValuesIn(DecodeCases()), testing::CaseName());

// ---- Failures among many records --------------------------------------------------
// Many more records than any thread count takes at once, so that the record that decides
// lies at the start, inside or at the end of a batch, with other failures behind it.

constexpr std::size_t kManyRecords = 1000;

// Record i of the entry below: zlib records and stored ones, of lengths that differ.
// Stored records are text, which never begins with 0x78.
Bytes ManyRecordsContent(std::size_t i) {
  return i % 4 == 2 ? Noise(200 + i % 64, static_cast<std::uint32_t>(i)) : Text(900 + 37 * (i % 50));
}

struct ManyRecordsCase : testing::NamedCase<ManyRecordsCase> {
  std::vector<std::size_t> DamagedAt;     // zlib records that do not inflate
  std::optional<std::size_t> OverflowAt;  // PlainSize makes this record the one that overflows
  bool RunsPastEnd = false;               // a last record longer than what is left
  DecodeStatus Status;
};

class DecodeManyRecordsTest : public ::testing::TestWithParam<ManyRecordsCase> {};

TEST_P(DecodeManyRecordsTest, TheFirstFailureInFileOrderDecides) {
  const ManyRecordsCase& c = GetParam();
  ChunkedEntryBuilder builder;
  Bytes plain;
  std::uint64_t lengthBeforeOverflow = 0;
  for (std::size_t i = 0; i < kManyRecords; ++i) {
    const Bytes content = ManyRecordsContent(i);
    if (c.OverflowAt == i) lengthBeforeOverflow = plain.size();
    if (std::ranges::find(c.DamagedAt, i) != c.DamagedAt.end()) {
      const Bytes damaged = DamagedZlib(content);
      builder.Raw(static_cast<std::uint32_t>(damaged.size()), damaged);
    } else if (i % 2 == 0) {
      builder.Zlib(content);
    } else {
      builder.Stored(content);
    }
    plain.insert(plain.end(), content.begin(), content.end());
  }
  if (c.RunsPastEnd) builder.Raw(1000, Bytes{1, 2, 3});
  // One byte short of what the records up to the overflowing one give.
  const auto plainSize =
      c.OverflowAt ? lengthBeforeOverflow + ManyRecordsContent(*c.OverflowAt).size() - 1 : plain.size();
  const Bytes stored = builder.PlainSize(static_cast<std::uint32_t>(plainSize)).Build(!c.RunsPastEnd);

  AtEveryThreadCount([&](ThreadPool& pool) {
    const DecodedEntry decoded = DecodeEntry(stored, pool);
    EXPECT_EQ(decoded.Status, c.Status);
    EXPECT_EQ(PlainBytes(decoded), c.Status == DecodeStatus::kOk ? plain : Bytes{});
  });
}

// One thread takes 64 records at a time, two 128, seven 448.
const ManyRecordsCase kManyRecordsCases[] = {
    {{"AllGood"}, {}, std::nullopt, false, DecodeStatus::kOk},
    {{"FirstRecordDamaged"}, {0}, std::nullopt, false, DecodeStatus::kBadRecord},
    {{"LastRecordDamaged"}, {999}, std::nullopt, false, DecodeStatus::kBadRecord},
    {{"DamagedBeforeAnOverflowInTheSameBatch"}, {130}, 131, false, DecodeStatus::kBadRecord},
    {{"OverflowBeforeADamagedRecordInTheSameBatch"}, {132}, 131, false, DecodeStatus::kLengthMismatch},
    {{"OverflowAtTheEndOfABatchBeforeTheNextOneIsDamaged"}, {64, 128}, 63, false, DecodeStatus::kLengthMismatch},
    {{"OverflowBeforeDamagedRecordsFarBehind"}, {500, 702, 950}, 3, false, DecodeStatus::kLengthMismatch},
    {{"DamagedFarBeforeAnOverflow"}, {447}, 900, false, DecodeStatus::kBadRecord},
    {{"OverflowAtTheLastRecord"}, {}, 999, false, DecodeStatus::kLengthMismatch},
    {{"OverflowBeforeARecordPastTheEnd"}, {}, 640, true, DecodeStatus::kLengthMismatch},
    {{"DamagedBeforeARecordPastTheEnd"}, {896}, std::nullopt, true, DecodeStatus::kBadRecord},
    {{"GoodRecordsThenOnePastTheEnd"}, {}, std::nullopt, true, DecodeStatus::kBadRecord},
};
INSTANTIATE_TEST_SUITE_P(Entries, DecodeManyRecordsTest, ::testing::ValuesIn(kManyRecordsCases), testing::CaseName());

TEST(DecodeEntryMemoryTest, HugePlainSizeIsNotAllocated) {
  const Bytes stored = ChunkedEntryBuilder().Stored(Text(20)).Zlib(Text(300)).PlainSize(0xFFFFFFFF).Build();
  AtEveryThreadCount([&](ThreadPool& pool) {
    const testing::AllocationProbe probe;
    EXPECT_EQ(DecodeEntry(stored, pool).Status, DecodeStatus::kLengthMismatch);
    EXPECT_LE(probe.LargestRequest(), 65536u);
  });
}

// Short zlib records cannot inflate far: thousands of one-byte ones under a PlainSize of
// 4 GiB are not worth 64 KiB each, so the output is not allocated either.
TEST(DecodeEntryMemoryTest, ManyShortZlibRecordsDoNotJustifyAHugePlainSize) {
  ChunkedEntryBuilder builder;
  const Bytes oneByte = {0x78};
  for (int record = 0; record < 66000; ++record) builder.Raw(1, oneByte);
  const Bytes stored = builder.PlainSize(0xFFFFFFFF).Build();
  AtEveryThreadCount([&](ThreadPool& pool) {
    const testing::AllocationProbe probe;
    EXPECT_EQ(DecodeEntry(stored, pool).Status, DecodeStatus::kBadRecord);
    EXPECT_LE(probe.LargestRequest(), stored.size());
  });
}

// The probe sees the output of an entry that does decode, so the tests above mean something.
TEST(DecodeEntryMemoryTest, ProbeSeesTheOutputOfAnEntryThatDecodes) {
  const Bytes plain = Text(200000);
  const Bytes stored = testing::ChunkLikeTheArchives(plain);
  AtEveryThreadCount([&](ThreadPool& pool) {
    const testing::AllocationProbe probe;
    EXPECT_EQ(PlainBytes(DecodeEntry(stored, pool)), plain);
    EXPECT_EQ(probe.LargestRequest(), plain.size());
  });
}

// An entry as the archives hold it, cut at every length: each prefix is decoded from its
// own buffer, so a read past the cut would leave the allocation.
TEST(DecodeEntryDamageTest, EntryCutAtEveryLength) {
  const Bytes plain = Concat({Text(40000), Noise(500), Text(29500)});
  ThreadPool sequential(1);
  const EncodedEntry entry = EncodeEntry(plain, sequential);
  ASSERT_EQ(entry.Status, EncodeStatus::kOk);
  const ByteBuffer& whole = entry.Bytes;

  // Where each record's length field begins and where its data ends.
  struct Span {
    std::size_t Begin, End;
  };
  std::vector<Span> records;
  for (std::size_t at = 4; at + 4 < entry.EncodedLength;) {
    const std::size_t end = at + 4 + LoadLe32(&whole[at]);
    records.push_back({at, end});
    at = end;
  }
  ASSERT_EQ(records.size(), 3u);

  AtEveryThreadCount([&](ThreadPool& pool) {
    for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
      const Bytes prefix(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
      const DecodedEntry decoded = DecodeEntry(prefix, pool);
      DecodeStatus expected = DecodeStatus::kOk;
      if (cut < 4) {
        expected = DecodeStatus::kBadRecord;
      } else {
        const auto cutRecord = std::find_if(records.begin(), records.end(), [&](const Span& r) { return r.End > cut; });
        if (cutRecord != records.end()) {
          // A length field cut short is a tail and ignored; a record cut short is bad.
          expected = cut - cutRecord->Begin < 4 ? DecodeStatus::kLengthMismatch : DecodeStatus::kBadRecord;
        }
      }
      ASSERT_EQ(decoded.Status, expected) << "cut at " << cut;
      ASSERT_EQ(decoded.Bytes.size(), expected == DecodeStatus::kOk ? plain.size() : 0) << "cut at " << cut;
    }
  });
}

}  // namespace
}  // namespace ldporter

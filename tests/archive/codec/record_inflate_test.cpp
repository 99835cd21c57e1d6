// InflateRecord against zlib's uncompress, its reference: the same result, the same length
// and, when the record inflates, the same bytes, on the records inside the fuzz targets'
// seeds and on records damaged in every way: cut, bits flipped, every zlib header, bytes
// behind the stream, in rooms too small, exact and large.
#include "archive/codec/record_inflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/little_endian.h"
#include "support/bytes.h"
#include "support/chunked_entry_builder.h"
#include "support/fuzz_seeds.h"
#include "support/inflate_differential.h"
#include "support/sample_content.h"

namespace ldporter {
namespace {

using testing::Bytes;
using testing::ZlibCompress;

constexpr std::size_t kLargestRoom = 65536;  // every record inflates into this much, or fails

using Record = std::span<const std::uint8_t>;

// What uncompress makes of the record in the largest room: the result and the length.
std::pair<int, std::size_t> Reference(Record record) {
  std::vector<std::uint8_t> into(kLargestRoom);
  uLongf length = kLargestRoom;
  const int result = uncompress(into.data(), &length, record.data(), static_cast<uLong>(record.size()));
  return {result, length};
}

// Counts what the records compared came to, so that a test that compared nothing of a
// kind fails.
struct Tally {
  std::size_t Inflated = 0;
  std::size_t Failed = 0;
};

// The record compared in no room, one byte, one byte short of its length, its length,
// the guess of 32 KiB and the largest room.
void ExpectSameAsZlib(Record record, const std::string& what, Tally& tally) {
  const auto [result, length] = Reference(record);
  (result == Z_OK ? tally.Inflated : tally.Failed) += 1;
  std::vector<std::size_t> rooms = {0, 1, length, 32768, kLargestRoom};
  if (length > 0) rooms.push_back(length - 1);
  for (const std::size_t room : rooms) {
    const std::string difference = testing::InflateDifference(record, room);
    EXPECT_EQ(difference, "") << what << ", " << record.size() << " bytes, room " << room;
  }
}

TEST(RecordInflateTest, SameAsZlibOnTheRecordsInTheFuzzSeeds) {
  Tally tally;
  for (const auto& [target, seeds] : testing::FuzzSeedsByTarget()) {
    for (const auto& [name, input] : seeds) {
      const Record bytes(input);
      // A zlib record may begin wherever 0x78 stands: to the end of the input, and to the
      // end of the record that a length in front of it would make.
      for (std::size_t at = 0; at < bytes.size(); ++at) {
        if (bytes[at] != 0x78) continue;
        std::string where = target;
        where.append("/").append(name).append(" at ").append(std::to_string(at));
        ExpectSameAsZlib(bytes.subspan(at, std::min<std::size_t>(bytes.size() - at, 2 * kLargestRoom)), where, tally);
        if (at >= 4) {
          const std::uint32_t chunkLength = LoadLe32(bytes.data() + at - 4);
          if (chunkLength > 0 && chunkLength <= bytes.size() - at) {
            ExpectSameAsZlib(bytes.subspan(at, chunkLength), where + " as a record", tally);
          }
        }
      }
    }
  }
  EXPECT_GT(tally.Inflated, 20u);
  EXPECT_GT(tally.Failed, 20u);
}

// Records as the archives hold them and as other encoders and levels write them: one and
// several dynamic blocks, stored blocks, a fixed block, an empty stream, a full record.
std::vector<std::pair<std::string, Bytes>> GoodRecords() {
  return {{"text", ZlibCompress(testing::TextContent(32768, 1))},
          {"noise", ZlibCompress(testing::NoiseContent(32768, 2))},
          {"mesh_level_1", ZlibCompress(testing::MeshContent(32768, 3), 1)},
          {"stored_blocks", ZlibCompress(testing::BlockContent(20000, 4), 0)},
          {"fixed_block", ZlibCompress(testing::TextContent(60, 5))},
          {"empty", ZlibCompress({})},
          {"full_record", ZlibCompress(Bytes(kLargestRoom, 'a'))}};
}

// Every length of a short record, and lengths a prime apart of the others.
TEST(RecordInflateTest, SameAsZlibOnRecordsCutShort) {
  Tally tally;
  for (const auto& [name, record] : GoodRecords()) {
    const std::size_t step = record.size() < 400 ? 1 : 97;
    for (std::size_t length = 0; length < record.size(); length += step) {
      ExpectSameAsZlib(Record(record).first(length), name + " cut to " + std::to_string(length), tally);
    }
  }
  EXPECT_GT(tally.Failed, 100u);
}

// Each bit of the first and last bytes (the headers, the end of the last block and the
// checksum) and of bytes a prime apart between them.
TEST(RecordInflateTest, SameAsZlibOnRecordsWithABitFlipped) {
  Tally tally;
  for (const auto& [name, record] : GoodRecords()) {
    for (std::size_t at = 0; at < record.size(); at += (at < 32 || at + 32 >= record.size()) ? 1u : 251u) {
      for (int bit = 0; bit < 8; ++bit) {
        Bytes damaged = record;
        damaged[at] = static_cast<std::uint8_t>(damaged[at] ^ (1u << bit));
        ExpectSameAsZlib(
            damaged, name + " with bit " + std::to_string(bit) + " of byte " + std::to_string(at) + " flipped", tally);
      }
    }
  }
  EXPECT_GT(tally.Inflated, 0u);  // bits that the stream does not use: padding, say
  EXPECT_GT(tally.Failed, 1000u);
}

// Every two-byte zlib header before the same deflate stream: other windows (smaller ones
// among them), other methods, a preset dictionary, a wrong check.
TEST(RecordInflateTest, SameAsZlibUnderEveryZlibHeader) {
  Tally tally;
  for (const auto& [name, record] : GoodRecords()) {
    if (record.size() > 1000) continue;
    Bytes headed = record;
    for (unsigned header = 0; header < 0x10000; ++header) {
      headed[0] = static_cast<std::uint8_t>(header >> 8);
      headed[1] = static_cast<std::uint8_t>(header);
      const auto [result, length] = Reference(headed);
      (result == Z_OK ? tally.Inflated : tally.Failed) += 1;
      EXPECT_EQ(testing::InflateDifference(headed, kLargestRoom), "") << name << " under header " << header;
      EXPECT_EQ(testing::InflateDifference(headed, length), "") << name << " under header " << header;
    }
  }
  // Each of the three short records under every window and level that zlib takes.
  EXPECT_GE(tally.Inflated, 3u * 8 * 4);
}

// Bytes after the checksum, which uncompress leaves unread, and a checksum cut or wrong.
TEST(RecordInflateTest, SameAsZlibWithBytesBehindOrAWrongChecksum) {
  Tally tally;
  for (const auto& [name, record] : GoodRecords()) {
    ExpectSameAsZlib(testing::Concat({record, Bytes{0}}), name + " and a zero byte", tally);
    ExpectSameAsZlib(testing::Concat({record, record}), name + " twice", tally);
    Bytes wrongSum = record;
    wrongSum.back() ^= 0x01;
    ExpectSameAsZlib(wrongSum, name + " with a wrong checksum", tally);
    ExpectSameAsZlib(Record(record).first(record.size() - 1), name + " with its checksum cut", tally);
  }
  EXPECT_EQ(tally.Inflated, 2 * GoodRecords().size());
}

}  // namespace
}  // namespace ldporter

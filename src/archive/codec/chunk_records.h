// The records of a compressed entry's stored bytes as the decoder walks them: after the
// entry's PlainSize, each record is a length field and that many bytes, one zlib stream or
// bytes stored as they are; empty ones are passed over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace ldporter {

inline constexpr std::size_t kLengthFieldSize = 4;  // PlainSize and every record's length
inline constexpr std::size_t kMaxInflatedRecord = 65536;
// Deflate cannot expand its input more than this: a zlib record of c bytes inflates to
// at most this many times c bytes.
inline constexpr std::uint64_t kMaxDeflateRatio = 1032;

// A record whose data begins with 0x78 is taken for a zlib stream.
bool IsZlibRecord(std::span<const std::uint8_t> data);

// Walks the records in file order, passing over empty ones. Fewer than 4 bytes left end
// the walk; a record's length longer than what is left ends it as a failure, and the walk is
// not to be taken further after that.
class RecordWalker {
 public:
  enum class Step { kRecord, kEnd, kRunsPastEnd };

  explicit RecordWalker(std::span<const std::uint8_t> records) : rest_(records) {}

  Step Next();

  // The data of the record that Next() has just stepped onto.
  std::span<const std::uint8_t> Data() const { return data_; }

 private:
  std::span<const std::uint8_t> rest_;
  std::span<const std::uint8_t> data_;
};

// What the record lengths alone tell, up to the first record that runs past the end.
struct RecordCensus {
  std::uint64_t Capacity = 0;  // the most the records can decode to, from their lengths
  std::size_t Records = 0;
};

RecordCensus TakeRecordCensus(std::span<const std::uint8_t> records);

}  // namespace ldporter

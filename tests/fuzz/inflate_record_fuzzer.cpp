// InflateRecord against zlib's uncompress on arbitrary records and rooms: the same result,
// the same length and, when the record inflates, the same bytes. The first two bytes name
// the room (little-endian, plus one), the rest is the record.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "fuzz/fuzz_check.h"
#include "support/inflate_differential.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t room = (data[0] | std::size_t{data[1]} << 8) + 1;
  const std::string difference = ldporter::testing::InflateDifference(std::span(data + 2, size - 2), room);
  ldporter::fuzz::Check(difference.empty(), difference.c_str());
  return 0;
}

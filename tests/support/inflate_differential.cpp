/*
 * Decodes a record with uncompress and with InflateRecord, into separate buffers of the same size,
 * and describes the first difference in result, length or bytes.
 */
#include "support/inflate_differential.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

#include "archive/codec/record_inflate.h"

namespace ldporter::testing {

std::string InflateDifference(std::span<const std::uint8_t> record, std::size_t room) {
  std::vector<std::uint8_t> reference(room);
  // Goes in as the room available and comes back as the number of bytes written.
  uLongf referenceLength = static_cast<uLongf>(room);
  const int referenceResult =
      uncompress(reference.data(), &referenceLength, record.data(), static_cast<uLong>(record.size()));

  std::vector<std::uint8_t> inflated(room);
  std::size_t length = 0;
  const int result = InflateRecord(record, inflated, length);
  if (result != referenceResult) {
    return "result " + std::to_string(result) + ", uncompress " + std::to_string(referenceResult);
  }
  // Compared after failures as well, so both have to stop at the same length.
  if (length != referenceLength) {
    return "length " + std::to_string(length) + ", uncompress " + std::to_string(referenceLength);
  }
  // Bytes past length are no output, and after a failure the contents are not compared.
  if (result == Z_OK &&
      !std::equal(inflated.begin(), inflated.begin() + static_cast<std::ptrdiff_t>(length), reference.begin())) {
    return "other bytes than uncompress's";
  }
  return {};
}

}  // namespace ldporter::testing

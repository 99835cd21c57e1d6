/*
 * Joins a DDS header and a payload in memory without comparing the payload's length with the
 * shape, so a test can pair them as it likes.
 */
#include "support/dds_file_builder.h"

#include <algorithm>
#include <stdexcept>

#include "common/little_endian.h"
#include "texture/dds_header.h"

namespace ldporter::testing {

Bytes DdsFileBytes(const DdsShape& shape, std::span<const std::uint8_t> payload) {
  Bytes file(kDdsHeaderSize + payload.size());
  const std::array<std::uint8_t, kDdsHeaderSize> header = DdsHeader(shape);
  std::copy(header.begin(), header.end(), file.begin());
  std::copy(payload.begin(), payload.end(), file.begin() + kDdsHeaderSize);
  return file;
}

Bytes PatternPayload(const DdsShape& shape, std::uint8_t seed) {
  Bytes payload(static_cast<std::size_t>(PayloadSize(shape)));
  // i * 7 alone would repeat every 256 bytes; i / 251 shifts later stretches. With seed 0, byte 0
  // is 0 and byte 256 is 1.
  for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<std::uint8_t>(i * 7 + i / 251 + seed);
  return payload;
}

void SetField(Bytes& file, std::size_t offset, std::uint32_t value) {
  // Subtracting after the first test keeps a huge offset from wrapping round, as offset + 4 could.
  if (offset > file.size() || file.size() - offset < 4) throw std::out_of_range("a field past the end of the file");
  StoreLe32(file.data() + offset, value);
}

}  // namespace ldporter::testing

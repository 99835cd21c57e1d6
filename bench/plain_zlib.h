// What the program is measured against: zlib on the same pieces and records, one after
// another on one thread, with nothing checked that zlib does not check itself.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace ldporter::bench {

// compress2 at level 9 of each 32768-byte piece in turn, into one reused buffer. False
// when zlib fails.
bool PlainZlibEncode(std::span<const std::uint8_t> plain);

// Each record of a ChunkedEntry inflated (zlib) or copied (stored) straight into its
// place in a fresh output of PlainSize bytes. Empty when a record does not decode.
std::vector<std::uint8_t> PlainZlibDecode(std::span<const std::uint8_t> stored);

}  // namespace ldporter::bench

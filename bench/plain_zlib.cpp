/*
 * Cuts plain bytes into fixed pieces and compresses each alone, and walks length-prefixed records
 * to rebuild an entry. The two directions share no state, and the encoder keeps no output: only
 * its success is reported.
 */
#include "bench/plain_zlib.h"

#include <zlib.h>

#include <algorithm>

#include "archive/codec/entry_codec.h"
#include "common/little_endian.h"

namespace ldporter::bench {

bool PlainZlibEncode(std::span<const std::uint8_t> plain) {
  std::vector<std::uint8_t> out(compressBound(kEncodePieceSize));
  for (std::size_t at = 0; at < plain.size(); at += kEncodePieceSize) {
    // compress2 overwrites length with the compressed size, so the full capacity is set again for
    // each piece.
    uLongf length = static_cast<uLongf>(out.size());
    const auto piece = static_cast<uLong>(std::min(kEncodePieceSize, plain.size() - at));
    if (compress2(out.data(), &length, plain.data() + at, piece, 9) != Z_OK) return false;
  }
  return true;
}

std::vector<std::uint8_t> PlainZlibDecode(std::span<const std::uint8_t> stored) {
  if (stored.size() < 4) return {};
  std::vector<std::uint8_t> out(LoadLe32(stored.data()));
  std::size_t produced = 0;
  for (std::size_t at = 4; at + 4 <= stored.size();) {
    const std::uint32_t length = LoadLe32(stored.data() + at);
    at += 4;
    // A zero length has no payload, and skipping it keeps stored[at] below from reading past the
    // record.
    if (length == 0) continue;
    if (length > stored.size() - at) return {};
    const std::size_t room = out.size() - produced;
    if (stored[at] == 0x78) {
      // The value is capacity going in and the byte count coming out, capped by the room left in
      // the output.
      uLongf inflated = static_cast<uLongf>(std::min<std::size_t>(65536, room));
      if (uncompress(out.data() + produced, &inflated, stored.data() + at, length) != Z_OK) return {};
      produced += inflated;
    } else {
      if (length > room) return {};
      std::copy_n(stored.data() + at, length, out.data() + produced);
      produced += length;
    }
    at += length;
  }
  return out;
}

}  // namespace ldporter::bench

// EncodeEntry then DecodeEntry: any non-empty content comes back byte for byte, from the
// encoded length and from the whole padded buffer alike, and the layout is the archives'.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "archive/codec/entry_codec.h"
#include "common/little_endian.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_pool.h"

namespace {

constexpr std::size_t kBlock = 2048;

void CheckDecodesTo(std::span<const std::uint8_t> stored, std::span<const std::uint8_t> plain) {
  using ldporter::fuzz::Check;
  // The stored bytes may run past the terminator into padding; the decoded length must still equal
  // the content's, as ranges::equal also compares sizes.
  const ldporter::DecodedEntry decoded = ldporter::DecodeEntry(stored, ldporter::fuzz::FuzzPool());
  Check(decoded.Status == ldporter::DecodeStatus::kOk, "an encoded entry decodes");
  Check(std::ranges::equal(decoded.Bytes, plain), "an encoded entry decodes to what was encoded");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using ldporter::fuzz::Check;
  const std::span<const std::uint8_t> plain(data, size);
  const ldporter::EncodedEntry encoded = ldporter::EncodeEntry(plain, ldporter::fuzz::FuzzPool());
  // Empty content ends here, because the checks below read a size field at the start and a
  // terminator at length - 4, which would wrap for a length of 0.
  if (size == 0) {
    Check(encoded.Status == ldporter::EncodeStatus::kRefused, "empty content is refused");
    return 0;
  }
  Check(encoded.Status == ldporter::EncodeStatus::kOk, "non-empty content encodes");
  const std::span<const std::uint8_t> padded = encoded.Bytes;
  const std::size_t length = encoded.EncodedLength;
  // A length of 2049 needs 4096 bytes, 2047 of them padding, while 2048 needs no padding. Testing
  // length <= size before the subtraction keeps the unsigned difference from wrapping.
  Check(padded.size() % kBlock == 0 && length <= padded.size() && padded.size() - length < kBlock,
        "the buffer is the encoded length rounded up to 2048");
  Check(std::all_of(padded.begin() + static_cast<std::ptrdiff_t>(length), padded.end(),
                    [](std::uint8_t byte) { return byte == 0; }),
        "the padding is zeros");
  Check(ldporter::LoadLe32(padded.data()) == size, "PlainSize is the content's length");
  // These four bytes lie inside the encoded length, so zeros of the padding cannot stand in for
  // them.
  Check(ldporter::LoadLe32(padded.data() + length - 4) == 0, "the records end with the terminator");
  // The exact length shows that decoding does not depend on the padding, the whole buffer that it
  // tolerates it.
  CheckDecodesTo(padded.first(length), plain);
  CheckDecodesTo(padded, plain);
  return 0;
}

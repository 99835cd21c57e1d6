// DecodeEntry on arbitrary stored bytes: whatever they hold, it reads nothing outside
// them, and it gives either exactly PlainSize bytes or nothing.
#include <cstddef>
#include <cstdint>
#include <span>

#include "archive/codec/entry_codec.h"
#include "common/little_endian.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_pool.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using ldporter::fuzz::Check;
  const ldporter::DecodedEntry decoded = ldporter::DecodeEntry(std::span(data, size), ldporter::fuzz::FuzzPool());
  if (decoded.Status != ldporter::DecodeStatus::kOk) {
    Check(decoded.Bytes.empty(), "a failed decode gives no bytes");
    return 0;
  }
  Check(size >= 4 && decoded.Bytes.size() == ldporter::LoadLe32(data), "a decoded entry is PlainSize bytes long");
  return 0;
}

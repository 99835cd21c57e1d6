// Whole files read from start to end in pieces of a few MiB, hashed as they are read and
// copied when asked. Memory stays at two pieces whatever the file's size, and no single
// transfer is larger than Windows XP takes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "common/sha256.h"
#include "platform/platform.h"

namespace ldporter {

inline constexpr std::size_t kHashedCopyPieceSize = std::size_t{4} << 20;

// How far a pass has come in bytes: told 0 first, then after every piece, last `total`.
// Returning false stops the pass. May be empty.
using PassProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

enum class PassStatus : std::uint8_t { kDone, kReadFailed, kWriteFailed, kStopped };

struct PassResult {
  PassStatus Status = PassStatus::kDone;
  Sha256Digest Digest{};  // of the `size` bytes, when Status is kDone
};

// Hashes the first `size` bytes of `from`; a file that ends before them fails to read.
PassResult HashFile(const platform::File& from, std::uint64_t size, const PassProgress& progress);

// The same, writing each piece to `to` at the same place as it goes.
PassResult CopyHashing(const platform::File& from, std::uint64_t size, const platform::File& to,
                       const PassProgress& progress);

}  // namespace ldporter

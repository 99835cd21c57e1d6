// Copying between files by reading and writing, the same on every platform: where the
// system has no copy of its own, and where it cannot copy between the two files.
#include <algorithm>
#include <vector>

#include "platform/memory_settings.h"
#include "platform/platform.h"

namespace ldporter::platform {

File::CopyResult File::CopyByReading(const File& source, std::uint64_t sourceOffset, std::uint64_t length,
                                     std::uint64_t offset, std::uint64_t done) const {
  std::vector<std::uint8_t> piece(static_cast<std::size_t>(std::min<std::uint64_t>(length - done, kWritePieceSize)));
  CopyResult result{CopyOutcome::kCopied, done};
  while (result.Count < length) {
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(length - result.Count, piece.size()));
    const std::span<std::uint8_t> into(piece.data(), want);
    const ReadResult read = source.ReadAt(sourceOffset + result.Count, into);
    if (!read.Ok) return {CopyOutcome::kReadFailed, result.Count};
    if (read.Count == 0) break;  // the end of the source
    if (!WriteAt(offset + result.Count, into.first(read.Count))) return {CopyOutcome::kWriteFailed, result.Count};
    result.Count += read.Count;
  }
  return result;
}

}  // namespace ldporter::platform

#include "common/hashed_copy.h"

#include <algorithm>
#include <span>
#include <vector>

namespace ldporter {
namespace {

PassResult Pass(const platform::File& from, std::uint64_t size, const platform::File* to,
                const PassProgress& progress) {
  const auto report = [&progress, size](std::uint64_t done) { return !progress || progress(done, size); };
  if (!report(0)) return {PassStatus::kStopped, {}};
  std::vector<std::uint8_t> piece(static_cast<std::size_t>(std::min<std::uint64_t>(size, kHashedCopyPieceSize)));
  Sha256 hash;
  for (std::uint64_t done = 0; done < size;) {
    const std::span<std::uint8_t> want =
        std::span(piece).first(static_cast<std::size_t>(std::min<std::uint64_t>(size - done, piece.size())));
    const platform::File::ReadResult read = from.ReadAt(done, want);
    if (!read.Ok || read.Count != want.size()) return {PassStatus::kReadFailed, {}};
    if (to != nullptr && !to->WriteAt(done, want)) return {PassStatus::kWriteFailed, {}};
    hash.Update(want);
    done += want.size();
    if (!report(done)) return {PassStatus::kStopped, {}};
  }
  return {PassStatus::kDone, hash.Final()};
}

}  // namespace

PassResult HashFile(const platform::File& from, std::uint64_t size, const PassProgress& progress) {
  return Pass(from, size, nullptr, progress);
}

PassResult CopyHashing(const platform::File& from, std::uint64_t size, const platform::File& to,
                       const PassProgress& progress) {
  return Pass(from, size, &to, progress);
}

}  // namespace ldporter

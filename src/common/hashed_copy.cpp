#include "common/hashed_copy.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <vector>

#include "common/thread_pool.h"

namespace ldporter {
namespace {

// Hashing costs more than reading and writing the same bytes from the system's cache, so
// a worker hashes each piece while the caller reads and writes the next one.
class HashBehind {
 public:
  HashBehind() = default;
  HashBehind(const HashBehind&) = delete;
  HashBehind& operator=(const HashBehind&) = delete;
  ~HashBehind() {
    if (pending_) pending_->Abandon();
  }

  // Waits for the piece before, whose buffer the caller may then fill again, and starts on
  // this one, which stays untouched until the next call.
  void Add(std::span<const std::uint8_t> piece) {
    if (pending_) pending_->Wait();
    pending_ = pool_.Submit([this, piece] { hash_.Update(piece); });
  }

  Sha256Digest Final() {
    if (pending_) pending_->Wait();
    pending_.reset();
    return hash_.Final();
  }

 private:
  Sha256 hash_;
  ThreadPool pool_{2};
  std::optional<ThreadPool::Ticket> pending_;
};

PassResult Pass(const platform::File& from, std::uint64_t size, const platform::File* to,
                const PassProgress& progress) {
  const auto report = [&progress, size](std::uint64_t done) { return !progress || progress(done, size); };
  if (!report(0)) return {PassStatus::kStopped, {}};
  // Two pieces: the one being hashed, and the one being read and written.
  const auto pieceSize = static_cast<std::size_t>(std::min<std::uint64_t>(size, kHashedCopyPieceSize));
  std::array<std::vector<std::uint8_t>, 2> pieces = {std::vector<std::uint8_t>(pieceSize),
                                                     std::vector<std::uint8_t>(pieceSize)};
  HashBehind hash;
  std::size_t index = 0;
  for (std::uint64_t done = 0; done < size; ++index) {
    const std::span<std::uint8_t> want =
        std::span(pieces[index % 2]).first(static_cast<std::size_t>(std::min<std::uint64_t>(size - done, pieceSize)));
    const platform::File::ReadResult read = from.ReadAt(done, want);
    if (!read.Ok || read.Count != want.size()) return {PassStatus::kReadFailed, {}};
    if (to != nullptr && !to->WriteAt(done, want)) return {PassStatus::kWriteFailed, {}};
    hash.Add(want);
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

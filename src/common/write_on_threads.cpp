#include "common/write_on_threads.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>

#include "common/byte_buffer.h"
#include "common/thread_pool.h"

namespace ldporter {
namespace {

// Large enough that a piece costs far more than handing it out.
constexpr std::size_t kPieceSize = 2 * kMiB;

}  // namespace

bool WriteOnThreads(const platform::File& file, std::span<const std::uint8_t> content, ThreadPool& pool) {
  // One piece is written by one thread either way, and a write costs less than a mapping.
  if (content.size() <= kPieceSize) return file.WriteAt(0, content);
  const std::optional<platform::FileMapping> mapping = file.MapForWriting(content.size());
  if (!mapping) return file.WriteAt(0, content);
  const std::span<std::uint8_t> into = mapping->Bytes();
  pool.ForEach((content.size() + kPieceSize - 1) / kPieceSize, [&](std::size_t piece) {
    const std::size_t begin = piece * kPieceSize;
    std::memcpy(into.data() + begin, content.data() + begin, std::min(kPieceSize, content.size() - begin));
  });
  return true;
}

}  // namespace ldporter

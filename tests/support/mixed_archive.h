// A large LINKDATA archive for the benchmarks: texture blocks, mesh floats, text and noise,
// about one in ten entries plain. Written entry by entry, so that its size is not bounded
// by memory.
#pragma once

#include <cstdint>
#include <filesystem>

namespace ldporter::testing {

enum class ArchiveMix {
  kGameLike,   // the mix of a game's: entries from 4 KiB to 64 MiB, a few large ones most of the bytes
  kManySmall,  // many entries of 16 KiB to 1 MiB among large ones up to 64 MiB, and empty ones
};

// Writes entries until the archive holds at least `approximateSize` bytes; the same
// archive for the same size and mix on every run.
void WriteMixedArchive(const std::filesystem::path& path, std::uint64_t approximateSize,
                       ArchiveMix mix = ArchiveMix::kGameLike);

}  // namespace ldporter::testing

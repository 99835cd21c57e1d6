// A large LINKDATA archive with the mix of a game's, for the benchmarks: texture blocks,
// mesh floats, text and noise, entries from 4 KiB to 64 MiB, about one in ten plain.
// Written entry by entry, so that its size is not bounded by memory.
#pragma once

#include <cstdint>
#include <filesystem>

namespace ldporter::testing {

// Writes entries until the archive holds at least `approximateSize` bytes; the same
// archive for the same size on every run.
void WriteMixedArchive(const std::filesystem::path& path, std::uint64_t approximateSize);

}  // namespace ldporter::testing

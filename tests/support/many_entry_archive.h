// A LINKDATA archive of very many small entries, for the benchmarks of ldkit's reports: a
// large table over little data. Every hundredth entry is a small compressed one in a slot
// of its own, the others are empty.
#pragma once

#include <cstdint>
#include <filesystem>

namespace ldporter::testing {

void WriteManyEntryArchive(const std::filesystem::path& path, std::uint32_t entries);

}  // namespace ldporter::testing

// Export: copies a range of an archive's entries, decoded, into the workspace.
#pragma once

#include <cstdint>
#include <string>

namespace ldporter {

// Exports entries first to last (inclusive, clamped to the archive) of the archive at
// `archiveIndex`, reporting every file and failure on the console.
void RunExport(std::uint32_t archiveIndex, std::int32_t first, std::int32_t last, bool withTextures,
               const std::wstring& archiveFileName);

}  // namespace ldporter

// What the filter box above the list keeps: entry numbers and ranges ("7", "10-20"), apart
// by commas or spaces, and the words "with textures" (entries the census or a verify found
// textures in) and "edited" (entries a file waits for in Import/<name>/), in either
// language; all of them together narrow the list. An empty box keeps every entry.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "gui/archive_rows.h"

namespace ldporter::gui {

struct RowFilter {
  std::vector<EntryRange> Ranges;  // none: any entry number
  bool WithTextures = false;
  bool Edited = false;

  bool Keeps(const ArchiveRows& rows, std::uint32_t entry) const;
};

// Nothing when the text is not such a filter.
std::optional<RowFilter> ParseRowFilter(std::wstring_view text);

}  // namespace ldporter::gui

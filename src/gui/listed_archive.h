// The archive as the window shows it: the listing's summary and every entry the file
// holds, read once when it opens, since the window closes the archive while it shows.
#pragma once

#include <optional>
#include <vector>

#include "archive/archive_listing.h"

namespace ldporter::gui {

struct ListedArchive : ArchiveListing {
  std::vector<ListedEntry> Entries;  // in table order
};

// Nothing when the archive cannot be read where a compressed entry's length lies.
std::optional<ListedArchive> ListWholeArchive(const OpenedArchive& archive);

}  // namespace ldporter::gui

/*
 * Reads the whole table into memory by collecting the entries that the core's listing hands to a
 * callback.
 */
#include "gui/listed_archive.h"

#include <utility>

namespace ldporter::gui {

std::optional<ListedArchive> ListWholeArchive(const OpenedArchive& archive) {
  ListedArchive listed;
  listed.Entries.reserve(archive.Table.EntriesInFile());
  std::optional<ArchiveListing> summary =
      ListArchive(archive, [&listed](const ListedEntry& entry) { listed.Entries.push_back(entry); });
  if (!summary) return std::nullopt;
  // Assigns only the base part, so the Entries already collected stay.
  static_cast<ArchiveListing&>(listed) = std::move(*summary);
  return listed;
}

}  // namespace ldporter::gui

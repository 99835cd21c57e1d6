/*
 * Reads the archive's index anew on each call, decodes the one entry asked for and lends it to the
 * callback. The span handed over points into content that the decode window prepared, so the
 * callback must copy whatever it wants to keep.
 */
#include "gui/archive_entry.h"

#include <variant>

#include "archive/archive_index.h"
#include "archive/decode_window.h"
#include "common/thread_pool.h"

namespace ldporter::gui {

bool WithArchiveEntry(const std::wstring& archivePath, std::uint32_t entry,
                      const std::function<void(const DecodedEntry&)>& use) {
  const ArchiveIndexRead read = ReadArchiveIndex(archivePath);
  if (!std::holds_alternative<OpenedArchive>(read)) return false;
  const OpenedArchive& archive = std::get<OpenedArchive>(read);
  if (entry >= archive.Table.EntryCount()) return false;
  ThreadPool pool(OperationThreadCount());
  // The range is half open: entry 7 gives the window 7 to 8, one entry.
  DecodeWindow window(archive, entry, entry + 1, pool);
  const PreparedEntry& prepared = *window.Next();  // never null while nothing is held
  if (!prepared.Ready()) return false;
  use({std::span<const std::uint8_t>(prepared.Content.data(), prepared.Content.size()), prepared.Length,
       prepared.Compressed});
  return true;
}

}  // namespace ldporter::gui

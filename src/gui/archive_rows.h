// What the list shows: one row per entry whose record the archive holds, the archive's
// listing with what the window has learned of each entry since (its textures, a file
// waiting to be imported, a failed verify). The list asks for rows; nothing is copied.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/listed_archive.h"
#include "archive/archive_verify.h"
#include "common/workspace.h"
#include "front/words.h"
#include "texture/texture_census.h"

namespace ldporter::gui {

enum class Column { kEntry, kOffset, kStoredSize, kCompressed, kPlainSize, kSlot, kTextures, kState, kCount };

std::wstring ColumnTitle(Column column, const Words& say);

struct EntryNotes {
  bool WaitsForImport = false;  // Import/<name>/ holds a file for it
  EntryFault LastVerify = EntryFault::kNone;
  std::optional<TextureCensus> Textures;  // once a verify has counted them
};

class ArchiveRows {
 public:
  ArchiveRows() = default;
  ArchiveRows(std::shared_ptr<const ListedArchive> listing, const std::optional<Workspace>& folders);

  std::size_t Count() const { return listing_ ? listing_->Entries.size() : 0; }
  // Shared with the workers, which weigh their batches by it.
  const std::shared_ptr<const ListedArchive>& Listing() const { return listing_; }
  EntryNotes& Notes(std::size_t row) { return notes_[row]; }

  // The row of an entry number, when the list shows that entry.
  std::optional<std::size_t> RowOf(std::uint32_t entry) const;

  std::wstring Cell(std::size_t row, Column column, const Words& say) const;

  // Forgets what the last verify found, before the next one reports.
  void ClearVerifyNotes();

 private:
  std::shared_ptr<const ListedArchive> listing_;
  std::vector<EntryNotes> notes_;
};

}  // namespace ldporter::gui

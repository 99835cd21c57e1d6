/*
 * Joins the archive's listing, which is shared and read only, with one note per row, and turns
 * both into the text of the list's cells. One index serves the row, the listed entry and its note,
 * so the notes keep the size they get at construction. Files waiting for import are looked up
 * once, by the constructor; verify results arrive later through the notes.
 */
#include "gui/archive_rows.h"

#include <utility>

#include "archive/import_file_name.h"
#include "platform/platform.h"

namespace ldporter::gui {
namespace {

// Kinds with a zero count are left out: 3 DXT1 and 1 DXT5 give "3 DXT1, 1 DXT5". When every count
// is zero the text is "0", which tells an entry counted and found without textures from one not
// counted yet, whose cell stays blank.
std::wstring CensusText(const TextureCensus& census) {
  std::wstring text;
  const auto add = [&text](std::uint64_t count, const wchar_t* kind) {
    if (count == 0) return;
    if (!text.empty()) text += L", ";
    text += Number(count) + L" " + kind;
  };
  add(census.Dxt1, L"DXT1");
  add(census.Dxt5, L"DXT5");
  add(census.Rgba32, L"RGBA32");
  add(census.PassedOver, L"?");
  return text.empty() ? L"0" : text;
}

}  // namespace

std::wstring ColumnTitle(Column column, const Words& say) {
  switch (column) {
    case Column::kEntry: return say(L"Entry", L"条目");
    case Column::kOffset: return say(L"Offset", L"偏移");
    case Column::kStoredSize: return say(L"Stored size", L"存储大小");
    case Column::kCompressed: return say(L"Compressed", L"压缩");
    case Column::kPlainSize: return say(L"Plain size", L"原始大小");
    case Column::kSlot: return say(L"Slot", L"槽大小");
    case Column::kTextures: return say(L"Textures", L"贴图");
    case Column::kState: return say(L"State", L"状态");
    case Column::kCount: break;
  }
  return {};
}

// The size comes from listing_, because the parameter is empty once moved from; listing_ must
// therefore stay declared before notes_. The listing must not be null here.
ArchiveRows::ArchiveRows(std::shared_ptr<const ListedArchive> listing, const std::optional<Workspace>& folders)
    : listing_(std::move(listing)), notes_(listing_->Entries.size()) {
  if (!folders) return;
  for (const platform::DirectoryEntry& file : platform::ListDirectory(folders->ImportDir, kEntryFileExtension)) {
    if (file.IsDirectory) continue;
    const std::optional<std::int64_t> entry = ImportEntryNumber(file.Name);
    // A file whose number lies outside the listing gets no note: with 10 rows, 10.data is passed
    // over. Negative numbers are ruled out before the cast to an unsigned index.
    if (!entry || *entry < 0 || *entry >= static_cast<std::int64_t>(notes_.size())) continue;
    notes_[static_cast<std::size_t>(*entry)].WaitsForImport = true;
  }
}

std::optional<std::size_t> ArchiveRows::RowOf(std::uint32_t entry) const {
  if (entry >= Count()) return std::nullopt;
  return entry;  // rows are entries in table order
}

// WaitsForImport stays, since it comes from the import folder and not from a verify.
void ArchiveRows::ClearVerifyNotes() {
  for (EntryNotes& notes : notes_) {
    notes.LastVerify = EntryFault::kNone;
    notes.Textures.reset();
  }
}

// The row is not checked against Count(), so the caller must pass one below it.
std::wstring ArchiveRows::Cell(std::size_t row, Column column, const Words& say) const {
  const ListedEntry& entry = listing_->Entries[row];
  const EntryNotes& notes = notes_[row];
  switch (column) {
    case Column::kEntry: return Number(entry.Entry);
    case Column::kOffset: return Number(entry.Position);
    case Column::kStoredSize: return Number(entry.StoredSize);
    case Column::kCompressed: return YesOrNo(say, entry.Compressed);
    case Column::kPlainSize: return entry.PlainSize ? Number(*entry.PlainSize) : std::wstring();
    case Column::kSlot: return Number(entry.SlotSize);
    case Column::kTextures: return notes.Textures ? CensusText(*notes.Textures) : std::wstring();
    // Both states can hold at once, and the cell then reads "damaged, to import".
    case Column::kState: {
      std::wstring state;
      if (notes.LastVerify != EntryFault::kNone) state = say(L"damaged", L"已损坏");
      if (notes.WaitsForImport) {
        if (!state.empty()) state += L", ";
        state += say(L"to import", L"待导入");
      }
      return state;
    }
    case Column::kCount: break;
  }
  return {};
}

}  // namespace ldporter::gui

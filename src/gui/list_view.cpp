/*
 * Wraps a report list that stores no rows: it knows only their number and asks the CellText
 * callback for each text it has to draw. The owner sets the callbacks and forwards the list's
 * WM_NOTIFY messages to OnNotify, which turns them into calls of those callbacks. After the model
 * changes, SetRowCount or Redraw makes the list ask again.
 */
#include "gui/list_view.h"

#include <commctrl.h>

namespace ldporter::gui {

void ListView::Create(const ListViewOptions& options) {
  const HWND hwnd = CreateWindowExW(
      WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
      WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS, 0, 0, 0, 0, options.Parent,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(options.Id)), GetModuleHandleW(nullptr), nullptr);
  window_ = WindowHandle(hwnd);
  ListView_SetExtendedListViewStyle(hwnd, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
}

// Deletes the old columns from the last to the first, so the remaining indexes stay valid, then
// inserts the new ones. `widths` needs at least one value for each title.
void ListView::SetColumns(const std::vector<std::wstring>& titles, const std::vector<int>& widths) {
  const HWND hwnd = Handle();
  while (columnCount_ > 0) ListView_DeleteColumn(hwnd, --columnCount_);
  for (std::size_t i = 0; i < titles.size(); ++i) {
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    // Windows keeps column 0 left aligned whatever is asked.
    column.fmt = i == 0 ? LVCFMT_LEFT : LVCFMT_RIGHT;
    column.cx = widths[i];
    column.pszText = const_cast<wchar_t*>(titles[i].c_str());
    ListView_InsertColumn(hwnd, static_cast<int>(i), &column);
    ++columnCount_;
  }
}

void ListView::SetRowCount(std::size_t rows) {
  // New rows: nothing of the old ones stays selected.
  ListView_SetItemState(Handle(), -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  ListView_SetItemCountEx(Handle(), static_cast<int>(rows), 0);
  Redraw();
}

void ListView::Redraw() { InvalidateRect(Handle(), nullptr, FALSE); }

void ListView::ShowSortArrow(int column, bool ascending) {
  const HWND header = ListView_GetHeader(Handle());
  for (int i = 0; i < columnCount_; ++i) {
    HDITEMW item{};
    item.mask = HDI_FORMAT;
    // The format is read first so that the column's alignment survives the write below.
    Header_GetItem(header, i, &item);
    // Both arrows are cleared on each column before one is set, so a column number outside the
    // range removes the arrow altogether.
    item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
    if (i == column) item.fmt |= ascending ? HDF_SORTUP : HDF_SORTDOWN;
    Header_SetItem(header, i, &item);
  }
}

std::optional<std::size_t> ListView::FocusedRow() const {
  // A row can have the focus without being selected, so both flags are asked for together.
  int row = ListView_GetNextItem(Handle(), -1, LVNI_FOCUSED | LVNI_SELECTED);
  if (row < 0) row = ListView_GetNextItem(Handle(), -1, LVNI_SELECTED);
  if (row < 0) return std::nullopt;
  return static_cast<std::size_t>(row);
}

std::vector<std::size_t> ListView::SelectedRows() const {
  std::vector<std::size_t> rows;
  int row = -1;
  // The search begins after the row given, so starting from -1 includes row 0.
  while ((row = ListView_GetNextItem(Handle(), row, LVNI_SELECTED)) != -1)
    rows.push_back(static_cast<std::size_t>(row));
  return rows;
}

LRESULT ListView::OnNotify(const NMHDR& header) {
  // A virtual list reports a range selected with Shift as LVN_ODSTATECHANGED. One click can send
  // several notifications, so the callback must bear repeated calls.
  if ((header.code == LVN_ITEMCHANGED || header.code == LVN_ODSTATECHANGED) && OnSelectionChanged) {
    OnSelectionChanged();
    return 0;
  }
  if (header.code == LVN_COLUMNCLICK && OnColumnClicked) {
    OnColumnClicked(reinterpret_cast<const NMLISTVIEW&>(header).iSubItem);
    return 0;
  }
  if (header.code != LVN_GETDISPINFOW || !CellText) return 0;
  // The list hands over its own item to fill: the cast is the notification's contract.
  NMLVDISPINFOW& info = *reinterpret_cast<NMLVDISPINFOW*>(const_cast<NMHDR*>(&header));
  if ((info.item.mask & LVIF_TEXT) == 0 || info.item.cchTextMax <= 0) return 0;
  const std::wstring text = CellText(static_cast<std::size_t>(info.item.iItem), info.item.iSubItem);
  // Copies at most cchTextMax - 1 characters and ends them with a null; longer text is cut.
  lstrcpynW(info.item.pszText, text.c_str(), info.item.cchTextMax);
  return 0;
}

}  // namespace ldporter::gui

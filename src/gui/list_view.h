// The virtual report list (LVS_OWNERDATA): it holds no rows, and asks its model for the
// text of each cell it draws.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gui/window_handle.h"

namespace ldporter::gui {

struct ListViewOptions {
  HWND Parent = nullptr;
  int Id = 0;
};

class ListView {
 public:
  // Text of a cell; called for the rows being drawn only.
  std::function<std::wstring(std::size_t row, int column)> CellText;
  // The selection changed.
  std::function<void()> OnSelectionChanged;
  // A column's title was clicked.
  std::function<void(int column)> OnColumnClicked;

  void Create(const ListViewOptions& options);
  HWND Handle() const { return window_.Get(); }

  void SetColumns(const std::vector<std::wstring>& titles, const std::vector<int>& widths);
  // Rows of another model: the selection is cleared.
  void SetRowCount(std::size_t rows);
  void Redraw();
  // The arrow in the title of the column sorted by; none in the others.
  void ShowSortArrow(int column, bool ascending);

  // The row that has the focus when it is selected, else the first selected one.
  std::optional<std::size_t> FocusedRow() const;
  // The selected rows, in order.
  std::vector<std::size_t> SelectedRows() const;

  // The parent hands on the WM_NOTIFY messages that the list sends.
  LRESULT OnNotify(const NMHDR& header);

 private:
  WindowHandle window_;
  int columnCount_ = 0;
};

}  // namespace ldporter::gui

// The virtual report list (LVS_OWNERDATA): it holds no rows, and asks its model for the
// text of each cell it draws.
#pragma once

#include <windows.h>

#include <functional>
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

  void Create(const ListViewOptions& options);
  HWND Handle() const { return window_.Get(); }

  void SetColumns(const std::vector<std::wstring>& titles, const std::vector<int>& widths);
  void SetRowCount(std::size_t rows);
  void Redraw();

  // The selected rows, in order.
  std::vector<std::size_t> SelectedRows() const;

  // The parent hands on the WM_NOTIFY messages that the list sends.
  LRESULT OnNotify(const NMHDR& header);

 private:
  WindowHandle window_;
  int columnCount_ = 0;
};

}  // namespace ldporter::gui

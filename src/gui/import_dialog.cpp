/*
 * Turns a finished import plan into a modal dialog and the user's answer. AskToImport gathers
 * rows, warnings and summary into a PlanView on its own stack and passes its address to the
 * dialog. PlanProcedure keeps that address in DWLP_USER, fills the controls from it and writes the
 * backup choice back through it when a button ends the dialog. The view outlives the dialog
 * because DialogBoxParamW returns only once the dialog has ended.
 */
#include "gui/import_dialog.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "archive/archive_backup.h"
#include "front/backup_words.h"
#include "front/import_rows.h"
#include "gui/resource_ids.h"
#include "gui/win32_helpers.h"
#include "platform/platform.h"

namespace ldporter::gui {
namespace {

struct PlanView {
  const Words& Say;
  std::vector<PlanRow> Rows;
  std::wstring Text;                 // the warnings, then the summary, a line each
  std::optional<std::wstring> Kept;  // the backup there is already, told in place of the box
  bool WritesSomething = false;
  bool BackUpFirst = false;  // the user's choice, once Import is pressed
};

void FillRows(HWND list, const PlanView& plan) {
  ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT);
  const std::vector<std::wstring> titles = PlanColumnTitles(plan.Say);
  const int widths[] = {90, 50, 60, 70, 80, 80, 80, 150};
  for (std::size_t i = 0; i < titles.size(); ++i) {
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    // The first and last columns are left aligned, the ones between right aligned: with eight
    // titles, columns 0 and 7 are left.
    column.fmt = i == 0 || i + 1 == titles.size() ? LVCFMT_LEFT : LVCFMT_RIGHT;
    // A title beyond the eighth takes the last width, 150, instead of reading past the array.
    column.cx = Scaled(widths[std::min(i, std::size(widths) - 1)]);
    column.pszText = const_cast<wchar_t*>(titles[i].c_str());
    ListView_InsertColumn(list, static_cast<int>(i), &column);
  }
  for (std::size_t row = 0; row < plan.Rows.size(); ++row) {
    const std::vector<std::wstring> cells = PlanCells(plan.Say, plan.Rows[row]);
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = static_cast<int>(row);
    item.pszText = const_cast<wchar_t*>(cells[0].c_str());
    // Inserting the item sets column 0 only; the other cells can be set once the row exists. Each
    // row therefore needs at least one cell.
    ListView_InsertItem(list, &item);
    for (std::size_t column = 1; column < cells.size(); ++column) {
      ListView_SetItemText(list, static_cast<int>(row), static_cast<int>(column),
                           const_cast<wchar_t*>(cells[column].c_str()));
    }
  }
}

INT_PTR CALLBACK PlanProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      const PlanView& plan = *reinterpret_cast<const PlanView*>(lParam);
      const Words& say = plan.Say;
      SetWindowTextW(dialog, say(L"Import", L"导入").c_str());
      FillRows(GetDlgItem(dialog, IDC_PLAN_LIST), plan);
      SetDlgItemTextW(dialog, IDC_PLAN_TEXT, plan.Text.c_str());
      const HWND backup = GetDlgItem(dialog, IDC_PLAN_BACKUP);
      SetWindowTextW(backup, plan.Kept ? plan.Kept->c_str() : say(L"&Back up first", L"先备份(&B)").c_str());
      // With a kept backup the box is cleared and disabled, so the choice read back when the
      // dialog ends is no backup.
      CheckDlgButton(dialog, IDC_PLAN_BACKUP, plan.Kept ? BST_UNCHECKED : BST_CHECKED);
      EnableWindow(backup, plan.Kept ? FALSE : TRUE);
      SetDlgItemTextW(dialog, IDOK, say(L"Import", L"导入").c_str());
      SetDlgItemTextW(dialog, IDCANCEL, say(L"Cancel", L"取消").c_str());
      EnableWindow(GetDlgItem(dialog, IDOK), plan.WritesSomething ? TRUE : FALSE);
      SetFocus(GetDlgItem(dialog, plan.WritesSomething ? IDOK : IDCANCEL));
      return FALSE;  // the focus is set
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        auto& plan = *reinterpret_cast<PlanView*>(GetWindowLongPtrW(dialog, DWLP_USER));
        // Read for Cancel too, where AskToImport ignores it. Escape and the close button also
        // arrive as IDCANCEL.
        plan.BackUpFirst = IsDlgButtonChecked(dialog, IDC_PLAN_BACKUP) == BST_CHECKED;
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
      }
      break;
    default: break;
  }
  return FALSE;
}

// The backup from before the first import, when there is a sound one: import keeps it.
std::optional<std::wstring> KeptBackup(const Words& say, const std::wstring& archivePath) {
  // Both the recorded checksum and the backup file must be there; when either is missing the user
  // is offered the box instead.
  const std::optional<BackupChecksum> checksum = ReadBackupChecksum(archivePath);
  const BackupFiles files = BackupFilesOf(archivePath);
  if (!checksum || !platform::PathExists(files.Backup)) return std::nullopt;
  return DescribeKeptBackup(say, files, *checksum);
}

}  // namespace

ImportAnswer AskToImport(HWND owner, const Words& say, const ImportTarget& target, ImportPlan plan) {
  const ImportEnding& ending = plan.Ending;
  // An ending that EndingWhy has no words for is told as a failure, and no dialog opens.
  if (!EndingWhy(say, ending.Why)) {
    return {std::nullopt, DescribeImportFailure(say, ending, target.ArchivePath, target.ImportDir, false)};
  }
  // The rows move out of the plan here, so everything below reads view.Rows; `ending` refers to
  // another member of the plan and stays valid.
  PlanView view{say, std::move(plan.Rows), {}, KeptBackup(say, target.ArchivePath)};
  std::vector<std::wstring> lines = FolderWarnings(say, view.Rows, plan.Ignored);
  for (std::wstring& line :
       PlanSummary(say, target.ArchiveFileName, target.ImportDir, view.Rows, ending)) {
    lines.push_back(std::move(line));
  }
  for (const std::wstring& line : lines) view.Text += (view.Text.empty() ? L"" : L"\r\n") + line;
  // When no row would be written in place or appended, Import is disabled and Cancel gets the
  // focus.
  view.WritesSomething = std::any_of(view.Rows.begin(), view.Rows.end(), [](const PlanRow& row) {
    return row.Act == Action::kInPlace || row.Act == Action::kAppend;
  });
  const INT_PTR pressed = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_IMPORT_PLAN), owner,
                                          PlanProcedure, reinterpret_cast<LPARAM>(&view));
  // Cancel, and a dialog that could not be opened, give an answer with neither choice nor problem.
  if (pressed != IDOK) return {};
  return {ImportChoice{view.BackUpFirst, view.Rows.size()}, {}};
}

}  // namespace ldporter::gui

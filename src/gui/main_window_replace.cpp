// The main window's Replace with picture: the preview's chosen texture replaced from a PNG
// or DDS file (from the preview's menu, or dropped onto the texture), on the worker's
// thread; the entry then waits for import, and the preview shows it before and after.
#include <memory>
#include <string>
#include <vector>

#include "gui/app_messages.h"
#include "gui/main_window.h"
#include "gui/outcome_text.h"
#include "gui/replace_job.h"
#include "gui/win32_helpers.h"

namespace ldporter::gui {
void MainWindow::OnPictureMenu(std::size_t picture, POINT screen) {
  // Chosen before the menu opens, because the command carries no picture number:
  // ChooseReplacement() later asks the preview which texture is meant.
  preview_.Choose(picture);
  const HMENU menu = CreatePopupMenu();
  // A running census does not grey the command, since it gives way to other work.
  const bool busy = job_ && censusJob_ == nullptr;
  AppendMenuW(menu, static_cast<UINT>(MF_STRING | (busy ? MF_GRAYED : MF_ENABLED)), kCommandReplaceTexture,
              say_(L"&Replace with picture...", L"用图片替换(&R)...").c_str());
  TrackPopupMenu(menu, TPM_RIGHTBUTTON, screen.x, screen.y, 0, hwnd_, nullptr);  // WM_COMMAND comes
  DestroyMenu(menu);
}

void MainWindow::ChooseReplacement() {
  if ((job_ && censusJob_ == nullptr) || preview_.Chosen() == nullptr) return;
  // Each label and each pattern ends in a null, and one more null ends the list. The nulls are
  // added as counted strings because appending a literal stops at its first null.
  const std::wstring filter = say_(L"Pictures", L"图片") + L" (*.png, *.dds)" + std::wstring(1, L'\0') +
                              L"*.png;*.dds" + std::wstring(1, L'\0') + say_(L"All files", L"所有文件") +
                              std::wstring(1, L'\0') + L"*.*" + std::wstring(2, L'\0');
  const std::wstring path = ChooseFileToOpen(hwnd_, filter);
  if (!path.empty()) StartReplace(path);
}

void MainWindow::StartReplace(const std::wstring& source) {
  const std::wstring noTexture =
      say_(L"Choose an entry with textures first: a picture replaces a texture shown in the preview.",
           L"请先选择有贴图的条目：图片替换的是预览中显示的贴图。");
  // Checked here too, as a dropped picture does not pass through ChooseReplacement(). Past this
  // point folders_ holds a value and job_ is free.
  if (!MayWriteImportFolder(noTexture)) return;
  const PreviewPicture* picture = preview_.Chosen();
  if (picture == nullptr) {
    Tell(noTexture);
    return;
  }
  const std::uint32_t entry = preview_.Entry();
  const std::wstring edited = EditedFileOf(entry);
  // The last value records whether an edited file was already waiting. It is settled before the
  // next line fills in a path for an entry that had none.
  ReplaceWork work{archivePath_, *folders_, {entry, picture->Name, source, edited}, !edited.empty()};
  if (edited.empty()) work.Request.ImportFile = JoinPath(folders_->ImportDir, EntryFileName(entry));
  auto job = std::make_unique<ReplaceJob>(hwnd_, say_, std::move(work));
  // job_ becomes the owner; this plain pointer must be taken before the move empties `job`.
  replaceJob_ = job.get();
  StartJob(std::move(job));
}

void MainWindow::OnReplaceFinished() {
  // Both are copied out so that nothing below touches the job after EndJob().
  const std::uint32_t entry = replaceJob_->Entry();
  const TextureReplaced result = replaceJob_->Result();
  EndJob();
  if (result.Outcome != TextureReplaceOutcome::kWritten) {
    Tell(Lines(result.Lines));
    return;
  }
  if (const std::optional<std::size_t> row = rows_.RowOf(entry)) rows_.Notes(*row).WaitsForImport = true;
  list_.Redraw();
  // Another entry may have been chosen while the worker ran; its preview is left alone.
  if (previewEntry_ == entry) RefreshPreview();
  // The lines are captured by value because the status asks for them later. They ignore the Words
  // passed in, so they keep the language they were made in.
  lastOutcome_ = [lines = result.Lines](const Words&) { return lines.back(); };
  ShowStatus();
  if (!result.Warnings.empty()) Tell(Lines(result.Warnings) + L"\n" + Lines(result.Lines));
}

}  // namespace ldporter::gui

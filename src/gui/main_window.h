// The main window: the menu, the list of the archive's entries, the progress of the work
// under way and the status bar. It opens archives, starts the workers and tells how their
// work ended; it never waits for the disk while work runs.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/workspace.h"
#include "front/backup_words.h"
#include "front/words.h"
#include "gui/archive_rows.h"
#include "gui/filter_box.h"
#include "gui/large_view.h"
#include "gui/list_view.h"
#include "gui/main_menu.h"
#include "gui/preview_job.h"
#include "gui/preview_pane.h"
#include "gui/progress_panel.h"
#include "gui/row_filter.h"
#include "gui/shown_rows.h"
#include "gui/status_bar.h"
#include "gui/work_counters.h"
#include "gui/work_job.h"

namespace ldporter::gui {

class BackupJob;
class ExportJob;
class ImportJob;
class ImportPlanJob;
class ReplaceJob;
class VerifyJob;

class MainWindow {
 public:
  explicit MainWindow(Language language);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Makes the window, hidden; false when it cannot be made.
  bool Create();
  void Show(int show);
  HWND Handle() const { return hwnd_; }

  // Opens an archive: an archive number 1 to 5 (in the current folder) or a path.
  void OpenArchive(const std::wstring& argument);

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);

  void OnCreate();
  void OnCommand(WORD command);
  void OnClose();
  void LayOut();

  void ChooseArchive();
  void OnDrop(HDROP drop);
  // `pictures`: the PNG files of the entries' textures too.
  void StartExport(bool selectedOnly, bool pictures);
  void StartVerify();
  void StartImport();
  void StartBackup(BackupCommand command);
  void OnPlanFinished();
  void OnImportFinished();
  void OnBackupFinished();
  void ReopenArchive();
  void OnDropped(const std::vector<std::wstring>& paths);
  // Whether the Import folder may be written now: no work under way (the census is
  // stopped), an archive open (else `withoutArchive` is told) that has a workspace.
  bool MayWriteImportFolder(const std::wstring& withoutArchive);
  void TakeEditedFiles(const std::vector<std::wstring>& paths);
  void DiscardEdit();
  // Replace with picture: the preview's chosen texture from a PNG or DDS file, chosen in
  // the open dialog or dropped.
  void OnPictureMenu(std::size_t picture, POINT screen);
  void ChooseReplacement();
  void StartReplace(const std::wstring& source);
  void OnReplaceFinished();
  void StartJob(std::unique_ptr<WorkJob> job);  // shown as TaskText() says
  void OnJobProgress();
  void ShowProgress();
  std::wstring TaskText() const;  // what the work under way does
  void OnJobFinished();
  void OnExportFinished();
  void EndJob();

  // The census: the textures of every entry counted after the archive opens, shown as they
  // come. Other work goes first: the census stops for it, keeping what it has counted.
  void StartCensus();
  void StopCensus();
  void TakeCensus();

  // The list's rows anew from the filter and the sort order.
  void Rearrange();
  void OnFilterChanged();
  void OnColumnClicked(int column);

  void StartPreview();
  // The preview of the entry shown made again: its edited file has changed.
  void RefreshPreview();
  // The file in Import/<name>/ for the entry; empty when none waits for it.
  std::wstring EditedFileOf(std::uint32_t entry) const;
  void OnPreviewReady(const PreviewJob* job);
  void OpenLargeView(std::size_t picture);

  void SetLanguage(Language language);
  void ShowWords();  // the columns, the filter's hint and ShowState() in the current language
  // The menu (the commands that wait while work runs greyed), the title and the status:
  // what the archive shown and the work under way change.
  void ShowState();
  void ShowStatus();
  void Tell(const std::wstring& problem);
  bool Confirm(const std::wstring& question);  // OK pressed

  HWND hwnd_ = nullptr;
  Words say_;
  MenuState menuState_;
  ListView list_;
  ProgressPanel progress_;
  StatusBar status_;
  PreviewPane preview_;
  FilterBox filter_;

  std::wstring archivePath_;  // full path of the archive shown; empty before one is opened
  std::wstring fileName_;
  std::optional<Workspace> folders_;
  ArchiveRows rows_;
  ShownRows shown_;
  SortOrder sort_;
  RowFilter rowFilter_;
  bool filterUnderstood_ = true;  // false: the box holds no filter, the last one stays
  // How the last work ended, worded in the language shown.
  std::function<std::wstring(const Words&)> lastOutcome_;
  std::wstring pendingPath_;          // handed over by another process, to be opened
  std::vector<std::wstring> nearby_;  // the LINKDATA files of the program's folder and the current one

  std::unique_ptr<WorkJob> job_;
  ExportJob* exportJob_ = nullptr;    // job_, when it is an export
  VerifyJob* verifyJob_ = nullptr;    // job_, when it is a verify
  VerifyJob* censusJob_ = nullptr;    // job_, when it is the census
  ImportPlanJob* planJob_ = nullptr;  // job_, when it plans an import
  ImportJob* importJob_ = nullptr;    // job_, when it is an import
  BackupJob* backupJob_ = nullptr;    // job_, when it is a backup or a restore
  ReplaceJob* replaceJob_ = nullptr;  // job_, when it replaces a texture
  bool closeWhenDone_ = false;
  WorkCounters works_;

  // Previews being made: the last one asked for is shown when ready, the others dropped.
  std::vector<std::unique_ptr<PreviewJob>> previews_;
  std::optional<std::uint32_t> previewEntry_;
  // The large view, and the larger pictures being made for it.
  LargeView largeView_;
  std::unique_ptr<PreviewJob> largeJob_;
  std::size_t largePicture_ = 0;
};

}  // namespace ldporter::gui

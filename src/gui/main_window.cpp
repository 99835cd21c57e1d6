/*
 * Runs the main window: messages come in through Procedure and OnMessage, and commands start work
 * on another thread. job_ owns the one running work, and a typed pointer beside it tells its kind.
 * A timer shows the progress, kJobFinished leads to OnJobFinished, and EndJob clears job and
 * pointers together. The texture census gives way to other work, so it does not block commands.
 * Texts are made anew from say_, which lets the language change while work runs.
 */
#include "gui/main_window.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include <algorithm>
#include <variant>
#include <vector>

#include "archive/archive_index.h"
#include "front/named_archive.h"
#include "gui/app_messages.h"
#include "gui/backup_job.h"
#include "gui/dropped_files.h"
#include "gui/entry_runs.h"
#include "gui/export_job.h"
#include "gui/import_job.h"
#include "gui/listed_archive.h"
#include "gui/outcome_text.h"
#include "gui/replace_job.h"
#include "gui/result_dialog.h"
#include "gui/settings.h"
#include "gui/verify_job.h"
#include "gui/win32_helpers.h"
#include "platform/platform.h"

namespace ldporter::gui {
namespace {

constexpr const wchar_t* kClassName = L"LdExplorerMain";
constexpr const wchar_t* kProgramTitle = L"LINKDATA Explorer";
constexpr int kListId = 1;
constexpr int kStatusId = 2;
constexpr int kProgressId = 3;
constexpr int kPreviewId = 4;
constexpr int kFilterId = 5;
constexpr int kPreviewWidth = static_cast<int>(kPreviewSide) + 2 * 8 + 4;  // a column of pictures
// ShowWords indexes this by column number, so it needs a width for each column before
// Column::kCount.
constexpr int kColumnWidths[] = {65, 85, 75, 75, 75, 70, 110, 95};         // at 96 dpi
constexpr int kWindowHeight = 520;
// While work runs, the window shows its progress ten times a second.
constexpr UINT_PTR kProgressTimer = 1;
constexpr UINT kProgressMilliseconds = 100;

// Wide enough to show every column of the list beside the preview, where the screen is.
int DefaultWindowWidth() {
  int client = Scaled(kPreviewWidth) + GetSystemMetrics(SM_CXVSCROLL) + 2 * GetSystemMetrics(SM_CXEDGE);
  // The columns add 650 pixels at 96 dpi.
  for (const int width : kColumnWidths) client += Scaled(width);
  RECT frame{0, 0, client, 0};
  AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, TRUE, WS_EX_ACCEPTFILES);
  // Starts as wide as the window itself, so if the work area cannot be read the width stays as
  // computed.
  RECT screen{0, 0, frame.right - frame.left, 0};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &screen, 0);
  return static_cast<int>(std::min(frame.right - frame.left, screen.right - screen.left));
}

std::wstring FullPath(const std::wstring& path) {
  std::vector<wchar_t> full(MAX_PATH);
  for (;;) {
    // When the buffer is too small the result is the size needed, with the null; when it fits, the
    // length without it. A full path of 300 characters first gives 301, the buffer grows to 302,
    // and the second call gives 300.
    const DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    // On failure the path is used as it was given.
    if (length == 0) return path;
    if (length < full.size()) return std::wstring(full.data(), length);
    full.resize(length + 1);
  }
}

}  // namespace

MainWindow::MainWindow(Language language) : say_(language) { menuState_.Language = language; }

MainWindow::~MainWindow() {
  if (job_) {
    // Cancel comes first so that Join waits only until the work stops, not for all of it. Join
    // must come before the members are destroyed.
    job_->Cancel();
    job_->Join();
  }
}

bool MainWindow::Create() {
  RegisterWindowClass(kClassName, Procedure, COLOR_BTNFACE);
  // `this` travels as the creation parameter to Procedure, which sets hwnd_ at WM_NCCREATE.
  // WM_CREATE already needs it, before this call returns.
  hwnd_ =
      CreateWindowExW(WS_EX_ACCEPTFILES, kClassName, kProgramTitle, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                      DefaultWindowWidth(), Scaled(kWindowHeight), nullptr, nullptr, GetModuleHandleW(nullptr), this);
  return hwnd_ != nullptr;
}

void MainWindow::Show(int show) {
  ShowWindow(hwnd_, show);
  UpdateWindow(hwnd_);
}

LRESULT CALLBACK MainWindow::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* window = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    window->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
  }
  auto* window = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // True for messages that come before WM_NCCREATE and for those after WM_DESTROY has cleared the
  // pointer.
  if (window == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
  return window->OnMessage(message, wParam, lParam);
}

LRESULT MainWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: OnCreate(); return 0;
    case WM_SIZE: LayOut(); return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == kFilterId) {
        // The box's other notifications end here, so its id never reaches OnCommand.
        if (HIWORD(wParam) == EN_CHANGE) OnFilterChanged();
        return 0;
      }
      OnCommand(LOWORD(wParam));
      return 0;
    case WM_NOTIFY: {
      const NMHDR& header = *reinterpret_cast<const NMHDR*>(lParam);
      if (header.hwndFrom == list_.Handle()) return list_.OnNotify(header);
      return 0;
    }
    case WM_DROPFILES: OnDrop(reinterpret_cast<HDROP>(wParam)); return 0;
    case WM_COPYDATA: {
      const COPYDATASTRUCT& data = *reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      if (data.dwData != kCopyDataOpenPath) return FALSE;
      // Opened once the sender has its answer: a problem told then keeps no one waiting.
      pendingPath_.assign(static_cast<const wchar_t*>(data.lpData), data.cbData / sizeof(wchar_t));
      // The sender's data is valid only while this message is handled, hence the copy. A second
      // path that arrives before the posted message runs replaces the first.
      PostMessageW(hwnd_, kOpenPending, 0, 0);
      return TRUE;
    }
    case kOpenPending: {
      // Emptied before opening: a message box shown meanwhile runs its own message loop, in which
      // another path can arrive. If two messages were posted, the later one finds nothing and does
      // nothing.
      const std::wstring path = std::move(pendingPath_);
      pendingPath_.clear();
      if (!path.empty()) OnDropped({path});
      return 0;
    }
    case WM_TIMER:
      if (wParam == kProgressTimer) OnJobProgress();
      return 0;
    case kJobFinished: OnJobFinished(); return 0;
    case kPreviewReady: OnPreviewReady(reinterpret_cast<const PreviewJob*>(lParam)); return 0;
    case WM_CLOSE: OnClose(); return 0;
    case WM_DESTROY:
      WorkCounters::Remove(hwnd_);
      // What still follows, such as WM_NCDESTROY, gets the default handling and no longer reaches
      // this object.
      SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
      PostQuitMessage(0);
      return 0;
    default: break;
  }
  return DefWindowProcW(hwnd_, message, wParam, lParam);
}

namespace {

// The LINKDATA files of the program's own folder and of the current folder, each once.
std::vector<std::wstring> NearbyArchives() {
  std::vector<std::wstring> folders;
  std::vector<wchar_t> path(32768);
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  const std::wstring program(path.data(), length);
  folders.push_back(program.substr(0, program.find_last_of(L"\\/")));
  folders.push_back(FullPath(L"."));
  std::vector<std::wstring> found;
  for (const std::wstring& folder : folders) {
    for (const platform::DirectoryEntry& file : platform::ListDirectory(folder, L"_ENG.BIN")) {
      if (file.IsDirectory || !ArchiveNameOf(file.Name)) continue;
      const std::wstring archive = JoinPath(folder, file.Name);
      // When the current folder is the program's own, each file turns up twice; comparing without
      // regard to case keeps one.
      const bool known = std::any_of(found.begin(), found.end(), [&archive](const std::wstring& other) {
        return lstrcmpiW(other.c_str(), archive.c_str()) == 0;
      });
      if (!known) found.push_back(archive);
    }
  }
  return found;
}

}  // namespace

void MainWindow::OnCreate() {
  // Read once: the menu entries and OnCommand both index this same list.
  nearby_ = NearbyArchives();
  list_.Create({hwnd_, kListId});
  list_.CellText = [this](std::size_t row, int column) {
    // A row beyond those shown gives an empty cell instead of asking for an entry that is not
    // there.
    return row < shown_.Count() ? rows_.Cell(shown_.EntryAt(row), static_cast<Column>(column), say_) : std::wstring();
  };
  list_.OnSelectionChanged = [this] { StartPreview(); };
  list_.OnColumnClicked = [this](int column) { OnColumnClicked(column); };
  filter_.Create(hwnd_, kFilterId);
  preview_.Create(hwnd_, kPreviewId);
  preview_.OnPictureOpened = [this](std::size_t picture) { OpenLargeView(picture); };
  preview_.OnPictureMenu = [this](std::size_t picture, POINT screen) { OnPictureMenu(picture, screen); };
  progress_.Create(hwnd_, kProgressId, kCommandCancel);
  status_.Create(hwnd_, kStatusId);
  // Comes last because it fills the list, the filter and the status bar made above.
  ShowWords();
}

// Cuts the client area up piece by piece: the status bar and the progress panel from the bottom,
// the preview from the right, the filter from the top, and the list gets the rest. Each step
// relies on `area` as the one before left it.
void MainWindow::LayOut() {
  RECT area{};
  GetClientRect(hwnd_, &area);
  area.bottom -= status_.Resize();
  area.bottom -= progress_.Place(area);
  // The preview takes at most half the width, so a client area of 200 pixels gives it no more than
  // 100.
  const int previewWidth = std::min(Scaled(kPreviewWidth), static_cast<int>(area.right - area.left) / 2);
  MoveWindow(preview_.Handle(), area.right - previewWidth, area.top, previewWidth, area.bottom - area.top, TRUE);
  area.right -= previewWidth;
  area.top += filter_.Place(area);
  MoveWindow(list_.Handle(), area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
}

void MainWindow::ShowWords() {
  std::vector<std::wstring> titles;
  std::vector<int> widths;
  for (int column = 0; column < static_cast<int>(Column::kCount); ++column) {
    titles.push_back(ColumnTitle(static_cast<Column>(column), say_));
    widths.push_back(Scaled(kColumnWidths[column]));
  }
  list_.SetColumns(titles, widths);
  // SetColumns makes the columns anew without an arrow, so the arrow has to be set again after it.
  list_.ShowSortArrow(static_cast<int>(sort_.By), sort_.Ascending);
  filter_.SetHint(say_(L"Filter: 10-20, with textures, edited", L"筛选：10-20、有贴图、已编辑"));
  ShowState();
}

void MainWindow::ShowState() {
  // An open archive empties the list of nearby files in the menu.
  menuState_.Nearby = fileName_.empty() ? nearby_ : std::vector<std::wstring>();
  const HMENU old = GetMenu(hwnd_);
  // The new bar is attached before the old one is destroyed. SetMenu does not free the bar it
  // replaces, so without DestroyMenu each call would leave one behind.
  SetMenu(hwnd_, MakeMainMenu(say_, menuState_));
  if (old != nullptr) DestroyMenu(old);
  SetWindowTextW(hwnd_, fileName_.empty() ? kProgramTitle : (std::wstring(kProgramTitle) + L" - " + fileName_).c_str());
  ShowStatus();
  // The bar was just rebuilt with its commands enabled, so they are greyed again after SetMenu. A
  // census leaves them usable.
  if (job_ && censusJob_ == nullptr) {
    for (const WORD command :
         {kCommandOpen, kCommandExportSelected, kCommandExportAll, kCommandExportPictures, kCommandVerify,
          kCommandImport, kCommandBackup, kCommandRestore, kCommandDiscardEdit, kCommandReplaceTexture}) {
      EnableMenuItem(GetMenu(hwnd_), command, MF_BYCOMMAND | MF_GRAYED);
    }
  }
  DrawMenuBar(hwnd_);
}

void MainWindow::ShowStatus() {
  if (fileName_.empty()) {
    status_.SetTexts({say_(L"Open an archive: File, Open (Ctrl+O), or drop it here.",
                           L"请打开存档：文件 → 打开（Ctrl+O），或将其拖到此处。")});
    return;
  }
  // A file name means there is a listing: OpenArchive sets both before it calls ShowState.
  const ListedArchive& listing = *rows_.Listing();
  std::vector<std::wstring> texts = {
      shown_.Count() == listing.Entries.size() ? say_(L"{} entries", L"{} 个条目", {Number(listing.Entries.size())})
                                               : say_(L"{} entries, {} shown", L"{} 个条目，显示 {} 个",
                                                      {Number(listing.Entries.size()), Number(shown_.Count())}),
      say_(L"archive {} bytes", L"存档 {} 字节", {Number(listing.ArchiveSize)}),
      say_(L"{} bytes unreferenced", L"未引用 {} 字节", {Number(listing.UnreferencedBytes)}),
  };
  // The header declares more entries than the file holds, for example 900 of 1000 records.
  if (listing.Entries.size() < listing.EntryCount) {
    texts.push_back(say_(L"table cut: {} of {} records", L"条目表不完整：{} / {} 条记录",
                         {Number(listing.Entries.size()), Number(listing.EntryCount)}));
  }
  // Kept as a function rather than a text, so the last outcome is told in the language chosen now.
  texts.push_back(lastOutcome_ ? lastOutcome_(say_) : std::wstring());
  if (!filterUnderstood_) {
    texts.push_back(say_(L"Filter not understood: entry numbers, ranges like 10-20, \"with textures\", \"edited\".",
                         L"无法理解筛选条件：可用条目编号、10-20 这样的范围、“有贴图”、“已编辑”。"));
  }
  status_.SetTexts(texts);
}

void MainWindow::Tell(const std::wstring& problem) {
  MessageBoxW(hwnd_, problem.c_str(), kProgramTitle, MB_OK | MB_ICONWARNING);
}

bool MainWindow::Confirm(const std::wstring& question) {
  return MessageBoxW(hwnd_, question.c_str(), kProgramTitle, MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

void MainWindow::OpenArchive(const std::wstring& argument) {
  // Work other than the census keeps its archive: its finish still reads archivePath_ and rows_.
  if (job_ && censusJob_ == nullptr) return;
  const NamedArchive named = NameArchive(argument);
  const bool exists = platform::PathExists(named.Path);
  if (!exists) {
    Tell(OpeningProblem(say_, named.Path, false, nullptr));
    return;
  }
  const ArchiveIndexRead read = ReadArchiveIndex(named.Path);
  if (const IndexFailure* failure = std::get_if<IndexFailure>(&read)) {
    Tell(OpeningProblem(say_, named.Path, true, failure));
    return;
  }
  std::optional<ListedArchive> listing = ListWholeArchive(std::get<OpenedArchive>(read));
  if (!listing) {
    Tell(OpeningProblem(say_, named.Path, true, nullptr));
    return;
  }
  // Each check that can fail is above this line, so an archive that cannot be opened leaves the
  // one shown as it was.
  StopCensus();  // of the archive shown until now
  // The folders beside the archive, wherever the current folder goes later.
  archivePath_ = FullPath(named.Path);
  // Named again from the full path, so that the folders derive from it and not from the argument.
  const NamedArchive full = NameArchive(archivePath_);
  fileName_ = full.FileName;
  folders_ = full.Folders;
  rows_ = ArchiveRows(std::make_shared<const ListedArchive>(std::move(*listing)), folders_);
  lastOutcome_ = nullptr;
  // Without this, selecting the same entry number in the new archive would look like the preview
  // already asked for, and StartPreview would skip it.
  previewEntry_.reset();
  preview_.Clear();
  Rearrange();
  ShowState();
  StartCensus();
}

void MainWindow::ChooseArchive() {
  // The file dialog takes pairs of name and pattern, each ended by a null, with one more null
  // after the last. The nulls are added as one-character strings because a literal would be read
  // only up to its first null.
  const std::wstring filter = say_(L"LINKDATA archives", L"LINKDATA 存档") + L" (LINKDATA_*_ENG.BIN)" +
                              std::wstring(1, L'\0') + L"LINKDATA_*_ENG.BIN" + std::wstring(1, L'\0') +
                              say_(L"All files", L"所有文件") + std::wstring(1, L'\0') + L"*.*" +
                              std::wstring(2, L'\0');
  const std::wstring path = ChooseFileToOpen(hwnd_, filter);
  if (!path.empty()) OpenArchive(path);
}

void MainWindow::OnDrop(HDROP drop) {
  POINT point{};
  DragQueryPoint(drop, &point);
  // The drop point is relative to this window, while PictureAt takes one relative to the preview.
  MapWindowPoints(hwnd_, preview_.Handle(), &point, 1);
  const std::optional<std::size_t> picture = preview_.PictureAt(point);
  std::vector<std::wstring> paths;
  // This index asks for the number of files instead of a name.
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    // The length comes without the null, so one is added for the copy and the resize below drops
    // it.
    std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
    path.resize(DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
    if (!path.empty()) paths.push_back(std::move(path));
  }
  // The paths are copied by now, so the drop is released before a message box can hold things up.
  DragFinish(drop);
  if (IsTextureSource(paths)) {
    if (!picture) {
      Tell(say_(L"Drop the picture onto the texture it replaces, in the preview.",
                L"请将图片拖到预览中要替换的贴图上。"));
      return;
    }
    preview_.Choose(*picture);
  }
  OnDropped(paths);
}

void MainWindow::OnCommand(WORD command) {
  switch (command) {
    case kCommandOpen:
      // The same condition as in OpenArchive, tested here so that no file dialog opens in vain.
      if (!job_ || censusJob_ != nullptr) ChooseArchive();
      break;
    case kCommandExportSelected: StartExport(true, false); break;
    case kCommandExportAll: StartExport(false, false); break;
    case kCommandExportPictures: StartExport(true, true); break;
    case kCommandVerify: StartVerify(); break;
    case kCommandImport: StartImport(); break;
    case kCommandBackup: StartBackup(BackupCommand::kBackup); break;
    case kCommandRestore: StartBackup(BackupCommand::kRestore); break;
    case kCommandDiscardEdit: DiscardEdit(); break;
    case kCommandReplaceTexture: ChooseReplacement(); break;
    case kCommandExit: OnClose(); break;
    case kCommandCancel:
      // This only asks: the job stays in job_ until its kJobFinished is handled.
      if (job_) job_->Cancel();
      break;
    case kCommandWithTextures:
      menuState_.WithTextures = !menuState_.WithTextures;
      // Changes the tick in the present bar; menuState_ carries it into the bars made later.
      CheckMenuItem(GetMenu(hwnd_), kCommandWithTextures,
                    static_cast<UINT>(MF_BYCOMMAND | (menuState_.WithTextures ? MF_CHECKED : MF_UNCHECKED)));
      break;
    case kCommandEnglish: SetLanguage(Language::kEnglish); break;
    case kCommandChinese: SetLanguage(Language::kChinese); break;
    default:
      // The number must lie in the command range and within the files found; the first of the
      // range opens nearby_[0].
      if (command >= kCommandPickFirst && command <= kCommandPickLast &&
          static_cast<std::size_t>(command - kCommandPickFirst) < nearby_.size()) {
        OpenArchive(nearby_[static_cast<std::size_t>(command - kCommandPickFirst)]);
      }
      break;
  }
}

void MainWindow::StartPreview() {
  const std::optional<std::size_t> row = list_.FocusedRow();
  if (!row || *row >= shown_.Count()) return;
  // The archive's lock is import's and restore's while they write.
  if (planJob_ != nullptr || importJob_ != nullptr ||
      (backupJob_ != nullptr && backupJob_->Command() == BackupCommand::kRestore))
    return;
  const std::uint32_t entry = shown_.EntryAt(*row);
  // The list reports one selection several times; only a change of entry starts a job.
  if (previewEntry_ == entry) return;
  previewEntry_ = entry;
  // Earlier jobs are not stopped. They stay in previews_ until their own message comes, and are
  // then dropped unless they are the latest.
  previews_.push_back(std::make_unique<PreviewJob>(hwnd_, archivePath_, entry, EditedFileOf(entry)));
}

void MainWindow::RefreshPreview() {
  // Forgets the entry first, or StartPreview would take the preview for up to date.
  previewEntry_.reset();
  StartPreview();
}

std::wstring MainWindow::EditedFileOf(std::uint32_t entry) const {
  if (!folders_) return {};
  const std::vector<std::wstring> files = EntryFilesOf(*folders_, entry);
  return files.empty() ? std::wstring() : files.front();
}

void MainWindow::OpenLargeView(std::size_t picture) {
  if (!previewEntry_ || largeJob_) return;  // one is being made
  // The job makes the entry's pictures again at the larger size; this index picks the one to show
  // when they are ready.
  largePicture_ = picture;
  largeJob_ =
      std::make_unique<PreviewJob>(hwnd_, archivePath_, *previewEntry_, EditedFileOf(*previewEntry_), kLargeViewSide);
}

// The pointer from the message is only compared with the jobs held here and not followed, so a
// message from a job already gone finds no match and is ignored.
void MainWindow::OnPreviewReady(const PreviewJob* job) {
  if (largeJob_ && job == largeJob_.get()) {
    Preview& made = largeJob_->Result();
    // The entry is read anew, so it may now have fewer pictures than when this one was opened.
    if (largePicture_ < made.Pictures.size()) {
      largeView_.Show(hwnd_, made.Entry, std::move(made.Pictures[largePicture_]), say_);
    }
    largeJob_.reset();
    return;
  }
  const auto found = std::find_if(previews_.begin(), previews_.end(),
                                  [job](const std::unique_ptr<PreviewJob>& made) { return made.get() == job; });
  if (found == previews_.end()) return;
  // Only the one last asked for is still wanted; the thread has done its work.
  if (found->get() == previews_.back().get() && (*found)->Result().Entry == previewEntry_) {
    preview_.Show(std::move((*found)->Result()), say_);
  }
  previews_.erase(found);
}

void MainWindow::SetLanguage(Language language) {
  say_ = Words(language);
  menuState_.Language = language;
  SaveLanguage(language);
  ShowWords();
  preview_.Reword(say_);
  largeView_.Reword(say_);
  // The panel's texts were set in the old language when the job started.
  if (job_) {
    progress_.Show(TaskText(), say_(L"Cancel", L"取消"));
    ShowProgress();
  }
  list_.Redraw();
}

void MainWindow::StartExport(bool selectedOnly, bool pictures) {
  // Stopping the census first means that a job still found on the next line is other work, which
  // is not interrupted.
  StopCensus();
  if (job_ || fileName_.empty()) return;
  if (!folders_) {
    Tell(say_(L"{} is not named LINKDATA_<name>_ENG.BIN, so it has no Extracted and Import folders.",
              L"{} 的名称不是 LINKDATA_<名称>_ENG.BIN 的形式，因此没有 Extracted 和 Import 目录。", {fileName_}));
    return;
  }
  // The pictures are made from the DDS files that the export writes.
  ExportWork work{archivePath_,
                  *folders_,
                  {},
                  pictures || menuState_.WithTextures,
                  pictures ? std::optional<Language>(say_.Spoken()) : std::nullopt};
  if (selectedOnly) {
    // Selected entries 3, 4, 5 and 9 make two runs, 3 to 5 and 9 alone. With nothing selected no
    // job starts.
    work.Runs = ConsecutiveRuns(shown_.EntriesOf(list_.SelectedRows()));
    if (work.Runs.empty()) return;
  } else {
    // Every entry the header declares, as ldporter e 0 to the last exports them.
    const std::uint32_t count = rows_.Listing()->EntryCount;
    if (count == 0) return;
    work.Runs.push_back({0, count});
  }
  auto job = std::make_unique<ExportJob>(hwnd_, std::move(work), rows_.Listing());
  // The typed pointer is taken before ownership moves to job_ and is valid until EndJob clears
  // both. StartJob needs it set, because TaskText tells the kind of work from it.
  exportJob_ = job.get();
  StartJob(std::move(job));
}

void MainWindow::StartVerify() {
  StopCensus();
  if (job_ || fileName_.empty()) return;
  auto job = std::make_unique<VerifyJob>(hwnd_, archivePath_, rows_.Listing());
  verifyJob_ = job.get();
  StartJob(std::move(job));
}

// job_ is set first because ShowState greys the commands by it; the new layout makes room for the
// progress panel. The thread starts only once all this is in place.
void MainWindow::StartJob(std::unique_ptr<WorkJob> job) {
  job_ = std::move(job);
  progress_.Show(TaskText(), say_(L"Cancel", L"取消"));
  ShowState();
  LayOut();
  works_.Started(hwnd_);
  job_->Start();
  SetTimer(hwnd_, kProgressTimer, kProgressMilliseconds, nullptr);
}

std::wstring MainWindow::TaskText() const {
  // At most one of these pointers is set while a job runs; a verify has no test of its own and
  // takes the last line.
  if (censusJob_ != nullptr) return say_(L"Counting textures", L"正在统计贴图");
  if (planJob_ != nullptr) return say_(L"Planning the import", L"正在预演导入");
  if (importJob_ != nullptr) return say_(L"Importing", L"正在导入");
  if (replaceJob_ != nullptr) return say_(L"Replacing the texture", L"正在替换贴图");
  if (backupJob_ != nullptr) {
    return backupJob_->Command() == BackupCommand::kRestore ? say_(L"Restoring", L"正在恢复")
                                                            : say_(L"Backing up", L"正在备份");
  }
  if (exportJob_ != nullptr) {
    return exportJob_->MakesPictures() ? say_(L"Exporting textures as PNG", L"正在将贴图导出为 PNG")
                                       : say_(L"Exporting", L"正在导出");
  }
  return say_(L"Checking", L"正在检查");
}

void MainWindow::OnJobProgress() {
  // A timer message already queued can still arrive after EndJob has stopped the timer.
  if (!job_) return;
  if (censusJob_ != nullptr) TakeCensus();
  ShowProgress();
}

void MainWindow::ShowProgress() {
  const JobProgress progress = job_->Progress();
  if (planJob_ != nullptr) {
    // The number of files is not known while planning, so the bar gets no total and only the text
    // counts.
    progress_.SetProgress(0, 0, DescribePlanProgress(say_, progress.EntriesDone));
    return;
  }
  if (importJob_ != nullptr || backupJob_ != nullptr) {
    // A backup counts its bytes, an import its files.
    const bool bytes = backupJob_ != nullptr || importJob_->CountsBytes();
    const std::wstring text =
        importJob_ != nullptr ? importJob_->ProgressText(say_, progress) : backupJob_->ProgressText(say_, progress);
    progress_.SetProgress(bytes ? progress.BytesDone : progress.EntriesDone,
                          bytes ? progress.BytesTotal : progress.EntriesTotal, text);
    return;
  }
  const std::wstring task = TaskText();
  const std::uint64_t mebibytes = std::uint64_t{1} << 20;
  // Bytes drive the bar when a byte total is known, entries otherwise. The text rounds MiB down:
  // 5,500,000 bytes show as 5.
  progress_.SetProgress(progress.BytesTotal != 0 ? progress.BytesDone : progress.EntriesDone,
                        progress.BytesTotal != 0 ? progress.BytesTotal : progress.EntriesTotal,
                        say_(L"{}: {} of {} entries, {} of {} MiB", L"{}：{} / {} 个条目，{} / {} MiB",
                             {task, Number(progress.EntriesDone), Number(progress.EntriesTotal),
                              Number(progress.BytesDone / mebibytes), Number(progress.BytesTotal / mebibytes)}));
}

void MainWindow::OnJobFinished() {
  if (!job_ || !job_->Finished()) return;  // that of a census stopped before this work
  // The results are read only after the thread has ended, so it no longer writes to them.
  job_->Join();
  if (closeWhenDone_) {
    // On closing, the result is dropped without being told.
    EndJob();
    DestroyWindow(hwnd_);
    return;
  }
  if (exportJob_ != nullptr) {
    OnExportFinished();
  } else if (censusJob_ != nullptr) {
    // Takes the counts that came after the last timer tick, before EndJob destroys the job that
    // holds them.
    TakeCensus();
    EndJob();
    // New counts can change the order or the rows shown only when the list is sorted or filtered
    // by textures.
    if (sort_.By == Column::kTextures || rowFilter_.WithTextures) Rearrange();
  } else if (verifyJob_ != nullptr) {
    VerifyResult& result = verifyJob_->Result();
    // Old notes go first, so an entry that this run did not reach shows no result from an earlier
    // one.
    rows_.ClearVerifyNotes();
    for (const CheckedEntry& checked : result.Checked) {
      if (const std::optional<std::size_t> row = rows_.RowOf(checked.Entry)) {
        rows_.Notes(*row).LastVerify = checked.Fault;
        rows_.Notes(*row).Textures = checked.Textures;
      }
    }
    // Built before the result is moved into lastOutcome_ below; `result` belongs to the job, which
    // EndJob destroys.
    const std::wstring report = VerifyReport(say_, result, archivePath_, fileName_);
    lastOutcome_ = [kept = std::make_shared<const VerifyResult>(std::move(result)), path = archivePath_,
                    name = fileName_](const Words& say) {
      const std::wstring text = VerifyReport(say, *kept, path, name);
      // The status bar gets the report's first line; a report of a single line is taken whole.
      return text.substr(0, text.find(L'\n'));
    };
    EndJob();
    if (sort_.By >= Column::kTextures || rowFilter_.WithTextures) Rearrange();
    list_.Redraw();
    // Comes after EndJob: the dialog handles messages while it is open, and by then no finished
    // job may be left in job_.
    ShowResultDialog(hwnd_, say_(L"Verify", L"校验"), report);
  } else if (planJob_ != nullptr) {
    OnPlanFinished();
  } else if (importJob_ != nullptr) {
    OnImportFinished();
  } else if (backupJob_ != nullptr) {
    OnBackupFinished();
  } else if (replaceJob_ != nullptr) {
    OnReplaceFinished();
  }
}

void MainWindow::OnExportFinished() {
  const bool pictures = exportJob_->MakesPictures();
  // A copy shared with lastOutcome_, which may be asked again long after EndJob has destroyed the
  // job.
  auto result = std::make_shared<const ExportResult>(exportJob_->Result());
  bool problem = false;
  const std::wstring outcome = ExportOutcome(say_, *result, archivePath_, problem);
  lastOutcome_ = [result, pictures, path = archivePath_](const Words& say) {
    bool ended = false;
    const std::wstring text = ExportOutcome(say, *result, path, ended);
    // The status bar gets this short text; the full problem is told once, in the message box
    // below.
    if (ended) return say(L"Export ended early.", L"导出提前结束。");
    return pictures ? text + L" " + PicturesOutcome(say, *result) : text;
  };
  EndJob();
  if (problem) {
    Tell(outcome);
  } else if (pictures) {
    const std::wstring report = PicturesReport(say_, *result);
    if (!report.empty()) ShowResultDialog(hwnd_, say_(L"Export textures as PNG", L"将贴图导出为 PNG"), report);
  }
}

// Callers must have copied or moved what they need from the job, as the reset destroys it and
// leaves the typed pointers dangling until they are cleared. ShowState comes after that, so the
// new menu has its commands enabled again.
void MainWindow::EndJob() {
  KillTimer(hwnd_, kProgressTimer);
  job_.reset();
  exportJob_ = nullptr;
  verifyJob_ = nullptr;
  censusJob_ = nullptr;
  planJob_ = nullptr;
  importJob_ = nullptr;
  backupJob_ = nullptr;
  replaceJob_ = nullptr;
  progress_.Hide();
  works_.Ended(hwnd_);
  ShowState();
  LayOut();
}

void MainWindow::OnClose() {
  if (!job_) {
    DestroyWindow(hwnd_);
    return;
  }
  // The work stops between two entries; the window goes when it has.
  closeWhenDone_ = true;
  // The window stays until kJobFinished arrives; OnJobFinished then finds closeWhenDone_ set and
  // destroys it.
  job_->Cancel();
}

}  // namespace ldporter::gui

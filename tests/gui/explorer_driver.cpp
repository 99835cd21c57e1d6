// Drives ldexplorer from another process, as a person at the window would, and checks what
// the window shows. It reads a script, one step a line, and prints one line a step:
//   "ok: <step>" or "FAIL: <step>: <why>"; its exit status is the number of failures.
// With --times each "ok" line also says how long the step took ("ok 123 ms: <step>"), for
// the benchmark; the tests time nothing.
// Every wait is a poll with a limit. A step that needs the window fails once the program
// is gone (a crash, say) instead of waiting.
//
// Steps (rows and columns from 0; TEXT is the rest of the line, UTF-8):
//   launch EXE [ARGUMENT]     starts the program and waits for its main window
//   title TEXT                the window's title is TEXT (within 5 s)
//   rows N                    the list has N rows (within 5 s)
//   cell ROW COLUMN TEXT      a cell of the list reads TEXT ("-" for an empty cell)
//   columns-fit N             the list has N columns, all within its width (no scrolling)
//   status PART TEXT          a part of the status bar contains TEXT
//   command NAME              chooses a menu command: open, export-selected, export-all,
//                             export-pictures, with-textures, english, chinese, verify,
//                             import, backup, restore, discard-edit, replace-texture (the
//                             preview's menu command, for its chosen picture), pick-N (the Nth
//                             archive found nearby, from 0) (menus of another process cannot
//                             be read under wine: the unit tests read them)
//   select ROW...             selects those rows only
//   click-column N            clicks the title of column N (sorts by it)
//   filter TEXT               types TEXT (may be empty) into the filter box
//   selected N                N rows are selected
//   busy SECONDS              waits for the work the last command started to run, with the
//                             progress bar shown
//   idle SECONDS              waits for that work to end and the progress bar to go
//   answers                   the window answers a message within 2 s
//   cancel                    clicks Cancel
//   dialog SECONDS TEXT       waits for a dialog of the program that contains TEXT, presses OK
//   shot-dialog SECONDS FILE  waits for a dialog of the program, then takes a shot (below)
//   dialog-text TEXT          a dialog of the program is open and contains TEXT
//   dismiss SECONDS           presses OK in a dialog should one come within the limit
//   open-dialog SECONDS PATH  waits for the open dialog, names PATH in it, presses Open
//   no-dialog                 no dialog of the program is open
//   preview SECONDS TEXT      waits for the preview to show TEXT
//   large-view SECONDS TEXT   double-clicks the preview's first picture; waits for the large
//                             view, whose title contains TEXT
//   large-title TEXT          the large view's title contains TEXT
//   close-large               closes the large view
//   picture-menu              right-clicks the preview's first picture; waits for its menu
//   menu-escape               closes that menu with Escape
//   open PATH                 hands the window a path, as a dropped file (its census, or the
//                             replacement of the preview's chosen texture by a picture, is the
//                             work "busy" and "idle" wait for)
//   shot FILE                 the screen, as a BMP file
//   dialog-rows SECONDS N     waits for a dialog of the program; its list has N rows
//   dialog-cell ROW COLUMN TEXT  a cell of the open dialog's list reads TEXT
//   backup-box STATE          the open dialog's "Back up first" box is checked (1) or not (0)
//   set-backup-box STATE      checks (1) or clears (0) that box
//   dialog-cancel SECONDS     waits for a dialog of the program, presses Cancel
//   same-bytes FILE FILE      the two files hold the same bytes
//   no-file PATH              there is no file or folder at PATH
//   close SECONDS             closes the window; the program ends within the limit
#include <windows.h>

#include <commctrl.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "gui/app_messages.h"
#include "gui/resource_ids.h"
#include "gui/win32_helpers.h"
#include "gui/work_counters.h"

namespace {

constexpr const wchar_t* kMainClass = L"LdExplorerMain";
constexpr const wchar_t* kLargeViewClass = L"LdExplorerLarge";
constexpr const wchar_t* kPopupMenuClass = L"#32768";
constexpr POINT kFirstPicture = {8 + 96, 8 + 18 + 8 + 96};  // the middle of the preview's first picture
constexpr int kProgressBarId = 3;
constexpr int kStatusBarId = 2;
constexpr int kPreviewId = 4;
constexpr int kFilterId = 5;
constexpr DWORD kPollMilliseconds = 50;

std::wstring Wide(const std::string& text) {
  if (text.empty()) return {};
  std::wstring wide(
      static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0)),
      L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                      static_cast<int>(wide.size()));
  return wide;
}

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  std::string bytes(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                                                 nullptr, 0, nullptr, nullptr)),
                    '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
                      static_cast<int>(bytes.size()), nullptr, nullptr);
  return bytes;
}

// Memory in the program's process: what a list or status bar fills must lie there.
class RemoteBuffer {
 public:
  RemoteBuffer(HANDLE process, std::size_t size)
      : process_(process),
        size_(size),
        address_(VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)) {}
  ~RemoteBuffer() {
    if (address_ != nullptr) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
  }
  RemoteBuffer(const RemoteBuffer&) = delete;
  RemoteBuffer& operator=(const RemoteBuffer&) = delete;

  bool Valid() const { return address_ != nullptr; }
  char* At(std::size_t offset) const { return static_cast<char*>(address_) + offset; }
  bool Write(std::size_t offset, const void* data, std::size_t size) const {
    return offset + size <= size_ && WriteProcessMemory(process_, At(offset), data, size, nullptr);
  }
  bool Read(std::size_t offset, void* data, std::size_t size) const {
    return offset + size <= size_ && ReadProcessMemory(process_, At(offset), data, size, nullptr);
  }

 private:
  HANDLE process_;
  std::size_t size_;
  void* address_;
};

// Window searches; callbacks of the system's calling convention, which lambdas lack on x86.
struct TopWindowSearch {
  DWORD Process;
  const wchar_t* ClassName;
  HWND Found;
};

BOOL CALLBACK MatchTopWindow(HWND window, LPARAM state) {
  TopWindowSearch& search = *reinterpret_cast<TopWindowSearch*>(state);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  if (owner == search.Process && wcscmp(name, search.ClassName) == 0 && IsWindowVisible(window)) search.Found = window;
  return search.Found == nullptr;
}

// A visible top-level window of that class and process.
HWND FindTopWindow(DWORD process, const wchar_t* className) {
  TopWindowSearch search{process, className, nullptr};
  EnumWindows(MatchTopWindow, reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

BOOL CALLBACK AddChildText(HWND child, LPARAM state) {
  std::wstring& all = *reinterpret_cast<std::wstring*>(state);
  const LRESULT length = SendMessageW(child, WM_GETTEXTLENGTH, 0, 0);
  std::wstring part(static_cast<std::size_t>(length) + 1, L'\0');
  SendMessageW(child, WM_GETTEXT, part.size(), reinterpret_cast<LPARAM>(part.data()));
  part.resize(static_cast<std::size_t>(length));
  all += L"\n" + part;
  return TRUE;
}

BOOL CALLBACK FindVisibleEdit(HWND child, LPARAM found) {
  wchar_t kind[32] = {};
  GetClassNameW(child, kind, 32);
  if (_wcsicmp(kind, L"Edit") != 0 || !IsWindowVisible(child)) return TRUE;
  *reinterpret_cast<HWND*>(found) = child;
  return FALSE;
}

class Driver {
 public:
  ~Driver() {
    if (process_.hProcess != nullptr) {
      if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process_.hProcess, 99);
      CloseHandle(process_.hProcess);
      CloseHandle(process_.hThread);
    }
  }

  // Runs one step; an empty string when it holds, why not otherwise.
  std::string Step(const std::string& line) {
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    std::string rest;
    std::getline(words >> std::ws, rest);
    if (verb == "launch") return Launch(rest);
    if (verb == "shot") return Shot(Wide(rest));
    if (verb == "same-bytes") return SameBytes(rest);
    if (verb == "no-file") {
      return GetFileAttributesW(Wide(rest).c_str()) == INVALID_FILE_ATTRIBUTES ? "" : "it exists";
    }
    if (process_.hProcess == nullptr) return "no program launched";
    if (verb == "close") return Close(std::stoi(rest));
    if (!Alive()) return "the program has ended";
    if (verb == "title") return Eventually([this] { return WindowText(window_); }, Wide(rest));
    if (verb == "rows") return Eventually([this] { return std::to_wstring(RowCount()); }, Wide(rest));
    if (verb == "cell") return Cell(rest);
    if (verb == "columns-fit") return ColumnsFit(std::stoi(rest));
    if (verb == "status") return Status(rest);
    if (verb == "command") return ChooseCommand(rest);
    if (verb == "select") return Select(rest);
    if (verb == "click-column") return ClickColumn(std::stoi(rest));
    if (verb == "filter") return Filter(Wide(rest));
    if (verb == "selected") return Expect(std::to_wstring(SendMessageW(list_, LVM_GETSELECTEDCOUNT, 0, 0)), Wide(rest));
    if (verb == "busy") return WaitForProgress(std::stoi(rest), true);
    if (verb == "idle") return WaitForProgress(std::stoi(rest), false);
    if (verb == "answers") return Answers();
    if (verb == "cancel") return Cancel();
    if (verb == "dialog") return Dialog(rest);
    if (verb == "open-dialog") return OpenDialog(rest);
    if (verb == "shot-dialog") return ShotOfDialog(rest);
    if (verb == "preview") return Preview(rest);
    if (verb == "large-view") return OpenLargeView(rest);
    if (verb == "picture-menu") return OpenPictureMenu();
    if (verb == "menu-escape") {
      const HWND menu = FindTopWindow(process_.dwProcessId, kPopupMenuClass);
      if (menu == nullptr) return "no menu";
      PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
      return Poll(5, [this] { return FindTopWindow(process_.dwProcessId, kPopupMenuClass) == nullptr; })
                 ? ""
                 : "the menu stays";
    }
    if (verb == "close-large") {
      const HWND view = FindTopWindow(process_.dwProcessId, kLargeViewClass);
      if (view == nullptr) return "no large view";
      PostMessageW(view, WM_CLOSE, 0, 0);
      return Poll(5, [view] { return !IsWindow(view); }) ? "" : "the large view stays";
    }
    if (verb == "large-title") {
      return Eventually([this] { return WindowText(FindTopWindow(process_.dwProcessId, kLargeViewClass)); }, Wide(rest),
                        true);
    }
    if (verb == "dialog-text") {
      const HWND dialog = FindDialog();
      if (dialog == nullptr) return "no dialog";
      const std::wstring text = DialogText(dialog);
      return text.find(Wide(rest)) != std::wstring::npos ? "" : "the dialog reads \"" + Utf8(text) + "\"";
    }
    if (verb == "dismiss") return Dismiss(std::stoi(rest));
    if (verb == "no-dialog")
      return FindDialog() == nullptr ? "" : "a dialog is open: " + Utf8(DialogText(FindDialog()));
    if (verb == "open") return OpenPath(Wide(rest));
    if (verb == "dialog-rows") return DialogRows(rest);
    if (verb == "dialog-cell") return DialogCell(rest);
    if (verb == "backup-box") return BackupBox(rest);
    if (verb == "set-backup-box") return SetBackupBox(rest);
    if (verb == "dialog-cancel") return DialogCancel(std::stoi(rest));
    return "unknown step";
  }

 private:
  bool Alive() const { return WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT; }

  template <typename Condition>
  bool Poll(int seconds, Condition condition) {
    const DWORD limit = GetTickCount() + static_cast<DWORD>(seconds) * 1000;
    for (;;) {
      if (condition()) return true;
      if (static_cast<LONG>(GetTickCount() - limit) >= 0 || !Alive()) return false;
      Sleep(kPollMilliseconds);
    }
  }

  static std::string Expect(const std::wstring& seen, const std::wstring& wanted) {
    return seen == wanted ? "" : "it reads \"" + Utf8(seen) + "\"";
  }

  // What the window shows catches up with what it was told within a few seconds: it reads
  // `wanted`, or contains it.
  template <typename Reading>
  std::string Eventually(Reading read, const std::wstring& wanted, bool contains = false) {
    std::wstring seen;
    Poll(5, [&] {
      seen = read();
      return contains ? seen.find(wanted) != std::wstring::npos : seen == wanted;
    });
    return contains ? (seen.find(wanted) != std::wstring::npos ? "" : "it reads \"" + Utf8(seen) + "\"")
                    : Expect(seen, wanted);
  }

  static std::wstring WindowText(HWND window) {
    wchar_t text[1024] = {};
    GetWindowTextW(window, text, 1024);
    return text;
  }

  std::string Launch(const std::string& rest) {
    std::wstring commandLine = L"\"" + Wide(rest.substr(0, rest.find(' '))) + L"\"";
    if (rest.find(' ') != std::string::npos) commandLine += L" " + Wide(rest.substr(rest.find(' ') + 1));
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process_)) {
      return "CreateProcess failed";
    }
    worksBefore_ = 0;  // a new window: the census of the archive it opens is its first work
    if (!Poll(20, [this] { return (window_ = FindMain()) != nullptr; })) {
      return "no window within 20 s";
    }
    list_ = FindWindowExW(window_, nullptr, WC_LISTVIEWW, nullptr);
    return list_ == nullptr ? "the window has no list" : "";
  }

  HWND FindMain() const { return FindTopWindow(process_.dwProcessId, kMainClass); }
  HWND FindDialog() const { return FindTopWindow(process_.dwProcessId, L"#32770"); }

  static std::wstring DialogText(HWND dialog) {
    std::wstring text = WindowText(dialog);
    EnumChildWindows(dialog, AddChildText, reinterpret_cast<LPARAM>(&text));
    return text;
  }

  int RowCount() const { return static_cast<int>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0)); }

  std::string Cell(const std::string& rest) { return CellOf(list_, rest, true); }

  // `dashIsEmpty`: "-" stands for an empty cell (the main list has such cells; the plan's
  // list writes "-" itself).
  std::string CellOf(HWND list, const std::string& rest, bool dashIsEmpty) {
    std::istringstream words(rest);
    int row = 0;
    int column = 0;
    words >> row >> column;
    std::string wanted;
    std::getline(words >> std::ws, wanted);
    if (dashIsEmpty && wanted == "-") wanted.clear();
    constexpr std::size_t kTextOffset = sizeof(LVITEMW);
    constexpr int kTextChars = 512;
    RemoteBuffer buffer(process_.hProcess, kTextOffset + kTextChars * sizeof(wchar_t));
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = reinterpret_cast<wchar_t*>(buffer.At(kTextOffset));
    item.cchTextMax = kTextChars;
    const wchar_t none = L'\0';
    if (!buffer.Valid() || !buffer.Write(0, &item, sizeof(item)) || !buffer.Write(kTextOffset, &none, sizeof(none))) {
      return "no memory in the program's process";
    }
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(buffer.At(0)));
    std::wstring text(kTextChars, L'\0');
    buffer.Read(kTextOffset, text.data(), kTextChars * sizeof(wchar_t));
    text.resize(wcslen(text.c_str()));
    return Expect(text, Wide(wanted));
  }

  std::string ColumnsFit(int wanted) {
    const auto header = reinterpret_cast<HWND>(SendMessageW(list_, LVM_GETHEADER, 0, 0));
    const auto count = static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    if (count != wanted) return "the list has " + std::to_string(count) + " columns";
    LRESULT total = 0;
    for (WPARAM column = 0; column < static_cast<WPARAM>(count); ++column) {
      total += SendMessageW(list_, LVM_GETCOLUMNWIDTH, column, 0);
    }
    RECT inside{};
    GetClientRect(list_, &inside);
    return total <= inside.right
               ? ""
               : "the columns take " + std::to_string(total) + " pixels of " + std::to_string(inside.right);
  }

  std::string Status(const std::string& rest) {
    std::istringstream words(rest);
    int part = 0;
    words >> part;
    std::string wanted;
    std::getline(words >> std::ws, wanted);
    const HWND bar = GetDlgItem(window_, kStatusBarId);
    const auto length =
        static_cast<std::size_t>(LOWORD(SendMessageW(bar, SB_GETTEXTLENGTHW, static_cast<WPARAM>(part), 0)));
    RemoteBuffer buffer(process_.hProcess, (length + 1) * sizeof(wchar_t));
    if (!buffer.Valid()) return "no memory in the program's process";
    SendMessageW(bar, SB_GETTEXTW, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(buffer.At(0)));
    std::wstring text(length + 1, L'\0');
    buffer.Read(0, text.data(), text.size() * sizeof(wchar_t));
    text.resize(wcslen(text.c_str()));
    return text.find(Wide(wanted)) != std::wstring::npos ? "" : "it reads \"" + Utf8(text) + "\"";
  }

  std::string ChooseCommand(const std::string& name) {
    using namespace ldporter::gui;
    // Those that may start work; the others change only what the window shows.
    const struct {
      const char* Name;
      ldporter::gui::Command Id;
      bool StartsWork;
    } commands[] = {
        {"open", kCommandOpen, true},
        {"export-selected", kCommandExportSelected, true},
        {"export-all", kCommandExportAll, true},
        {"export-pictures", kCommandExportPictures, true},
        {"with-textures", kCommandWithTextures, false},
        {"english", kCommandEnglish, false},
        {"chinese", kCommandChinese, false},
        {"verify", kCommandVerify, true},
        {"import", kCommandImport, true},
        {"backup", kCommandBackup, true},
        {"restore", kCommandRestore, true},
        {"discard-edit", kCommandDiscardEdit, false},
        {"replace-texture", kCommandReplaceTexture, true},
    };
    int id = -1;
    bool startsWork = true;
    for (const auto& command : commands) {
      if (name == command.Name) {
        id = command.Id;
        startsWork = command.StartsWork;
      }
    }
    if (name.starts_with("pick-")) id = kCommandPickFirst + std::stoi(name.substr(5));
    if (id < 0) return "no such command";
    if (startsWork) worksBefore_ = ldporter::gui::WorkCounters::StartedOf(window_);
    // Sent, so that the next step sees the work it starts; a command that opens a dialog
    // returns only when the dialog goes, so the wait is short and its end not a failure.
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window_, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0, SMTO_NORMAL, 1000, &result);
    return "";
  }

  // A press and a release in the middle of the column's title, as the mouse makes them.
  std::string ClickColumn(int column) {
    const auto header = reinterpret_cast<HWND>(SendMessageW(list_, LVM_GETHEADER, 0, 0));
    RECT bounds{};
    if (header == nullptr || !GetClientRect(header, &bounds)) return "no column titles";
    LRESULT left = 0;
    for (WPARAM before = 0; before < static_cast<WPARAM>(column); ++before) {
      left += SendMessageW(list_, LVM_GETCOLUMNWIDTH, before, 0);
    }
    const LRESULT width = SendMessageW(list_, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0);
    if (width <= 0) return "no such column";
    const LPARAM point = MAKELPARAM(static_cast<int>(left + width / 2), bounds.bottom / 2);
    DWORD_PTR result = 0;
    SendMessageTimeoutW(header, WM_LBUTTONDOWN, MK_LBUTTON, point, SMTO_NORMAL, 5000, &result);
    SendMessageTimeoutW(header, WM_LBUTTONUP, 0, point, SMTO_NORMAL, 5000, &result);
    return "";
  }

  std::string Filter(const std::wstring& text) {
    const HWND box = GetDlgItem(window_, kFilterId);
    if (box == nullptr) return "no filter box";
    DWORD_PTR result = 0;
    SendMessageTimeoutW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_NORMAL, 5000, &result);
    return "";
  }

  std::string Select(const std::string& rest) {
    RemoteBuffer buffer(process_.hProcess, sizeof(LVITEMW));
    if (!buffer.Valid()) return "no memory in the program's process";
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = 0;
    buffer.Write(0, &item, sizeof(item));
    SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(buffer.At(0)));
    std::istringstream rows(rest);
    int row = 0;
    item.state = LVIS_SELECTED;
    item.stateMask = LVIS_SELECTED;
    buffer.Write(0, &item, sizeof(item));
    while (rows >> row)
      SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(buffer.At(0)));
    const auto selected = static_cast<int>(SendMessageW(list_, LVM_GETSELECTEDCOUNT, 0, 0));
    return selected > 0 ? "" : "nothing is selected";
  }

  // The work the last command started: "busy" finds it running with the progress bar
  // shown, "idle" finds it ended and the bar gone. The window's counts of works started and
  // ended tell which work is which, however briefly it ran.
  std::string WaitForProgress(int seconds, bool shown) {
    using ldporter::gui::WorkCounters;
    const HWND bar = GetDlgItem(window_, kProgressBarId);
    if (bar == nullptr) return "no progress bar";
    std::uintptr_t started = 0;
    std::uintptr_t ended = 0;
    bool visible = false;
    Poll(seconds, [&] {
      ended = WorkCounters::EndedOf(window_);
      started = WorkCounters::StartedOf(window_);
      visible = IsWindowVisible(bar) != FALSE;
      const bool running = started > worksBefore_ && ended < started;
      return shown ? running && visible : started > worksBefore_ && !running && !visible;
    });
    if (started <= worksBefore_) return "the command started no work in time";
    if (!shown) return ended < started || visible ? "the progress bar did not go in time" : "";
    if (ended >= started) return "the work ended before it was seen running: it is too short to test";
    return visible ? "" : "the progress bar did not show while the work ran";
  }

  std::string Answers() {
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(window_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &result) != 0 ? ""
                                                                                             : "no answer within 2 s";
  }

  std::string Cancel() {
    const HWND button = GetDlgItem(window_, ldporter::gui::kCommandCancel);
    if (button == nullptr || !IsWindowVisible(button)) return "no Cancel button";
    PostMessageW(window_, WM_COMMAND, MAKEWPARAM(ldporter::gui::kCommandCancel, BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
    return "";
  }

  std::string Dialog(const std::string& rest) {
    const std::size_t space = rest.find(' ');
    const int seconds = std::stoi(rest.substr(0, space));
    const std::wstring wanted = space == std::string::npos ? L"" : Wide(rest.substr(space + 1));
    HWND dialog = nullptr;
    if (!Poll(seconds, [this, &dialog] { return (dialog = FindDialog()) != nullptr; })) return "no dialog in time";
    const std::wstring text = DialogText(dialog);
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    if (!Poll(5, [dialog] { return !IsWindow(dialog) || !IsWindowVisible(dialog); })) return "the dialog stays";
    return text.find(wanted) != std::wstring::npos ? "" : "the dialog reads \"" + Utf8(text) + "\"";
  }

  std::string Preview(const std::string& rest) {
    const std::size_t space = rest.find(' ');
    const std::wstring wanted = Wide(rest.substr(space + 1));
    const HWND pane = GetDlgItem(window_, kPreviewId);
    std::wstring text;
    if (Poll(std::stoi(rest.substr(0, space)),
             [&] { return (text = WindowText(pane)).find(wanted) != std::wstring::npos; }))
      return "";
    return "the preview reads \"" + Utf8(text) + "\"";
  }

  std::string OpenLargeView(const std::string& rest) {
    const std::size_t space = rest.find(' ');
    const std::wstring wanted = Wide(rest.substr(space + 1));
    PostMessageW(GetDlgItem(window_, kPreviewId), WM_LBUTTONDBLCLK, MK_LBUTTON,
                 MAKELPARAM(kFirstPicture.x, kFirstPicture.y));
    std::wstring title;
    if (Poll(std::stoi(rest.substr(0, space)), [&] {
          const HWND view = FindTopWindow(process_.dwProcessId, kLargeViewClass);
          return view != nullptr && (title = WindowText(view)).find(wanted) != std::wstring::npos;
        }))
      return "";
    return title.empty() ? "no large view in time" : "the large view's title reads \"" + Utf8(title) + "\"";
  }

  std::string OpenPictureMenu() {
    const HWND pane = GetDlgItem(window_, kPreviewId);
    POINT screen = kFirstPicture;
    ClientToScreen(pane, &screen);
    PostMessageW(pane, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(pane), MAKELPARAM(screen.x, screen.y));
    return Poll(5, [this] { return FindTopWindow(process_.dwProcessId, kPopupMenuClass) != nullptr; })
               ? ""
               : "no menu in time";
  }

  std::string ShotOfDialog(const std::string& rest) {
    const std::size_t space = rest.find(' ');
    if (!Poll(std::stoi(rest.substr(0, space)), [this] { return FindDialog() != nullptr; })) return "no dialog in time";
    return Shot(Wide(rest.substr(space + 1)));
  }

  std::string Dismiss(int seconds) {
    HWND dialog = nullptr;
    if (!Poll(seconds, [this, &dialog] { return (dialog = FindDialog()) != nullptr; }))
      return Alive() ? "" : "the program has ended";
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    return Poll(5, [dialog] { return !IsWindow(dialog); }) ? "" : "the dialog stays";
  }

  std::string OpenDialog(const std::string& rest) {
    const std::size_t space = rest.find(' ');
    const int seconds = std::stoi(rest.substr(0, space));
    const std::wstring path = Wide(rest.substr(space + 1));
    HWND dialog = nullptr;
    if (!Poll(seconds, [this, &dialog] { return (dialog = FindDialog()) != nullptr; })) return "no dialog in time";
    // The file name box: the dialog's first visible edit, wherever it lies.
    HWND name = nullptr;
    EnumChildWindows(dialog, FindVisibleEdit, reinterpret_cast<LPARAM>(&name));
    if (name == nullptr) return "no file name box in \"" + Utf8(DialogText(dialog)) + "\"";
    SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    if (!Poll(5, [dialog] { return !IsWindow(dialog); })) return "the dialog stays";
    return "";
  }

  std::string OpenPath(const std::wstring& path) {
    worksBefore_ = ldporter::gui::WorkCounters::StartedOf(window_);
    COPYDATASTRUCT data{ldporter::gui::kCopyDataOpenPath, static_cast<DWORD>(path.size() * sizeof(wchar_t)),
                        const_cast<wchar_t*>(path.data())};
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window_, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_NORMAL, 10000, &result);
    return result == TRUE ? "" : "the window did not take the path";
  }

  std::string Close(int seconds) {
    if (Alive()) PostMessageW(window_, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process_.hProcess, static_cast<DWORD>(seconds) * 1000) != WAIT_OBJECT_0) {
      return "the program did not end in time";
    }
    DWORD code = 0;
    GetExitCodeProcess(process_.hProcess, &code);
    return code == 0 ? "" : "the program ended with status " + std::to_string(code);
  }

  // The list of the dialog that is open.
  HWND DialogList() const {
    const HWND dialog = FindDialog();
    return dialog == nullptr ? nullptr : FindWindowExW(dialog, nullptr, WC_LISTVIEWW, nullptr);
  }

  std::string DialogRows(const std::string& rest) {
    const std::size_t space = rest.find(' ');
    HWND list = nullptr;
    if (!Poll(std::stoi(rest.substr(0, space)), [this, &list] { return (list = DialogList()) != nullptr; })) {
      return "no dialog with a list in time";
    }
    return Expect(std::to_wstring(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)), Wide(rest.substr(space + 1)));
  }

  std::string DialogCell(const std::string& rest) {
    const HWND list = DialogList();
    return list == nullptr ? "no dialog with a list" : CellOf(list, rest, false);
  }

  HWND BackupBoxOfDialog() const {
    const HWND dialog = FindDialog();
    return dialog == nullptr ? nullptr : GetDlgItem(dialog, IDC_PLAN_BACKUP);
  }

  std::string BackupBox(const std::string& state) {
    const HWND box = BackupBoxOfDialog();
    if (box == nullptr) return "no dialog with the backup box";
    return Expect(SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED ? L"1" : L"0", Wide(state));
  }

  std::string SetBackupBox(const std::string& state) {
    const HWND box = BackupBoxOfDialog();
    if (box == nullptr) return "no dialog with the backup box";
    SendMessageW(box, BM_SETCHECK, state == "1" ? BST_CHECKED : BST_UNCHECKED, 0);
    return "";
  }

  std::string DialogCancel(int seconds) {
    HWND dialog = nullptr;
    if (!Poll(seconds, [this, &dialog] { return (dialog = FindDialog()) != nullptr; })) return "no dialog in time";
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    return Poll(5, [dialog] { return !IsWindow(dialog); }) ? "" : "the dialog stays";
  }

  static std::string SameBytes(const std::string& rest) {
    const std::size_t space = rest.find(' ');
    std::ifstream first(Wide(rest.substr(0, space)).c_str(), std::ios::binary);
    std::ifstream second(Wide(rest.substr(space + 1)).c_str(), std::ios::binary);
    if (!first || !second) return "cannot read both files";
    std::string a(1 << 20, '\0');
    std::string b(1 << 20, '\0');
    for (std::uint64_t offset = 0;; offset += static_cast<std::uint64_t>(first.gcount())) {
      first.read(a.data(), static_cast<std::streamsize>(a.size()));
      second.read(b.data(), static_cast<std::streamsize>(b.size()));
      if (first.gcount() != second.gcount() || a.compare(0, static_cast<std::size_t>(first.gcount()), b, 0,
                                                         static_cast<std::size_t>(second.gcount())) != 0) {
        return "they differ within the MiB from byte " + std::to_string(offset);
      }
      if (first.gcount() == 0) return "";
    }
  }

  static std::string Shot(const std::wstring& file) {
    Sleep(300);  // what has just changed is painted
    const HDC screen = GetDC(nullptr);
    const int width = GetDeviceCaps(screen, HORZRES);
    const int height = GetDeviceCaps(screen, VERTRES);
    BITMAPINFO info = ldporter::gui::RgbBitmapInfo(width, height, 24);
    void* bits = nullptr;
    const HBITMAP picture = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HDC memory = CreateCompatibleDC(screen);
    const HGDIOBJ old = SelectObject(memory, picture);
    BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    GdiFlush();
    const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3U;
    const DWORD pixels = stride * static_cast<DWORD>(height);
    BITMAPFILEHEADER header{};
    header.bfType = 0x4D42;
    header.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    header.bfSize = header.bfOffBits + pixels;
    std::ofstream out(file.c_str(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(&header), sizeof(header));
    out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof(info.bmiHeader));
    out.write(static_cast<const char*>(bits), static_cast<std::streamsize>(pixels));
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(picture);
    ReleaseDC(nullptr, screen);
    return out ? "" : "cannot write the picture";
  }

  PROCESS_INFORMATION process_{};
  HWND window_ = nullptr;
  HWND list_ = nullptr;
  std::uintptr_t worksBefore_ = 0;  // works the window had started before the last that may start one
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const bool times = argc == 3 && std::wstring(argv[1]) == L"--times";
  if (argc != 2 && !times) {
    std::fputs("usage: explorer_driver [--times] SCRIPT\n", stderr);
    return 100;
  }
  std::ifstream script(argv[argc - 1]);
  if (!script) {
    std::fputs("cannot read the script\n", stderr);
    return 100;
  }
  Driver driver;
  int failures = 0;
  std::string line;
  while (std::getline(script, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const DWORD started = GetTickCount();
    const std::string why = driver.Step(line);
    if (why.empty() && times) {
      std::printf("ok %lu ms: %s\n", static_cast<unsigned long>(GetTickCount() - started), line.c_str());
    } else if (why.empty()) {
      std::printf("ok: %s\n", line.c_str());
    } else {
      std::printf("FAIL: %s: %s\n", line.c_str(), why.c_str());
      ++failures;
    }
    std::fflush(stdout);
  }
  return failures;
}

// The window's own messages, numbered from one base, and the command ids of its menu.
#pragma once

#include <windows.h>

namespace ldporter::gui {

inline constexpr UINT kMessageBase = WM_APP + 0x100;
inline constexpr UINT kJobFinished = kMessageBase + 2;   // a worker's thread has ended its work
inline constexpr UINT kOpenPending = kMessageBase + 3;   // a path handed over by WM_COPYDATA waits
inline constexpr UINT kPreviewReady = kMessageBase + 4;  // a preview is made; lParam: its PreviewJob

// The menu's commands (WM_COMMAND ids).
enum Command : WORD {
  kCommandOpen = 100,
  kCommandExportSelected,
  kCommandExportAll,
  kCommandExit,
  kCommandWithTextures,
  kCommandEnglish,
  kCommandChinese,
  kCommandVerify,
  kCommandCancel,
  kCommandExportPictures,
  kCommandPickFirst = 200,  // the archives found nearby, in the File menu: 200, 201, ...
  kCommandPickLast = 299,
  kCommandImport = 300,  // the commands that write: import, and the archive's backup
  kCommandBackup,
  kCommandRestore,
  kCommandDiscardEdit,
  kCommandReplaceTexture,  // the preview's menu: the chosen texture from a picture
};

// WM_COPYDATA with this dwData carries a path (UTF-16, no terminator) to open, as a file
// dropped on the window would be.
inline constexpr ULONG_PTR kCopyDataOpenPath = 0x4C444F50;  // "LDOP"

// Window properties that count the long works started and ended since the window was
// made (a number, not a handle): other processes read them with GetProp, without waiting
// for the window.
inline constexpr const wchar_t* kWorksStartedProperty = L"LdExplorerWorksStarted";
inline constexpr const wchar_t* kWorksEndedProperty = L"LdExplorerWorksEnded";

}  // namespace ldporter::gui

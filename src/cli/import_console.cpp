/*
 * Puts import's events into console lines. FileSkipped and FileImported write theirs as the run
 * reports each file, and Ended adds at most one line for the ending the run returned. Messages
 * about a single file start with its name, the others stand alone.
 */
#include "cli/import_console.h"

#include <string_view>

#include "cli/archive_messages.h"
#include "platform/platform.h"

namespace ldporter {
namespace {

// The name is written directly before the text, so each text passed in starts with a space and
// brings its own line feed.
void PrintFileMessage(const std::wstring& foundName, std::wstring_view text) {
  platform::ConsoleWrite(foundName);
  platform::ConsoleWrite(text);
}

}  // namespace

void ImportConsole::FileSkipped(const std::wstring& name, SkipReason reason) {
  // Only a number outside the table is told: other names are not entry files at all.
  if (reason == SkipReason::kNoSuchEntry) PrintFileMessage(name, L" 文件编号超出范围！\n");
}

void ImportConsole::FileImported(const ImportedFile& file) {
  // Two flags choose one of four wordings: any placement other than kInPlace is told as an
  // addition (添加), so a compressed file placed elsewhere reads 添加压缩文件.
  const bool inPlace = file.Placement.Where == Placement::kInPlace;
  platform::ConsoleWrite(L"向 ");
  platform::ConsoleWrite(archiveFileName_);
  if (file.Compressed) {
    platform::ConsoleWrite(inPlace ? L" 中导入压缩文件 " : L" 中添加压缩文件 ");
  } else {
    platform::ConsoleWrite(inPlace ? L" 中导入未压缩文件 " : L" 中添加未压缩文件 ");
  }
  platform::ConsoleWrite(file.Name);
  platform::ConsoleWrite(L" 成功！\n");
}

// The ending's File is read only for reasons that concern one file, and Index only for an
// unreadable index. There is no default case, so a reason not listed prints nothing.
void ImportConsole::Ended(const ImportEnding& ending) const {
  using Reason = ImportEnding::Reason;
  switch (ending.Why) {
    case Reason::kFinished: return;
    case Reason::kImportDirMissing: platform::ConsoleWrite(L"导入目录不存在！\n"); return;
    case Reason::kArchiveMissing: PrintArchiveMissing(archiveFileName_); return;
    case Reason::kIndexUnreadable: PrintIndexFailure(ending.Index); return;
    case Reason::kNoFiles: platform::ConsoleWrite(L"未找到可以导入的文件！\n"); return;
    case Reason::kBlockSizeNot2048: platform::ConsoleWrite(L"LINKDATA 文件块大小不是 2048，无法导入！\n"); return;
    case Reason::kArchiveInUse:
    case Reason::kArchiveNotWritable: platform::ConsoleWrite(L"打开 LINKDATA 文件失败！\n"); return;
    case Reason::kFileNotOpened: PrintFileMessage(ending.File, L" 文件打开失败！\n"); return;
    case Reason::kFileNotRead: PrintFileMessage(ending.File, L" 文件读取出错！\n"); return;
    case Reason::kFileTooLarge: PrintFileMessage(ending.File, L" 文件太大，无法导入！\n"); return;
    case Reason::kFileNotEncoded: PrintFileMessage(ending.File, L" 文件压缩失败！\n"); return;
    case Reason::kFileTooFarPastTheEnd:
      PrintFileMessage(ending.File, L" 无法添加：LINKDATA 文件的条目表远远超出文件末尾，文件已损坏！\n");
      return;
    // The front end calls EndAsInterrupted once Ended has returned, so this line has to be written
    // before that.
    case Reason::kInterrupted: platform::ConsoleWrite(L"导入被中断，之后的文件未导入！\n"); return;
    case Reason::kWriteFailed: PrintFileMessage(ending.File, L" 写入 LINKDATA 文件出错！\n"); return;
    case Reason::kNoMemory: PrintOutOfMemory(); return;
  }
}

}  // namespace ldporter

/*
 * Puts export's events into console lines. The reporter calls write theirs while the run is under
 * way, and Ended takes the ending that the run returned and tells why it stopped short. A finished
 * run gets no closing line.
 */
#include "cli/export_console.h"

#include "cli/archive_messages.h"
#include "common/workspace.h"
#include "platform/platform.h"

namespace ldporter {

void ExportConsole::EntryExported(std::uint32_t /*entry*/, const std::wstring& path) {
  platform::ConsoleWrite(L"从 ");
  platform::ConsoleWrite(archiveFileName_);
  platform::ConsoleWrite(L" 中导出文件 ");
  platform::ConsoleWrite(path);
  platform::ConsoleWrite(L" 成功！\n");
}

// Only the kind of failure is passed in, so the line names neither the entry nor the texture.
void ExportConsole::TextureFailed(TextureFailure failure) {
  switch (failure) {
    case TextureFailure::kFileNotCreated: platform::ConsoleWrite(L"创建贴图文件失败！\n"); return;
    case TextureFailure::kNoMemory: platform::ConsoleWrite(L"分配贴图内存失败！\n"); return;
  }
}

void ExportConsole::Ended(const ExportEnding& ending) const {
  using Reason = ExportEnding::Reason;
  switch (ending.Why) {
    case Reason::kFinished:
    case Reason::kStopped: return;  // never asked for here
    case Reason::kArchiveMissing: PrintArchiveMissing(archiveFileName_); return;
    // The ending's Index field is read for this reason alone.
    case Reason::kIndexUnreadable: PrintIndexFailure(ending.Index); return;
    case Reason::kEntryUnreadable: platform::ConsoleWrite(L"读取文件出错！\n"); return;
    case Reason::kEntryUndecodable:
      // The decoder's complaint has no line feed: the failure line follows on the same line.
      if (ending.Decoding == DecodeStatus::kLengthMismatch) platform::ConsoleWrite(L"解压后的数据长度出错！");
      // The ending carries just the entry's number, so the file name is composed here, whereas
      // EntryExported is handed a path ready to print.
      platform::ConsoleWrite(L"解压文件 ");
      platform::ConsoleWrite(EntryFileName(ending.Entry));
      platform::ConsoleWrite(L" 出错！\n");
      return;
    case Reason::kFileNotCreated: platform::ConsoleWrite(L"创建文件失败！\n"); return;
    case Reason::kFileNotWritten: platform::ConsoleWrite(L"写入文件失败！\n"); return;
    case Reason::kNoMemory: PrintOutOfMemory(); return;
  }
}

}  // namespace ldporter

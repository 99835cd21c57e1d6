/*
 * Writes the messages about the archive as a whole that export and import share, each a complete
 * line, with shortage of memory passed on to one common function.
 */
#include "cli/archive_messages.h"

#include "platform/platform.h"

namespace ldporter {

void PrintArchiveMissing(std::wstring_view archiveFileName) {
  platform::ConsoleWrite(L"文件“");
  platform::ConsoleWrite(archiveFileName);
  platform::ConsoleWrite(L"”不存在！\n");
}

void PrintIndexFailure(IndexFailure failure) {
  switch (failure) {
    // An archive in use is told as one that could not be opened.
    case IndexFailure::kOpenFailed:
    case IndexFailure::kInUse: platform::ConsoleWrite(L"打开文件失败！\n"); return;
    case IndexFailure::kReadFailed: platform::ConsoleWrite(L"读取文件出错！\n"); return;
    case IndexFailure::kBadMagic: platform::ConsoleWrite(L"LINKDATA 文件格式错误！\n"); return;
    case IndexFailure::kNoMemory: PrintOutOfMemory(); return;
  }
}

void PrintOutOfMemory() { platform::ConsoleWrite(L"内存不足！\n"); }

}  // namespace ldporter

// Console messages that export and import share.
#pragma once

#include <string_view>

#include "platform/platform.h"

namespace ldporter {

inline void PrintArchiveMissing(std::wstring_view archiveFileName) {
  platform::ConsoleWrite(L"文件“");
  platform::ConsoleWrite(archiveFileName);
  platform::ConsoleWrite(L"”不存在！\n");
}

// Ends an operation whose buffers could not be allocated.
inline void PrintOutOfMemory() { platform::ConsoleWrite(L"内存不足！\n"); }

}  // namespace ldporter

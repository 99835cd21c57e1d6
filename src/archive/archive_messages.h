// Console messages, and their occasions, that export and import share.
#pragma once

#include <new>
#include <stdexcept>
#include <string_view>

#include "platform/platform.h"

namespace ldporter {

inline void PrintArchiveMissing(std::wstring_view archiveFileName) {
  platform::ConsoleWrite(L"文件“");
  platform::ConsoleWrite(archiveFileName);
  platform::ConsoleWrite(L"”不存在！\n");
}

inline void PrintOutOfMemory() { platform::ConsoleWrite(L"内存不足！\n"); }

// Runs an operation; when its buffers cannot be had (an allocation fails, or a buffer is
// larger than this build can address), it ends with the out-of-memory message.
template <class Operation>
void EndingWhenOutOfMemory(const Operation& operation) {
  try {
    operation();
  } catch (const std::bad_alloc&) {
    PrintOutOfMemory();
  } catch (const std::length_error&) {
    PrintOutOfMemory();
  }
}

}  // namespace ldporter

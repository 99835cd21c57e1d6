// ldporter's messages about the archive itself, which export and import share.
#pragma once

#include <string_view>

#include "archive/archive_index.h"

namespace ldporter {

// 文件“<name>”不存在！
void PrintArchiveMissing(std::wstring_view archiveFileName);

void PrintIndexFailure(IndexFailure failure);

void PrintOutOfMemory();

}  // namespace ldporter

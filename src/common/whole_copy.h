// A file copied whole to another path: written under a temporary name and given its name
// only once it is whole and on the disk, so that a file there already is replaced only by
// a whole copy.
#pragma once

#include <string>

namespace ldporter {

enum class CopyOutcome { kCopied, kSourceUnreadable, kTargetUnwritable };

CopyOutcome CopyWholeFile(const std::wstring& from, const std::wstring& to);

}  // namespace ldporter

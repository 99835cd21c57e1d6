/*
 * Finds out whether a directory is held open by renaming it to a sibling ending in ".moved" and,
 * if that works, back again.
 */
#include <windows.h>

#include <stdexcept>
#include <string>

#include "support/held_open.h"

namespace ldporter::testing {

// A directory that a handle holds open cannot be renamed.
bool IsHeldOpen(const std::filesystem::path& directory) {
  const std::wstring name = directory.wstring();
  const std::wstring moved = name + L".moved";
  if (MoveFileW(name.c_str(), moved.c_str()) == 0) {
    // Only a sharing violation counts as held open; another failure, such as a missing directory,
    // throws instead of passing for an answer.
    if (GetLastError() == ERROR_SHARING_VIOLATION) return true;
    throw std::runtime_error("cannot rename " + directory.string());
  }
  if (MoveFileW(moved.c_str(), name.c_str()) == 0) throw std::runtime_error("cannot rename back " + directory.string());
  return false;
}

}  // namespace ldporter::testing

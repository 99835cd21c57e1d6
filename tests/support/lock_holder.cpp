// ldporter_lock_holder shared|exclusive PATH: takes the lock of the file at PATH as our
// programs take an archive's, says "held", and keeps it until standard input ends. Says
// "in use" or "not opened" instead, with status 1, when it cannot have it. Built for each
// build, so that the tests hold a lock as the program under test's own platform takes it.
#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "platform/file_lock.h"
#include "platform/platform.h"

namespace ldporter {

int ProgramMain(const std::vector<std::wstring>& arguments) {
  using platform::FileLock;
  platform::InitConsole();
  if (arguments.size() != 3 || (arguments[1] != L"shared" && arguments[1] != L"exclusive")) {
    platform::ErrorWrite(L"usage: ldporter_lock_holder shared|exclusive PATH\n");
    return 2;
  }
  const FileLock::Kind kind = arguments[1] == L"shared" ? FileLock::Kind::kShared : FileLock::Kind::kExclusive;
  const std::variant<FileLock, FileLock::Refusal> lock = FileLock::Take(arguments[2], kind);
  if (const FileLock::Refusal* refusal = std::get_if<FileLock::Refusal>(&lock)) {
    platform::ConsoleWrite(*refusal == FileLock::Refusal::kInUse ? L"in use\n" : L"not opened\n");
    return 1;
  }
  platform::ConsoleWrite(L"held\n");
  while (std::fgetc(stdin) != EOF) {
  }
  return 0;
}

}  // namespace ldporter

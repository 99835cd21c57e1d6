// POSIX entry point: arguments arrive as bytes and are taken as UTF-8.
#include <malloc.h>

#include <string>
#include <vector>

#include "platform/utf8.h"

// Defined by the front end of the program this file is linked into.
namespace ldporter {
int ProgramMain(const std::vector<std::wstring>& arguments);
}

int main(int argc, char** argv) {
  // Entries are decoded on several threads at once. glibc raises its mmap threshold after
  // the first large free, and the freed entries of every thread's arena then stay with
  // the process; a fixed threshold gives every large buffer back when it is released, as
  // the Windows heap does. Fixing it also fixes the trim threshold, at 128 KiB, and every
  // zlib call's state (some 300 KiB at level 9) would then go back to the system each
  // time: a few MiB of small blocks stay with each thread.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  mallopt(M_TRIM_THRESHOLD, 4 << 20);
  std::vector<std::wstring> arguments;
  arguments.reserve(static_cast<std::size_t>(argc));
  for (int i = 0; i < argc; ++i) arguments.push_back(ldporter::platform::DecodeUtf8(argv[i]));
  return ldporter::ProgramMain(arguments);
}

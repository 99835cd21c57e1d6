// POSIX entry point: arguments arrive as bytes and are taken as UTF-8.
#include <malloc.h>

#include <string>
#include <vector>

#include "platform/memory_settings.h"
#include "platform/utf8.h"

// Defined by the front end of the program this file is linked into.
namespace ldporter {
int ProgramMain(const std::vector<std::wstring>& arguments);
}

int main(int argc, char** argv) {
  // Why: platform/memory_settings.h.
  mallopt(M_MMAP_THRESHOLD, ldporter::kHeapMapThreshold);
  mallopt(M_TRIM_THRESHOLD, ldporter::kHeapTrimThreshold);
  std::vector<std::wstring> arguments;
  arguments.reserve(static_cast<std::size_t>(argc));
  for (int i = 0; i < argc; ++i) arguments.push_back(ldporter::platform::DecodeUtf8(argv[i]));
  return ldporter::ProgramMain(arguments);
}

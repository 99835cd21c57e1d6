// POSIX entry point: arguments arrive as bytes and are taken as UTF-8.
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/utf8.h"

int main(int argc, char** argv) {
  std::vector<std::wstring> arguments;
  arguments.reserve(static_cast<std::size_t>(argc));
  for (int i = 0; i < argc; ++i) arguments.push_back(ldporter::platform::DecodeUtf8(argv[i]));
  return ldporter::ProgramMain(arguments);
}

// Windows entry point: the wide command line, as the system gives it.
#include <string>
#include <vector>

#include "platform/platform.h"

int wmain(int argc, wchar_t** argv) { return ldporter::ProgramMain(std::vector<std::wstring>(argv, argv + argc)); }

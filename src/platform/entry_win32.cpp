// Windows entry point: the wide command line, as the system gives it.
#include <string>
#include <vector>

// Defined by the front end of the program this file is linked into.
namespace ldporter {
int ProgramMain(const std::vector<std::wstring>& arguments);
}

int wmain(int argc, wchar_t** argv) { return ldporter::ProgramMain(std::vector<std::wstring>(argv, argv + argc)); }

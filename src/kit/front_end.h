// ldkit's front end.
#pragma once

#include <string>
#include <vector>

namespace ldporter {

// The program's own entry, which the platform's main function calls with every argument,
// the program path included, as wide text. Runs one command and returns its exit status
// (see kit::ExitStatus).
int ProgramMain(const std::vector<std::wstring>& arguments);

}  // namespace ldporter

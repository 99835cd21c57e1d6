// ldporter's front end.
#pragma once

#include <string>
#include <vector>

namespace ldporter {

// The program's own entry, which the platform's main function calls with every argument,
// the program path included, as wide text. Sets up the console, reads the command line and
// runs one operation. Every run returns 0; only a run that reached export ends without
// waiting for a key.
int ProgramMain(const std::vector<std::wstring>& arguments);

}  // namespace ldporter

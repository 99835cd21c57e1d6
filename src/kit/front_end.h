// ldkit's front end.
#pragma once

#include <string>
#include <vector>

namespace ldporter {

// The program's own entry, which the platform's main function calls with every argument,
// the program path included, as wide text. Runs one command and returns its exit status
// (see kit::ExitStatus); started from Explorer, it says how to go on and waits for a key
// before its window closes (see explorer_start.h).
int ProgramMain(const std::vector<std::wstring>& arguments);

namespace kit {

// Runs the command that the arguments name, as ProgramMain takes them, and returns its
// exit status.
int RunCommandLine(const std::vector<std::wstring>& arguments);

}  // namespace kit
}  // namespace ldporter

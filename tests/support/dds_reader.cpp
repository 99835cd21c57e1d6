#include "support/dds_reader.h"

#include <sys/wait.h>

#include <cstdio>

#include "support/temp_dir.h"

namespace ldporter::testing {
namespace {

// Runs one of the reader scripts with Debian's python3: its exit code and what it printed.
DdsReaderVerdict RunScript(const char* script, const std::string& arguments) {
  const std::string command =
      std::string("'") + LDPORTER_DDS_READER_PYTHON + "' '" + script + "' " + arguments + " 2>&1";
  DdsReaderVerdict verdict;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return verdict;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) verdict.Output += buffer;
  const int status = pclose(pipe);
  verdict.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return verdict;
}

// Appended piece by piece: gcc 12 warns of an overlap in "'" + path + "'" that is none.
std::string Quoted(const std::filesystem::path& path) {
  std::string quoted = "'";
  quoted += path.string();
  quoted += '\'';
  return quoted;
}

}  // namespace

DdsReaderVerdict CheckWithDdsReaders(const std::filesystem::path& file, const std::string& expected) {
  return RunScript(LDPORTER_DDS_READER_CHECK, Quoted(file) + " " + expected);
}

PillowLevels DecodeWithPillow(const std::filesystem::path& file, std::uint32_t levelCount,
                              const std::filesystem::path& scratch) {
  const DdsReaderVerdict run =
      RunScript(LDPORTER_PILLOW_LEVELS, Quoted(file) + " " + std::to_string(levelCount) + " " + Quoted(scratch));
  PillowLevels levels{run.ExitCode, run.Output, {}};
  if (levels.ExitCode == 0) levels.Pixels = ReadFileBytes(scratch);
  return levels;
}

}  // namespace ldporter::testing

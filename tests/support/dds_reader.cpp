#include "support/dds_reader.h"

#include <sys/wait.h>

#include <cstdio>

namespace ldporter::testing {

DdsReaderVerdict CheckWithDdsReaders(const std::filesystem::path& file, const std::string& expected) {
  const std::string command = std::string("'") + LDPORTER_DDS_READER_PYTHON + "' '" + LDPORTER_DDS_READER_CHECK +
                              "' '" + file.string() + "' " + expected + " 2>&1";
  DdsReaderVerdict verdict;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return verdict;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) verdict.Output += buffer;
  const int status = pclose(pipe);
  verdict.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return verdict;
}

}  // namespace ldporter::testing

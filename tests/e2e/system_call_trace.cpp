#include "e2e/system_call_trace.h"

#include <fstream>
#include <optional>

namespace ldporter::testing {
namespace {

// One line of strace's: "<pid> pwrite64(<fd>, <bytes>, <length>, <offset>) = <written>",
// "<pid> copy_file_range(<fd>, [<offset>], <fd>, [<offset>], <length>, <flags>) = <copied>",
// "<pid> fdatasync(<fd>) = 0" or the same for fsync. Written by hand: the regular
// expressions of gcc's library set off its own warnings in a sanitized build.
std::optional<TracedCall> ParseCall(const std::string& line) {
  // The arguments end at the last ")" before the result, which strace pads with spaces.
  const std::size_t result = line.rfind('=');
  const std::size_t end = result == std::string::npos ? std::string::npos : line.rfind(')', result);
  if (end == std::string::npos) return std::nullopt;
  for (const std::string sync : {"fdatasync", "fsync"}) {
    if (line.find(" " + sync + "(") != std::string::npos && line.substr(result) == "= 0") return TracedCall{sync, 0, 0};
  }
  for (const std::string write : {"pwrite64", "copy_file_range"}) {
    const std::size_t call = line.find(" " + write + "(");
    if (call == std::string::npos || end < call) continue;
    const std::string arguments = line.substr(call, end - call);
    // The length is the last argument but one; a pwrite64's last is where it writes.
    const std::size_t lastAt = arguments.rfind(", ");
    const std::size_t lengthAt = lastAt == std::string::npos ? lastAt : arguments.rfind(", ", lastAt - 1);
    if (lengthAt == std::string::npos) return std::nullopt;
    const std::uint64_t length = std::stoull(arguments.substr(lengthAt + 2, lastAt - lengthAt - 2));
    return TracedCall{write, length, write == "pwrite64" ? std::stoull(arguments.substr(lastAt + 2)) : 0};
  }
  return std::nullopt;
}

}  // namespace

std::vector<TracedCall> ReadSystemCallTrace(const std::filesystem::path& log) {
  std::vector<TracedCall> calls;
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) {
    if (const std::optional<TracedCall> call = ParseCall(line)) calls.push_back(*call);
  }
  return calls;
}

}  // namespace ldporter::testing

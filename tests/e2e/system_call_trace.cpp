#include "e2e/system_call_trace.h"

#include <fstream>
#include <optional>

namespace ldporter::testing {
namespace {

// One line of strace's: "<pid> pwrite64(<fd>, <bytes>, <length>, <offset>) = <written>",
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
  const std::size_t call = line.find(" pwrite64(");
  if (call == std::string::npos || end < call) return std::nullopt;
  const std::string arguments = line.substr(call, end - call);
  const std::size_t offsetAt = arguments.rfind(", ");
  const std::size_t lengthAt = offsetAt == std::string::npos ? offsetAt : arguments.rfind(", ", offsetAt - 1);
  if (lengthAt == std::string::npos) return std::nullopt;
  return TracedCall{"pwrite64", std::stoull(arguments.substr(lengthAt + 2, offsetAt - lengthAt - 2)),
                    std::stoull(arguments.substr(offsetAt + 2))};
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

// The file writes and flushes of a native program, as strace's log (`strace -o`) shows them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ldporter::testing {

struct TracedCall {
  std::string Name;          // pwrite64, copy_file_range, fdatasync or fsync
  std::uint64_t Length = 0;  // of a write or a copy
  std::uint64_t At = 0;      // of a write
};

// The calls of those three in strace's log `log`, in the order the program made them.
std::vector<TracedCall> ReadSystemCallTrace(const std::filesystem::path& log);

}  // namespace ldporter::testing

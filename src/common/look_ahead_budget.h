// What work done ahead of the current work may hold at once. A 64-bit process has more
// address space than memory; a 32-bit one has 2 to 4 GiB, broken up by the system's
// libraries, in which the blocks of what is done ahead must fit beside the current work's.
#pragma once

#include <cstdint>

namespace ldporter {

// `wanted`, within a quarter of `addressSpace` (what the process can address, in bytes).
std::uint64_t LookAheadBudget(std::uint64_t wanted, std::uint64_t addressSpace);

}  // namespace ldporter

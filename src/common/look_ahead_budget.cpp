#include "common/look_ahead_budget.h"

#include <algorithm>

namespace ldporter {
namespace {

// A 32-bit program's largest free block is under half of its address space (under wine,
// 1.8 of 4 GiB, 550 MiB of 2 GiB); what is held ahead leaves the rest for the current
// work, its textures and every thread's small blocks.
constexpr std::uint64_t kAddressSpaceShare = 4;

}  // namespace

std::uint64_t LookAheadBudget(std::uint64_t wanted, std::uint64_t addressSpace) {
  return std::min(wanted, addressSpace / kAddressSpaceShare);
}

}  // namespace ldporter

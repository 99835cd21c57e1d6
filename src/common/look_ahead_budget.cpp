/*
 * Caps the bytes wanted for look-ahead at a fixed fraction of the process's address space.
 */
#include "common/look_ahead_budget.h"

#include <algorithm>

#include "platform/memory_settings.h"

namespace ldporter {

std::uint64_t LookAheadBudget(std::uint64_t wanted, std::uint64_t addressSpace) {
  return std::min(wanted, addressSpace / kLookAheadAddressSpaceShare);
}

}  // namespace ldporter

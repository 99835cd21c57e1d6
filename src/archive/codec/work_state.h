// How a piece of the codec's work that ran on the pool ended. Shortage of memory is kept
// apart from a failure: which of them the entry ends with is decided in file order, as a
// run one record or piece after another would meet them.
#pragma once

#include <cstdint>

namespace ldporter {

enum class WorkState : std::uint8_t { kDone, kFailed, kNoMemory };

}  // namespace ldporter

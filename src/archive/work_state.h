// How a piece of the codec's work that ran on the pool ended. Shortage of memory is kept
// apart from a failure, so that it is thrown only where a sequential run would meet it.
#pragma once

#include <cstdint>

namespace ldporter {

enum class WorkState : std::uint8_t { kDone, kFailed, kNoMemory };

}  // namespace ldporter

// Large files written by the pool's threads at once. Copying a file's bytes into the
// system's file cache costs the writing thread about as much per byte as inflating them,
// and much more where the system must first get the memory for the cache (a virtual
// machine whose host has taken it back); one thread would hold up everything behind it.
#pragma once

#include <cstdint>
#include <span>

#include "platform/platform.h"

namespace ldporter {

class ThreadPool;

// Writes all of `content` at the start of `file`, which is empty and opened with
// kCreateOrTruncate: in pieces on the pool's threads when there is more than one and the
// system maps the file, with one write otherwise. False when any part could not be written.
bool WriteOnThreads(const platform::File& file, std::span<const std::uint8_t> content, ThreadPool& pool);

}  // namespace ldporter

// Builds decoded entries laid out as a table of sub-files: the count, one offset per
// sub-file from the entry's start, then the sub-files back to back.
#pragma once

#include <span>

#include "support/chunked_entry_builder.h"

namespace ldporter::testing {

Bytes SubFileTable(std::span<const Bytes> subFiles);

}  // namespace ldporter::testing

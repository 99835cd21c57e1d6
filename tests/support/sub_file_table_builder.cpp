/*
 * Appends the sub-files in one pass, taking the entry's size before each as its offset: sub-files
 * of 10 and 5 bytes start at 12 and 22.
 */
#include "support/sub_file_table_builder.h"

#include "common/little_endian.h"

namespace ldporter::testing {

Bytes SubFileTable(std::span<const Bytes> subFiles) {
  Bytes entry(4 + 4 * subFiles.size());
  StoreLe32(entry.data(), static_cast<std::uint32_t>(subFiles.size()));
  for (std::size_t i = 0; i < subFiles.size(); ++i) {
    StoreLe32(entry.data() + 4 + 4 * i, static_cast<std::uint32_t>(entry.size()));
    entry.insert(entry.end(), subFiles[i].begin(), subFiles[i].end());
  }
  return entry;
}

}  // namespace ldporter::testing

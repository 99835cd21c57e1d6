// Archive bytes edited the way import writes them: whole records, data over a slot, data
// at the end on a block boundary; for working out what a run should leave behind.
#pragma once

#include <cstdint>
#include <span>
#include <utility>

#include "support/archive_builder.h"

namespace ldporter::testing {

class ArchiveEdit {
 public:
  explicit ArchiveEdit(Bytes archive) : bytes_(std::move(archive)) {}

  ArchiveEdit& Overwrite(std::uint64_t position, std::span<const std::uint8_t> data);
  // Zeros up to the first block boundary at or past both the end and `position`, then the
  // data and zeros up to a block boundary. Gives the Offset of the data in blocks.
  std::int64_t Append(std::span<const std::uint8_t> data, std::uint64_t position = 0);
  ArchiveEdit& SetRecord(std::uint32_t entry, BuiltRecord record);

  const Bytes& Result() const { return bytes_; }

 private:
  Bytes bytes_;
};

}  // namespace ldporter::testing

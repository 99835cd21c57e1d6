// The record inflater against zlib's own uncompress, its reference, on one record and
// room: for the differential test and the fuzz target that share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace ldporter::testing {

// How InflateRecord's outcome differs from uncompress's on `record` into `room` bytes
// (the result, the length, or on success the bytes), in words; empty when it does not.
std::string InflateDifference(std::span<const std::uint8_t> record, std::size_t room);

}  // namespace ldporter::testing

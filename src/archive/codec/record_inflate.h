// Inflating one zlib record: libdeflate where it is sure to judge the record as zlib does,
// zlib itself everywhere else, so that every record, damaged ones included, inflates to
// what zlib's uncompress gives, with its verdict.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace ldporter {

// What uncompress of `record` into `into` returns (Z_OK, Z_BUF_ERROR when `into` is too
// short, Z_MEM_ERROR, another code for a damaged record), with the length it sets; on
// Z_OK, the bytes it writes. Unlike uncompress, it may write over the rest of `into` too,
// behind those bytes, and over all of it when the record does not inflate.
int InflateRecord(std::span<const std::uint8_t> record, std::span<std::uint8_t> into, std::size_t& length);

}  // namespace ldporter

// DDS files for tests: the header export writes for a shape, then the given payload, and
// access to single header fields for tests that damage one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "support/bytes.h"
#include "texture/dds_shape.h"

namespace ldporter::testing {

Bytes DdsFileBytes(const DdsShape& shape, std::span<const std::uint8_t> payload);

// A payload of PayloadSize(shape) bytes that differ from their neighbours, so that bytes
// taken from the wrong place show.
Bytes PatternPayload(const DdsShape& shape, std::uint8_t seed);

// Sets the little-endian 32-bit field at `offset` of a file.
void SetField(Bytes& file, std::size_t offset, std::uint32_t value);

}  // namespace ldporter::testing

// The seed inputs of the fuzz targets, made with the test builders, by target: the fuzz
// build writes them (make_fuzz_seeds), and the record inflater's differential test takes
// the records inside them.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/bytes.h"

namespace ldporter::testing {

using Seeds = std::vector<std::pair<std::string, Bytes>>;

// Each target's name (its fuzzer is <name>_fuzzer) with its seeds, each named.
std::vector<std::pair<std::string, Seeds>> FuzzSeedsByTarget();

// The room a record inflater's input names (its first two bytes, little-endian, plus one:
// 1 to 65536 bytes), then the record: the inflate_record target's input.
Bytes InflateRecordInput(std::uint32_t room, const Bytes& record);

}  // namespace ldporter::testing

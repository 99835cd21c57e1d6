// Byte strings as the tests build them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace ldporter::testing {

using Bytes = std::vector<std::uint8_t>;

// The parts one after the other.
inline Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

}  // namespace ldporter::testing

// Finding the texture containers of a decoded entry: the entry itself when it begins with
// the texture magic, otherwise the sub-files of a sub-file table that do. Prints nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace ldporter {

struct ContainerSlice {
  std::size_t Offset = 0;  // from the entry's start
  std::size_t Size = 0;
  std::uint32_t SubNumber = 0;  // position in the sub-file table; 0 for the whole entry
  friend bool operator==(const ContainerSlice&, const ContainerSlice&) = default;
};

// The containers in table order. A sub-file whose offset or size runs outside the entry,
// or whose offsets lie past its end, is left out; the sub-files after it are still looked at.
std::vector<ContainerSlice> FindTextureContainers(std::span<const std::uint8_t> entry);

}  // namespace ldporter

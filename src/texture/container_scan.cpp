#include "texture/container_scan.h"

#include <optional>

#include "common/little_endian.h"
#include "texture/texture_format.h"

namespace ldporter {
namespace {

constexpr std::uint32_t kMaxSubFileCount = 0x10000;
constexpr std::size_t kTableHeadSize = 12;  // the count and the first two offsets

// The offset of sub-file i, when the table's entry for it lies inside the entry.
std::optional<std::uint32_t> SubFileOffset(std::span<const std::uint8_t> entry, std::uint32_t i) {
  const std::uint64_t position = 4 + std::uint64_t{4} * i;
  if (position + 4 > entry.size()) return std::nullopt;
  return LoadLe32(entry.data() + position);
}

// Where sub-file i of `count` ends: at the next one's offset; the last at the entry's end.
std::optional<std::uint64_t> SubFileEnd(std::span<const std::uint8_t> entry, std::uint32_t i, std::uint32_t count) {
  if (i + 1 == count) return entry.size();
  return SubFileOffset(entry, i + 1);
}

bool IsSubFileTable(std::span<const std::uint8_t> entry) {
  if (entry.size() < kTableHeadSize) return false;
  const std::uint32_t count = LoadLe32(entry.data());
  const std::uint32_t first = LoadLe32(entry.data() + 4);
  const std::uint32_t second = LoadLe32(entry.data() + 8);  // tested even when count is 1
  return count <= kMaxSubFileCount && first != 0 && second != 0 && first <= entry.size() && second <= entry.size() &&
         count != 0;
}

}  // namespace

std::vector<ContainerSlice> FindTextureContainers(std::span<const std::uint8_t> entry) {
  if (BeginsWithTextureMagic(entry)) return {{0, entry.size(), 0}};
  if (!IsSubFileTable(entry)) return {};

  std::vector<ContainerSlice> containers;
  const std::uint32_t count = LoadLe32(entry.data());
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::optional<std::uint32_t> begin = SubFileOffset(entry, i);
    const std::optional<std::uint64_t> end = SubFileEnd(entry, i, count);
    // An end before the begin is a negative size: as the unsigned difference it would run
    // far outside the entry.
    if (!begin || !end || *begin > *end || *end > entry.size()) continue;
    if (!BeginsWithTextureMagic(entry.subspan(*begin))) continue;
    containers.push_back({*begin, static_cast<std::size_t>(*end - *begin), i});
  }
  return containers;
}

}  // namespace ldporter

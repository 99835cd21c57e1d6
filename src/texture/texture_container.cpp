/*
 * Reads little-endian fields from a container, checking the range before each load. The table's
 * place and count come first, then the count is cut to the entries that fit, and an entry leads to
 * its texture's header.
 */
#include "texture/texture_container.h"

#include <algorithm>

#include "common/little_endian.h"

namespace ldporter {
namespace {

constexpr std::size_t kTableOffsetField = 12;
constexpr std::size_t kTextureCountField = 16;
constexpr std::size_t kContainerFieldsEnd = 20;

constexpr std::uint64_t kOffsetEntrySize = 4;
constexpr std::uint64_t kFixedHeaderSize = 8;
constexpr std::uint64_t kExtensionSizeField = 8;  // the extension block begins with its own size
constexpr std::uint64_t kExtensionSizeWidth = 4;

// Subtracts instead of adding, so no sum can wrap; the first test keeps the subtraction from going
// below zero. In 100 bytes, position 96 with size 8 fails, since 8 > 4.
bool Fits(std::uint64_t position, std::uint64_t size, std::size_t containerLength) {
  return position <= containerLength && size <= containerLength - position;
}

// Only after Fits has said yes.
const std::uint8_t* BytesAt(std::span<const std::uint8_t> container, std::uint64_t position) {
  return container.data() + static_cast<std::size_t>(position);
}

}  // namespace

std::optional<TextureContainer> ReadTextureContainer(std::span<const std::uint8_t> container) {
  if (container.size() < kContainerFieldsEnd) return std::nullopt;
  return TextureContainer{LoadLe32(&container[kTableOffsetField]), LoadLe32(&container[kTextureCountField])};
}

std::uint32_t ReachableTextureCount(const TextureContainer& table, std::size_t containerLength) {
  if (table.TableOffset >= containerLength) return 0;
  // Division drops a partial last entry: 10 bytes behind the table's start hold 2 entries.
  const std::uint64_t entriesInside = (containerLength - table.TableOffset) / kOffsetEntrySize;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(table.TextureCount, entriesInside));
}

std::optional<TextureHeader> ReadTextureHeader(std::span<const std::uint8_t> container, const TextureContainer& table,
                                               std::uint32_t index) {
  // The 64-bit entry size widens the whole sum, so no 32-bit offset and index can wrap it.
  const std::uint64_t entryPosition = table.TableOffset + kOffsetEntrySize * index;
  if (!Fits(entryPosition, kOffsetEntrySize, container.size())) return std::nullopt;

  TextureHeader header;
  // Entries count from the table's start, not the container's: a table at 32 with an entry of 64
  // puts the header at 96.
  header.Position = std::uint64_t{table.TableOffset} + LoadLe32(BytesAt(container, entryPosition));
  if (!Fits(header.Position, kFixedHeaderSize, container.size())) return std::nullopt;
  const std::uint8_t* fixed = BytesAt(container, header.Position);
  // The level count is the high nibble: 0xB0 gives 11.
  header.LevelCount = static_cast<std::uint8_t>(fixed[0] >> 4);
  header.FormatCode = fixed[1];
  header.SizeLog2 = fixed[2];
  header.ExtensionFlag = fixed[7];
  if (header.ExtensionFlag != 0) {
    const std::uint64_t extensionSizeAt = header.Position + kExtensionSizeField;
    // Covers the size field alone, not the block it measures, so PayloadStart may still lie past
    // the container.
    if (!Fits(extensionSizeAt, kExtensionSizeWidth, container.size())) return std::nullopt;
    header.ExtensionSize = LoadLe32(BytesAt(container, extensionSizeAt));
  }
  return header;
}

}  // namespace ldporter

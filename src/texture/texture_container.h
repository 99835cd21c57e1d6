// Reading a texture container: its table of textures and each texture's header, every
// read checked against the container's length. Prints nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace ldporter {

struct TextureContainer {
  std::uint32_t TableOffset = 0;   // the offset table's position in the container
  std::uint32_t TextureCount = 0;  // entries of the offset table
};

struct TextureHeader {
  std::uint64_t Position = 0;  // where the header was read, from the container's start
  std::uint8_t LevelCount = 0;
  std::uint8_t FormatCode = 0;
  std::uint8_t SizeLog2 = 0;  // low nibble: log2 of the width; high nibble: of the height
  std::uint8_t ExtensionFlag = 0;
  std::uint32_t ExtensionSize = 0;  // read only when ExtensionFlag is nonzero

  std::uint32_t Width() const { return std::uint32_t{1} << (SizeLog2 & 0x0F); }
  std::uint32_t Height() const { return std::uint32_t{1} << (SizeLog2 >> 4); }
  // The pixel data follows the 8 fixed bytes, or the extension block that begins there.
  std::uint64_t PayloadStart() const { return Position + 8 + (ExtensionFlag != 0 ? ExtensionSize : 0); }
};

// TableOffset and TextureCount; nothing when the container is too short to hold them.
std::optional<TextureContainer> ReadTextureContainer(std::span<const std::uint8_t> container);

// How many of the first entries of the offset table lie inside the container. Textures
// past them cannot be located, so nothing is read for them.
std::uint32_t ReachableTextureCount(const TextureContainer& table, std::size_t containerLength);

// The header of texture `index`, which must be below ReachableTextureCount; nothing when
// the header does not lie wholly inside the container.
std::optional<TextureHeader> ReadTextureHeader(std::span<const std::uint8_t> container, const TextureContainer& table,
                                               std::uint32_t index);

}  // namespace ldporter

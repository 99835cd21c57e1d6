// The bytes of one texture's DDS file: its header, then its pixel data copied unchanged
// from the container. Prints nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "texture/dds_shape.h"
#include "texture/texture_container.h"

namespace ldporter {

struct TextureLayout {
  DdsShape Shape;
  std::uint64_t PayloadStart = 0;  // from the container's start
  std::uint64_t PayloadSize = 0;
};

// Where a texture's pixel data lies and what its file describes; nothing for a kind that
// is passed over or for pixel data that does not lie wholly inside the container, so no
// buffer is ever sized by a texture that the container cannot hold.
std::optional<TextureLayout> LayOutTexture(const TextureHeader& header, std::size_t containerLength);

// The whole file, 128 + PayloadSize bytes; nothing when that much memory cannot be had.
std::optional<std::vector<std::uint8_t>> BuildDdsFile(std::span<const std::uint8_t> container,
                                                      const TextureLayout& layout);

}  // namespace ldporter

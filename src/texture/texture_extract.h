// Texture containers (magic "GT1G0600") to DDS files below CurrentTextureDir.
#pragma once

#include <cstdint>
#include <span>

namespace ldporter {

// Writes every texture of a supported kind in `container` to
// CurrentTextureDir/<entryNumber>/<subNumber>_<index>.dds. Reports its own failures on the
// console and never reads outside `container`.
void ExtractTextures(std::span<const std::uint8_t> container, std::uint32_t entryNumber, std::uint32_t subNumber);

}  // namespace ldporter

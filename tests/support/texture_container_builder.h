// Builds texture containers (magic "GT1G0600") for tests, the sample-archive tool and the
// benchmarks, and the pixel data of solid-colour textures that any DDS reader decodes to
// known colours. The bytes the program skips hold filler, not zeros, so a reader that
// looked at them would show.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "support/chunked_entry_builder.h"

namespace ldporter::testing {

struct BuiltTexture {
  std::uint8_t FormatCode = 6;
  std::uint8_t WidthLog2 = 2;   // 0 to 15
  std::uint8_t HeightLog2 = 2;  // 0 to 15
  std::uint8_t LevelCount = 1;  // 0 to 15
  // An extension block of this many bytes (at least 4: it begins with its size) between
  // the 8 fixed header bytes and the payload; none when empty.
  std::optional<std::uint32_t> ExtensionSize;
  Bytes Payload;
};

BuiltTexture MakeTexture(std::uint8_t formatCode, std::uint8_t widthLog2, std::uint8_t heightLog2,
                         std::uint8_t levelCount, Bytes payload,
                         std::optional<std::uint32_t> extensionSize = std::nullopt);

class TextureContainerBuilder {
 public:
  // A texture whose header and payload follow those of the texture before it.
  TextureContainerBuilder& Add(BuiltTexture texture);
  // Position of the offset table; 32 unless set.
  TextureContainerBuilder& TableOffset(std::uint32_t tableOffset);

  Bytes Build() const;

  // Positions in Build()'s bytes, for tests that damage or cut a container.
  std::size_t HeaderPosition(std::size_t texture) const;
  std::size_t PayloadEnd(std::size_t texture) const;

 private:
  std::vector<BuiltTexture> textures_;
  std::uint32_t tableOffset_ = 32;
};

// Colours as DXT blocks store them: 5 bits red, 6 green, 5 blue.
inline constexpr std::uint16_t kRgb565Red = 0xF800;
inline constexpr std::uint16_t kRgb565Green = 0x07E0;
inline constexpr std::uint16_t kRgb565Blue = 0x001F;
inline constexpr std::uint16_t kRgb565White = 0xFFFF;

// One 4×4 block whose 16 pixels all decode to `rgb565`: a DXT1 block (8 bytes, opaque),
// or a DXT5 block (16 bytes) that adds `alpha` to every pixel.
Bytes SolidDxt1Block(std::uint16_t rgb565);
Bytes SolidDxt5Block(std::uint8_t alpha, std::uint16_t rgb565);

// A mip chain of levelBlocks.size() levels from width × height down, each level half the
// one before and at least 1×1; level k is made of copies of levelBlocks[k].
Bytes SolidMipChain(std::uint32_t width, std::uint32_t height, std::span<const Bytes> levelBlocks);

// One pixel of a 32-bit texture: the little-endian word A R G B, that is B, G, R, A.
Bytes Rgba32Pixel(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha);

}  // namespace ldporter::testing

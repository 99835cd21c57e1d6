/*
 * Collects textures and lays them out in Build as fixed fields, a table of offsets, then header,
 * optional extension block and payload for each texture in turn. Build starts from a buffer full
 * of filler and overwrites only the fields it sets, so the rest stays recognisable. It places
 * headers with the same HeaderPosition that tests call, which keeps the reported positions in step
 * with the bytes. The functions below it make pixel data for the payloads.
 */
#include "support/texture_container_builder.h"

#include <algorithm>
#include <stdexcept>

#include "common/little_endian.h"

namespace ldporter::testing {
namespace {

// The array also holds a terminating zero, which is why Build copies 8 characters and not its
// size.
constexpr char kMagic[] = "GT1G0600";
constexpr std::uint8_t kFiller = 0xA5;
constexpr std::size_t kFixedHeaderSize = 8;
constexpr std::size_t kMinimumExtensionSize = 4;

void PutLe32(Bytes& out, std::size_t position, std::uint32_t value) { StoreLe32(out.data() + position, value); }

std::size_t HeaderSize(const BuiltTexture& texture) {
  if (texture.ExtensionSize && *texture.ExtensionSize < kMinimumExtensionSize) {
    throw std::invalid_argument("an extension block holds at least its own size");
  }
  return kFixedHeaderSize + texture.ExtensionSize.value_or(0);
}

}  // namespace

BuiltTexture MakeTexture(std::uint8_t formatCode, std::uint8_t widthLog2, std::uint8_t heightLog2,
                         std::uint8_t levelCount, Bytes payload, std::optional<std::uint32_t> extensionSize) {
  BuiltTexture texture;
  texture.FormatCode = formatCode;
  texture.WidthLog2 = widthLog2;
  texture.HeightLog2 = heightLog2;
  texture.LevelCount = levelCount;
  texture.ExtensionSize = extensionSize;
  texture.Payload = std::move(payload);
  return texture;
}

TextureContainerBuilder& TextureContainerBuilder::Add(BuiltTexture texture) {
  textures_.push_back(std::move(texture));
  return *this;
}

TextureContainerBuilder& TextureContainerBuilder::TableOffset(std::uint32_t tableOffset) {
  // The last fixed field, the texture count, takes bytes 16 to 19.
  if (tableOffset < 20) throw std::invalid_argument("the offset table cannot overlap the container's fields");
  tableOffset_ = tableOffset;
  return *this;
}

// The table grows by 4 bytes per texture, so a later Add also moves the headers before it: ask
// once the last texture is in. With two textures, the table at 32 and 8 payload bytes in the
// first, the headers are at 40 and 56.
std::size_t TextureContainerBuilder::HeaderPosition(std::size_t texture) const {
  std::size_t position = tableOffset_ + 4 * textures_.size();
  for (std::size_t i = 0; i < texture; ++i) position += HeaderSize(textures_.at(i)) + textures_[i].Payload.size();
  return position;
}

std::size_t TextureContainerBuilder::PayloadEnd(std::size_t texture) const {
  return HeaderPosition(texture) + HeaderSize(textures_.at(texture)) + textures_[texture].Payload.size();
}

Bytes TextureContainerBuilder::Build() const {
  const std::size_t length = textures_.empty() ? tableOffset_ : PayloadEnd(textures_.size() - 1);
  Bytes out(length, kFiller);
  std::copy_n(kMagic, 8, out.begin());
  PutLe32(out, 12, tableOffset_);
  PutLe32(out, 16, static_cast<std::uint32_t>(textures_.size()));
  for (std::size_t i = 0; i < textures_.size(); ++i) {
    const BuiltTexture& texture = textures_[i];
    const std::size_t header = HeaderPosition(i);
    // Offsets count from the table, not from the container's start: a header at 40 with the table
    // at 32 is stored as 8.
    PutLe32(out, tableOffset_ + 4 * i, static_cast<std::uint32_t>(header - tableOffset_));
    // LevelCount is the high nibble; the low one is filler.
    out[header] = static_cast<std::uint8_t>(texture.LevelCount << 4 | (kFiller & 0x0F));
    out[header + 1] = texture.FormatCode;
    // 64×32 gives 0x56: height 5 in the high nibble, width 6 in the low one.
    out[header + 2] = static_cast<std::uint8_t>(texture.HeightLog2 << 4 | texture.WidthLog2);
    out[header + 7] = texture.ExtensionSize ? 1 : 0;
    // Only the block's size is written; its other bytes stay filler.
    if (texture.ExtensionSize) PutLe32(out, header + kFixedHeaderSize, *texture.ExtensionSize);
    std::copy(texture.Payload.begin(), texture.Payload.end(),
              out.begin() + static_cast<std::ptrdiff_t>(header + HeaderSize(texture)));
  }
  return out;
}

// Equal colours select DXT1's mode with a transparent index 3, but index 0 is opaque in either
// mode.
Bytes SolidDxt1Block(std::uint16_t rgb565) {
  // Both end colours the same and every 2-bit index 0: each pixel is the first colour.
  const auto low = static_cast<std::uint8_t>(rgb565);
  const auto high = static_cast<std::uint8_t>(rgb565 >> 8);
  return {low, high, low, high, 0, 0, 0, 0};
}

Bytes SolidDxt5Block(std::uint8_t alpha, std::uint16_t rgb565) {
  Bytes block = {alpha, alpha, 0, 0, 0, 0, 0, 0};  // every 3-bit alpha index 0
  const Bytes colour = SolidDxt1Block(rgb565);
  block.insert(block.end(), colour.begin(), colour.end());
  return block;
}

Bytes SolidMipChain(std::uint32_t width, std::uint32_t height, std::span<const Bytes> levelBlocks) {
  Bytes chain;
  for (const Bytes& block : levelBlocks) {
    // Rounded up, as a partly covered block is stored whole: 5×3 takes 2 × 1 blocks, and 1×1 still
    // takes one.
    const std::size_t blocks = std::size_t{(width + 3) / 4} * ((height + 3) / 4);
    for (std::size_t i = 0; i < blocks; ++i) chain.insert(chain.end(), block.begin(), block.end());
    width = std::max<std::uint32_t>(width / 2, 1);
    height = std::max<std::uint32_t>(height / 2, 1);
  }
  return chain;
}

Bytes Rgba32Pixel(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha) {
  return {blue, green, red, alpha};
}

}  // namespace ldporter::testing

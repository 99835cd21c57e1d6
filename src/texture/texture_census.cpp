/*
 * Sorts the textures of a container by how far each can be located, and passes each result to a
 * callback. The checks run from header to format to pixel data, and the first that fails decides
 * the spot. Counting is one such callback, and an entry's census is the sum over the containers
 * found in it.
 */
#include "texture/texture_census.h"

#include <optional>

#include "texture/container_scan.h"
#include "texture/texture_container.h"
#include "texture/texture_format.h"

namespace ldporter {
namespace {

// Writes `layout` only for kLaidOut. The kind is tested before the layout, so a kind that is not
// written counts as passed over even if its pixels would run outside.
TextureSpot SpotOf(const TextureHeader& header, std::size_t containerLength, TextureLayout& layout) {
  if (!TextureKindOf(header.FormatCode)) return TextureSpot::kKindPassedOver;
  const std::optional<TextureLayout> laidOut = LayOutTexture(header, containerLength);
  if (!laidOut) return TextureSpot::kPixelsOutside;
  layout = *laidOut;
  return TextureSpot::kLaidOut;
}

}  // namespace

ContainerWalk WalkTextures(std::span<const std::uint8_t> container,
                           const std::function<void(const WalkedTexture&)>& visit) {
  const std::optional<TextureContainer> table = ReadTextureContainer(container);
  // HasTable stays false and `visit` is not called, which CountTextures turns into a cut
  // container.
  if (!table) return {};
  const std::uint32_t reachable = ReachableTextureCount(*table, container.size());
  for (std::uint32_t index = 0; index < reachable; ++index) {
    WalkedTexture texture;
    texture.Index = index;
    const std::optional<TextureHeader> header = ReadTextureHeader(container, *table, index);
    texture.Spot = header ? SpotOf(*header, container.size(), texture.Layout) : TextureSpot::kHeaderOutside;
    visit(texture);
  }
  // Cannot go below zero, as the reachable count is capped by TextureCount: 10 declared with room
  // for 7 entries leaves 3.
  return {true, table->TextureCount - reachable};
}

// A new counter must be added here too, or sums over several containers lose it.
TextureCensus& TextureCensus::operator+=(const TextureCensus& other) {
  Containers += other.Containers;
  CutContainers += other.CutContainers;
  Dxt1 += other.Dxt1;
  Dxt5 += other.Dxt5;
  Rgba32 += other.Rgba32;
  PassedOver += other.PassedOver;
  HeaderOutside += other.HeaderOutside;
  PixelsOutside += other.PixelsOutside;
  return *this;
}

TextureCensus CountTextures(std::span<const std::uint8_t> container) {
  TextureCensus census;
  census.Containers = 1;
  const ContainerWalk walk = WalkTextures(container, [&census](const WalkedTexture& texture) {
    switch (texture.Spot) {
      case TextureSpot::kLaidOut:
        switch (texture.Layout.Shape.Kind) {
          case TextureKind::kDxt1: ++census.Dxt1; break;
          case TextureKind::kDxt5: ++census.Dxt5; break;
          case TextureKind::kRgba32: ++census.Rgba32; break;
        }
        break;
      case TextureSpot::kKindPassedOver: ++census.PassedOver; break;
      case TextureSpot::kHeaderOutside: ++census.HeaderOutside; break;
      case TextureSpot::kPixelsOutside: ++census.PixelsOutside; break;
    }
  });
  if (!walk.HasTable) census.CutContainers = 1;
  // Adds to the headers the walk itself found outside, so both sorts share one counter.
  census.HeaderOutside += walk.Unlocated;
  return census;
}

TextureCensus CountEntryTextures(std::span<const std::uint8_t> decodedEntry) {
  TextureCensus census;
  for (const ContainerSlice& slice : FindTextureContainers(decodedEntry)) {
    census += CountTextures(decodedEntry.subspan(slice.Offset, slice.Size));
  }
  return census;
}

}  // namespace ldporter

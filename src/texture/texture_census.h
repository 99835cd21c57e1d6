// The textures of a container walked without writing anything: what texture extraction
// finds at each one, which it then writes, and which verify counts.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "texture/dds_file.h"

namespace ldporter {

enum class TextureSpot {
  kLaidOut,         // a kind written as DDS, its pixel data wholly inside the container
  kKindPassedOver,  // a kind that is not written
  kHeaderOutside,   // its header does not lie wholly inside the container
  kPixelsOutside,   // its pixel data does not
};

struct WalkedTexture {
  std::uint32_t Index = 0;  // in the container's offset table
  TextureSpot Spot = TextureSpot::kLaidOut;
  TextureLayout Layout;  // with kLaidOut
};

struct ContainerWalk {
  bool HasTable = false;        // the container is long enough to say where its offset table is
  std::uint64_t Unlocated = 0;  // textures its count declares whose offset lies outside it
};

// Visits every texture whose offset lies inside the container, in table order. Never
// reads outside `container`.
ContainerWalk WalkTextures(std::span<const std::uint8_t> container,
                           const std::function<void(const WalkedTexture&)>& visit);

// Texture containers and their textures, counted.
struct TextureCensus {
  std::uint64_t Containers = 0;
  std::uint64_t CutContainers = 0;  // too short to say where their offset table is
  std::uint64_t Dxt1 = 0;
  std::uint64_t Dxt5 = 0;
  std::uint64_t Rgba32 = 0;
  std::uint64_t PassedOver = 0;     // textures of the kinds that are not written
  std::uint64_t HeaderOutside = 0;  // textures whose header, or its offset, lies outside their container
  std::uint64_t PixelsOutside = 0;

  // Damage: containers or textures that cannot be read whole.
  bool HasFindings() const { return CutContainers + HeaderOutside + PixelsOutside != 0; }
  TextureCensus& operator+=(const TextureCensus& other);
  friend bool operator==(const TextureCensus&, const TextureCensus&) = default;
};

// The census of one container.
TextureCensus CountTextures(std::span<const std::uint8_t> container);

// The census of every texture container that a decoded entry holds, as export finds them.
TextureCensus CountEntryTextures(std::span<const std::uint8_t> decodedEntry);

}  // namespace ldporter

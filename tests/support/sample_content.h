// Entry contents that look like a game's: text, mesh-like floats, block-compressed pixel
// data and noise, deterministic for a given seed. The sample archive of the demo and the
// benchmarks' archives are made of them.
#pragma once

#include <cstdint>

#include "support/chunked_entry_builder.h"

namespace ldporter::testing {

// Highly compressible text: lines of key = value settings.
Bytes TextContent(std::size_t size, std::uint32_t seed);
// Vertex positions and normals as little-endian floats on a smooth surface.
Bytes MeshContent(std::size_t size, std::uint32_t seed);
// 8-byte colour blocks with little variation, as DXT-compressed textures hold them.
Bytes BlockContent(std::size_t size, std::uint32_t seed);
// Near-incompressible bytes.
Bytes NoiseContent(std::size_t size, std::uint32_t seed);

}  // namespace ldporter::testing

/*
 * Fills buffers of exactly the requested size from a seeded xorshift generator. Each content
 * function starts a generator of its own, so a result depends on size and seed and not on earlier
 * calls. Text and mesh are made in whole records, and the last one is cut to fit.
 */
#include "support/sample_content.h"

#include <cmath>
#include <cstring>
#include <string>

#include "common/little_endian.h"

namespace ldporter::testing {
namespace {

// A small, fast generator with a fixed sequence for a seed (xorshift32).
class Random {
 public:
  // Seed 0 starts from the added constant, since xorshift never leaves a state of 0.
  explicit Random(std::uint32_t seed) : state_(seed * 2654435761U + 0x9E3779B9U) {}
  std::uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }

 private:
  std::uint32_t state_;
};

void AppendFloat(Bytes& out, float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  std::uint8_t word[4];
  StoreLe32(word, bits);
  out.insert(out.end(), word, word + 4);
}

}  // namespace

Bytes TextContent(std::size_t size, std::uint32_t seed) {
  static const char* const kKeys[] = {"model", "texture", "speed", "scale", "shadow", "light", "sound", "effect"};
  Random random(seed);
  std::string text;
  while (text.size() < size) {
    // One draw serves the whole line: key, number and value come from different bits of it.
    const std::uint32_t pick = random.Next();
    text += kKeys[pick % 8];
    text += "_";
    text += std::to_string((pick >> 8) % 64);
    text += " = ";
    text += std::to_string((pick >> 16) % 1000);
    text += "\r\n";
  }
  text.resize(size);
  return Bytes(text.begin(), text.end());
}

Bytes MeshContent(std::size_t size, std::uint32_t seed) {
  Random random(seed);
  Bytes out;
  out.reserve(size + 24);
  for (std::uint32_t vertex = 0; out.size() < size; ++vertex) {
    // A 64×64 grid walked row by row: vertex 65 has u and v both 1/63, and vertex 4096 is back at
    // the first point.
    const float u = static_cast<float>(vertex % 64) / 63.0F;
    const float v = static_cast<float>(vertex / 64 % 64) / 63.0F;
    const float jitter = static_cast<float>(random.Next() % 16) / 4096.0F;
    AppendFloat(out, u * 2.0F - 1.0F);
    AppendFloat(out, std::sin(u * 3.14159F) * std::cos(v * 3.14159F) + jitter);
    AppendFloat(out, v * 2.0F - 1.0F);
    AppendFloat(out, 0.0F);
    AppendFloat(out, 1.0F);
    AppendFloat(out, 0.0F);
  }
  out.resize(size);
  return out;
}

Bytes BlockContent(std::size_t size, std::uint32_t seed) {
  Random random(seed);
  Bytes out(size);
  // The end-point bytes stay the same for eight blocks, as at / 64 changes once in 64 bytes. The
  // mask 0x55 leaves 2-bit indices of 0 or 1; positions divisible by three keep all their bits.
  for (std::size_t at = 0; at < size; ++at) {
    // Two RGB565 end points that drift slowly, then the 2-bit indices.
    out[at] = at % 8 < 4 ? static_cast<std::uint8_t>((at / 64 + seed) & 0xFF)
                         : static_cast<std::uint8_t>(random.Next() & (at % 3 == 0 ? 0xFF : 0x55));
  }
  return out;
}

Bytes NoiseContent(std::size_t size, std::uint32_t seed) {
  Random random(seed);
  Bytes out(size);
  for (std::uint8_t& byte : out) byte = static_cast<std::uint8_t>(random.Next() >> 24);
  return out;
}

}  // namespace ldporter::testing

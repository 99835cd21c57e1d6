// SHA-256 (FIPS 180-4), fed in pieces of any size. Our own: Debian builds OpenSSL and
// nettle for Linux only, and one implementation keeps the three builds alike.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ldporter {

using Sha256Digest = std::array<std::uint8_t, 32>;

class Sha256 {
 public:
  Sha256() { Reset(); }

  void Update(std::span<const std::uint8_t> bytes);

  // The digest of everything given since the start; the object then starts a new message.
  Sha256Digest Final();

 private:
  static constexpr std::size_t kBlockSize = 64;

  void Reset();
  void Compress(const std::uint8_t* block);

  std::array<std::uint32_t, 8> state_{};
  std::array<std::uint8_t, kBlockSize> pending_{};
  std::size_t pendingSize_ = 0;
  std::uint64_t messageSize_ = 0;  // in bytes
};

// Lower-case hex, as sha256sum writes it.
std::string DigestHex(const Sha256Digest& digest);

// 64 hex digits of either case; nothing for any other text.
std::optional<Sha256Digest> ParseDigestHex(std::string_view hex);

}  // namespace ldporter

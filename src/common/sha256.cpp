/*
 * Computes SHA-256 over a message given in pieces, and turns digests into hex text and back.
 * Update compresses whole blocks as they come and keeps a tail shorter than a block in pending_.
 * Final pads that tail, compresses the last one or two blocks, writes out the state and resets the
 * object. Between calls pendingSize_ stays below kBlockSize, which Final relies on when it appends
 * its padding byte.
 */
#include "common/sha256.h"

#include <algorithm>
#include <bit>

namespace ldporter {
namespace {

constexpr std::array<std::uint32_t, 64> kRoundConstants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

constexpr std::array<std::uint32_t, 8> kInitialState = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                                        0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

// SHA-256 takes words with the highest byte first, so bytes 01 02 03 04 load as 0x01020304 on any
// host.
std::uint32_t LoadBe32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
}

void StoreBe32(std::uint8_t* p, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

std::uint32_t SmallSigma0(std::uint32_t x) { return std::rotr(x, 7) ^ std::rotr(x, 18) ^ (x >> 3); }
std::uint32_t SmallSigma1(std::uint32_t x) { return std::rotr(x, 17) ^ std::rotr(x, 19) ^ (x >> 10); }
std::uint32_t BigSigma0(std::uint32_t x) { return std::rotr(x, 2) ^ std::rotr(x, 13) ^ std::rotr(x, 22); }
std::uint32_t BigSigma1(std::uint32_t x) { return std::rotr(x, 6) ^ std::rotr(x, 11) ^ std::rotr(x, 25); }
// Takes each bit from y where x has a 1 and from z where it has a 0.
std::uint32_t Choose(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return z ^ (x & (y ^ z)); }
std::uint32_t Majority(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & y) | (z & (x | y)); }

// One round. The eight working variables are not shifted along: each caller passes them
// rotated by one place instead, so only d and h change here.
inline void Round(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t& d, std::uint32_t e, std::uint32_t f,
                  std::uint32_t g, std::uint32_t& h, std::uint32_t constantPlusWord) {
  // Needs the old h, so it is worked out before h is overwritten below.
  const std::uint32_t t1 = h + BigSigma1(e) + Choose(e, f, g) + constantPlusWord;
  d += t1;
  h = t1 + BigSigma0(a) + Majority(a, b, c);
}

}  // namespace

void Sha256::Reset() {
  state_ = kInitialState;
  pendingSize_ = 0;
  messageSize_ = 0;
}

void Sha256::Compress(const std::uint8_t* block) {
  std::array<std::uint32_t, 64> w;
  for (std::size_t i = 0; i < 16; ++i) w[i] = LoadBe32(block + 4 * i);
  for (std::size_t i = 16; i < 64; ++i) {
    // Unsigned addition wraps modulo 2^32, as the algorithm requires; here and in the rounds no
    // carry is kept.
    w[i] = SmallSigma1(w[i - 2]) + w[i - 7] + SmallSigma0(w[i - 15]) + w[i - 16];
  }
  // These are copies: state_ must keep its old values until the rounds are over, when the results
  // are added to it.
  auto [a, b, c, d, e, f, g, h] = state_;
  // Eight rounds bring the rotated names back to their starting places, so the loop steps by
  // eight.
  for (std::size_t i = 0; i < 64; i += 8) {
    Round(a, b, c, d, e, f, g, h, kRoundConstants[i] + w[i]);
    Round(h, a, b, c, d, e, f, g, kRoundConstants[i + 1] + w[i + 1]);
    Round(g, h, a, b, c, d, e, f, kRoundConstants[i + 2] + w[i + 2]);
    Round(f, g, h, a, b, c, d, e, kRoundConstants[i + 3] + w[i + 3]);
    Round(e, f, g, h, a, b, c, d, kRoundConstants[i + 4] + w[i + 4]);
    Round(d, e, f, g, h, a, b, c, kRoundConstants[i + 5] + w[i + 5]);
    Round(c, d, e, f, g, h, a, b, kRoundConstants[i + 6] + w[i + 6]);
    Round(b, c, d, e, f, g, h, a, kRoundConstants[i + 7] + w[i + 7]);
  }
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
  state_[4] += e;
  state_[5] += f;
  state_[6] += g;
  state_[7] += h;
}

void Sha256::Update(std::span<const std::uint8_t> bytes) {
  messageSize_ += bytes.size();
  if (pendingSize_ > 0) {
    // Tops up the waiting block first. With 60 bytes waiting and 10 given, 4 complete the block
    // and the other 6 become the new tail.
    const std::size_t taken = std::min(bytes.size(), kBlockSize - pendingSize_);
    std::copy_n(bytes.begin(), taken, pending_.begin() + static_cast<std::ptrdiff_t>(pendingSize_));
    pendingSize_ += taken;
    bytes = bytes.subspan(taken);
    // All the input has been taken by now. Going on would set pendingSize_ to 0 below and lose the
    // waiting bytes.
    if (pendingSize_ < kBlockSize) return;
    Compress(pending_.data());
    pendingSize_ = 0;
  }
  // Whole blocks straight from the caller's bytes: large pieces are never copied.
  for (; bytes.size() >= kBlockSize; bytes = bytes.subspan(kBlockSize)) Compress(bytes.data());
  // Fewer than kBlockSize bytes are left, and pending_ holds nothing still needed, so the tail
  // goes to its start.
  std::copy(bytes.begin(), bytes.end(), pending_.begin());
  pendingSize_ = bytes.size();
}

Sha256Digest Sha256::Final() {
  const std::uint64_t messageBits = messageSize_ * 8;
  // A one bit, zeros up to 8 bytes before a block's end, then the length in bits.
  pending_[pendingSize_++] = 0x80;
  // The length needs the last 8 bytes. A tail of 55 bytes is 56 with the padding byte and still
  // fits; one of 56 becomes 57, so this block is filled with zeros and the length goes into
  // another.
  if (pendingSize_ > kBlockSize - 8) {
    std::fill(pending_.begin() + static_cast<std::ptrdiff_t>(pendingSize_), pending_.end(), std::uint8_t{0});
    Compress(pending_.data());
    pendingSize_ = 0;
  }
  std::fill(pending_.begin() + static_cast<std::ptrdiff_t>(pendingSize_), pending_.end() - 8, std::uint8_t{0});
  // The length is stored as one 64-bit number with the highest byte first, hence the upper half
  // before the lower.
  StoreBe32(pending_.data() + kBlockSize - 8, static_cast<std::uint32_t>(messageBits >> 32));
  StoreBe32(pending_.data() + kBlockSize - 4, static_cast<std::uint32_t>(messageBits));
  Compress(pending_.data());

  Sha256Digest digest;
  for (std::size_t i = 0; i < state_.size(); ++i) StoreBe32(digest.data() + 4 * i, state_[i]);
  // Digest is already copied out, so the state can go back to its initial values for the next
  // message.
  Reset();
  return digest;
}

std::string DigestHex(const Sha256Digest& digest) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * digest.size());
  for (const std::uint8_t byte : digest) {
    // The high four bits come first, so 0xA7 is written as "a7".
    hex.push_back(kDigits[byte >> 4]);
    hex.push_back(kDigits[byte & 0xFU]);
  }
  return hex;
}

std::optional<Sha256Digest> ParseDigestHex(std::string_view hex) {
  // Returns an int so that -1 can mark a character that is no hex digit.
  auto value = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  Sha256Digest digest;
  // Checked before the loop, which reads two characters for each digest byte without looking at
  // the length again.
  if (hex.size() != 2 * digest.size()) return std::nullopt;
  for (std::size_t i = 0; i < digest.size(); ++i) {
    const int high = value(hex[2 * i]);
    const int low = value(hex[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    digest[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  return digest;
}

}  // namespace ldporter

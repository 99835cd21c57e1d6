/*
 * Checks SHA-256 digests and their hexadecimal form against published values and against each
 * other. Most tests feed bytes to a Sha256 through Update, take the digest with Final and compare
 * its DigestHex text. A message hashed in one call serves as the reference for the same message
 * hashed in pieces. The last tests cover a hash object used again after Final and the way from
 * text back to a digest.
 */
#include "common/sha256.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/case_name.h"

namespace ldporter {
namespace {

// The span points into the text and owns nothing, so the text must outlive it.
std::span<const std::uint8_t> BytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string HexOf(std::span<const std::uint8_t> message) {
  Sha256 hash;
  hash.Update(message);
  return DigestHex(hash.Final());
}

// Since 131 is odd, the first 256 bytes are all different; adding i >> 8 shifts the sequence for
// each further 256. A piece hashed twice, left out or out of order therefore changes the input.
std::vector<std::uint8_t> Pattern(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 131 + (i >> 8));
  return bytes;
}

struct VectorCase : testing::NamedCase<VectorCase> {
  std::string Message;
  // Lower-case hexadecimal, since it is compared as text with what DigestHex returns.
  const char* Digest;
};

class Sha256VectorTest : public ::testing::TestWithParam<VectorCase> {};

// The example messages of FIPS 180-4: 56 and 112 bytes leave no room for the length in
// their last block, so padding takes one block more.
TEST_P(Sha256VectorTest, GivesTheStandardDigest) { EXPECT_EQ(HexOf(BytesOf(GetParam().Message)), GetParam().Digest); }

// A million bytes are exactly 15625 blocks of 64, so that case ends on a block boundary and its
// padding fills a block alone.
INSTANTIATE_TEST_SUITE_P(
    Fips180, Sha256VectorTest,
    ::testing::Values(
        VectorCase{{"Empty"}, "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        VectorCase{{"Abc"}, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        VectorCase{{"FourHundredFortyEightBits"},
                   "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
                   "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        VectorCase{
            {"EightHundredNinetySixBits"},
            "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrs"
            "tnopqrstu",
            "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        VectorCase{{"MillionA"},
                   std::string(1000000, 'a'),
                   "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"}),
    testing::CaseName());

// A thousand bytes are 15 blocks and 40 bytes over, so the hash must carry a partly filled block
// from one Update to the next.
TEST(Sha256Test, MillionAInPiecesOfAThousand) {
  const std::string thousand(1000, 'a');
  Sha256 hash;
  for (int i = 0; i < 1000; ++i) hash.Update(BytesOf(thousand));
  EXPECT_EQ(DigestHex(hash.Final()), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

// Three blocks and a part, cut in two at every place, and cut into equal pieces of every
// size up to two blocks: the pieces meet the block boundaries everywhere they can.
TEST(Sha256Test, PiecesGiveTheDigestOfTheWhole) {
  // 229 bytes, fewer than 256, so no two bytes of the message are equal.
  const std::vector<std::uint8_t> message = Pattern(3 * 64 + 37);
  const std::span<const std::uint8_t> whole(message);
  const std::string expected = HexOf(whole);
  // The first and the last cut make one of the two updates empty, which must not change the
  // digest.
  for (std::size_t cut = 0; cut <= message.size(); ++cut) {
    Sha256 hash;
    hash.Update(whole.first(cut));
    hash.Update(whole.subspan(cut));
    EXPECT_EQ(DigestHex(hash.Final()), expected) << "cut at " << cut;
  }
  for (std::size_t piece = 1; piece <= 128; ++piece) {
    Sha256 hash;
    for (std::size_t at = 0; at < message.size(); at += piece) {
      // The last piece is cut to what is left: with pieces of 128, the second holds 101 bytes.
      // Without the limit, subspan would reach past the message.
      hash.Update(whole.subspan(at, std::min(piece, message.size() - at)));
    }
    EXPECT_EQ(DigestHex(hash.Final()), expected) << "pieces of " << piece;
  }
}

TEST(Sha256Test, FinalStartsANewMessage) {
  Sha256 hash;
  hash.Update(BytesOf("something else first"));
  // The digest is dropped on purpose: the call matters only because it must clear the state, so
  // that the next digest is that of "abc" alone.
  hash.Final();
  hash.Update(BytesOf("abc"));
  EXPECT_EQ(DigestHex(hash.Final()), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Sha256Test, HexRoundTripsAndTakesOnlySixtyFourDigits) {
  Sha256 hash;
  hash.Update(BytesOf("abc"));
  const Sha256Digest digest = hash.Final();
  const std::string hex = DigestHex(digest);
  EXPECT_EQ(ParseDigestHex(hex), digest);
  std::string upper = hex;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(ParseDigestHex(upper), digest);

  // One digit less or more, and one digit replaced by a character that is none.
  std::vector<std::string> bad = {hex.substr(1), hex + "0", std::string()};
  for (const char notADigit : {'g', 'G', ' ', '-', 'x', '\0'}) {
    bad.push_back(hex);
    // The character's code modulo 64 picks the place, so the bad digit lands somewhere else each
    // time: 'G' is 71 and goes to 7, 'g' is 103 and goes to 39, and the zero character goes to 0.
    // The length stays 64, so only the character can be the reason for refusal.
    bad.back()[static_cast<unsigned char>(notADigit) % 64] = notADigit;
  }
  for (const std::string& text : bad) {
    EXPECT_FALSE(ParseDigestHex(text)) << text;
  }
}

}  // namespace
}  // namespace ldporter

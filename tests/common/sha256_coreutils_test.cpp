// SHA-256 against an independent implementation: coreutils' sha256sum, on files of the
// lengths where padding changes shape and on one of several MiB.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/sha256.h"
#include "support/temp_dir.h"

namespace ldporter {
namespace {

std::string Sha256SumOf(const std::filesystem::path& file) {
  const std::string command = "sha256sum '" + file.string() + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  char hex[65] = {};
  const std::size_t got = std::fread(hex, 1, 64, pipe);
  pclose(pipe);
  return std::string(hex, got);
}

TEST(Sha256CoreutilsTest, AgreesWithSha256sum) {
  testing::TempDir dir;
  for (const std::size_t size : {std::size_t{1}, std::size_t{55}, std::size_t{56}, std::size_t{63}, std::size_t{64},
                                 std::size_t{65}, std::size_t{119}, std::size_t{120}, std::size_t{5 << 20} + 3}) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>((i * 2654435761U) >> 13);
    const std::filesystem::path file = dir.Path() / "content";
    testing::WriteFileBytes(file, bytes);
    Sha256 hash;
    hash.Update(bytes);
    EXPECT_EQ(DigestHex(hash.Final()), Sha256SumOf(file)) << size;
  }
}

}  // namespace
}  // namespace ldporter

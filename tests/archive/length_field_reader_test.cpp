// Length fields read through the reader's window are the bytes that a read of each field
// alone delivers, wherever the field lies: inside the window, across its end, cut short by
// the end of the file, or past it.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "archive/archive_listing.h"
#include "support/temp_dir.h"

namespace ldporter {
namespace {

TEST(LengthFieldReaderTest, DeliversWhatAReadOfTheFieldAloneDelivers) {
  testing::TempDir dir;
  const auto path = dir.Path() / "archive.bin";
  std::vector<std::uint8_t> bytes(200 * 1024 + 3);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  testing::WriteFileBytes(path, bytes);
  const std::optional<platform::File> file =
      platform::File::Open(path.wstring(), platform::File::Mode::kReadRandomAccess);
  ASSERT_TRUE(file);

  const std::uint64_t size = bytes.size();
  // In this order, so that the window is reused, left behind and read again.
  const std::uint64_t positions[] = {0,        4,        100,      65530,    65532, 65534,      70000,      10,
                                     size - 5, size - 4, size - 3, size - 1, size,  size + 100, 131072 - 1, 131072 + 8};
  LengthFieldReader reader(*file);
  for (const std::uint64_t position : positions) {
    std::array<std::uint8_t, 4> alone{};
    const platform::File::ReadResult read = file->ReadAt(position, alone);
    ASSERT_TRUE(read.Ok);
    const std::optional<std::span<const std::uint8_t>> field = reader.At(position);
    ASSERT_TRUE(field) << position;
    EXPECT_EQ(std::vector<std::uint8_t>(field->begin(), field->end()),
              std::vector<std::uint8_t>(alone.begin(), alone.begin() + read.Count))
        << "at " << position;
  }
}

}  // namespace
}  // namespace ldporter

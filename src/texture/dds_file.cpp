/*
 * Works out where a texture's pixel data lies in its container, then joins a fresh DDS header to a
 * copy of that data. LayOutTexture must succeed first, since BuildDdsFile takes the layout's range
 * without testing it again.
 */
#include "texture/dds_file.h"

#include <algorithm>

#include "common/byte_buffer.h"
#include "texture/dds_header.h"

namespace ldporter {

std::optional<TextureLayout> LayOutTexture(const TextureHeader& header, std::size_t containerLength) {
  const std::optional<TextureKind> kind = TextureKindOf(header.FormatCode);
  if (!kind) return std::nullopt;
  TextureLayout layout;
  layout.Shape = {*kind, header.Width(), header.Height(), WrittenLevelCount(*kind, header.LevelCount)};
  layout.PayloadStart = header.PayloadStart();
  layout.PayloadSize = PayloadSize(layout.Shape);
  // The start is tested first so that the subtraction cannot wrap, and no sum is formed that could
  // overflow. With 100 bytes and a start of 40, a size of 61 is refused.
  if (layout.PayloadStart > containerLength || layout.PayloadSize > containerLength - layout.PayloadStart) {
    return std::nullopt;
  }
  return layout;
}

// The layout must come from a container of at least this length, or the subspan below would reach
// outside it.
std::optional<std::vector<std::uint8_t>> BuildDdsFile(std::span<const std::uint8_t> container,
                                                      const TextureLayout& layout) {
  std::optional<std::vector<std::uint8_t>> file = ZeroedVector(kDdsHeaderSize + layout.PayloadSize);
  if (!file) return std::nullopt;
  const auto payloadSize = static_cast<std::size_t>(layout.PayloadSize);
  const std::array<std::uint8_t, kDdsHeaderSize> header = DdsHeader(layout.Shape);
  std::copy(header.begin(), header.end(), file->begin());
  const std::span<const std::uint8_t> payload =
      container.subspan(static_cast<std::size_t>(layout.PayloadStart), payloadSize);
  std::copy(payload.begin(), payload.end(), file->data() + kDdsHeaderSize);
  return file;
}

}  // namespace ldporter

/*
 * Encodes an edited image into a DDS file with the format, size and level count of an original.
 * The original is parsed and the image's size compared before memory is taken. Each level is then
 * written behind the last, and the next is shrunk from it. File is filled at the very end, so a
 * failure midway returns no partial data.
 */
#include "texture/dds_rebuild.h"

#include <algorithm>
#include <optional>

#include "common/byte_buffer.h"
#include "texture/block_encode.h"
#include "texture/dds_header.h"
#include "texture/mip_chain.h"

namespace ldporter {

RebuiltDds RebuildDds(std::span<const std::uint8_t> original, const RgbaImage& image) {
  const ParsedDds parsed = ParseDds(original);
  RebuiltDds rebuilt{DdsRebuildOutcome::kOriginalUnreadable, parsed.Outcome, parsed.Shape, {}};
  if (parsed.Outcome != DdsParseOutcome::kParsed) return rebuilt;
  const DdsShape& shape = parsed.Shape;
  if (image.Width != shape.Width || image.Height != shape.Height) {
    rebuilt.Outcome = DdsRebuildOutcome::kOtherSize;
    return rebuilt;
  }

  // Both parts lie inside the original, so their sum is a size the address space holds.
  std::optional<std::vector<std::uint8_t>> file = ZeroedVector(kDdsHeaderSize + parsed.Payload.size());
  if (!file) {
    rebuilt.Outcome = DdsRebuildOutcome::kNoMemory;
    return rebuilt;
  }
  // The header is copied byte for byte, so fields the parser does not read are kept too.
  std::copy_n(original.begin(), kDdsHeaderSize, file->begin());
  std::span<std::uint8_t> levels = std::span(*file).subspan(kDdsHeaderSize);
  const RgbaImage* level = &image;
  std::optional<RgbaImage> smaller;
  for (std::uint32_t index = 0; index < shape.LevelCount; ++index) {
    const auto size = static_cast<std::size_t>(LevelSize(shape.Kind, level->Width, level->Height));
    EncodeLevel(shape.Kind, *level, levels.first(size));
    levels = levels.subspan(size);
    if (index + 1 < shape.LevelCount) {
      // The right side is finished before smaller is overwritten, so level may point into it here.
      smaller = NextMipLevel(*level);
      if (!smaller) {
        rebuilt.Outcome = DdsRebuildOutcome::kNoMemory;
        return rebuilt;
      }
      level = &*smaller;
    }
  }
  rebuilt.Outcome = DdsRebuildOutcome::kRebuilt;
  rebuilt.File = std::move(*file);
  return rebuilt;
}

}  // namespace ldporter

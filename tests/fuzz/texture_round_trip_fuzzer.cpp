// The way back from DDS files and PNG images to an entry, on damaged bytes of all three.
// The input is a DDS file, a PNG file and a decoded entry, the first two each behind its
// length (16 bits, little-endian). What must hold: ParseDds finds a payload inside the
// file; a PNG read is written and read back the same; a DDS rebuilt from an image keeps
// the original's header and reads back in its shape, exactly for 32-bit RGBA; packing
// changes nothing of the entry but the payload of the one texture replaced, for the DDS
// file given and for the one rebuilt from the PNG, as ldkit dds and then ldkit pack do.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "common/little_endian.h"
#include "fuzz/fuzz_check.h"
#include "texture/block_decode.h"
#include "texture/container_scan.h"
#include "texture/dds_file.h"
#include "texture/dds_rebuild.h"
#include "texture/png_codec.h"
#include "texture/texture_container.h"
#include "texture/texture_pack.h"

namespace {

using ldporter::fuzz::Check;
using Span = std::span<const std::uint8_t>;

constexpr std::size_t kHeaderSize = 128;
constexpr std::uint32_t kTexturesTried = 4;  // of each container

// The part behind a 16-bit length, cut to what is there; `input` moves past it.
Span TakePart(Span& input) {
  if (input.size() < 2) {
    input = {};
    return {};
  }
  const std::size_t length = std::min<std::size_t>(ldporter::LoadLe16(input.data()), input.size() - 2);
  const Span part = input.subspan(2, length);
  input = input.subspan(2 + length);
  return part;
}

void CheckPngRoundTrip(const ldporter::RgbaImage& image) {
  const ldporter::PngWrite png = ldporter::WritePng(image);
  if (png.Outcome != ldporter::PngWriteOutcome::kWritten) return;
  const ldporter::PngRead read = ldporter::ReadPng(png.File);
  Check(read.Outcome == ldporter::PngReadOutcome::kRead && read.Image == image, "a PNG written reads back the same");
}

// The rebuilt file; empty when the original or the image is refused.
std::vector<std::uint8_t> CheckRebuild(Span original, const ldporter::ParsedDds& parsed,
                                       const ldporter::RgbaImage& image) {
  ldporter::RebuiltDds rebuilt = ldporter::RebuildDds(original, image);
  if (parsed.Outcome != ldporter::DdsParseOutcome::kParsed) {
    Check(
        rebuilt.Outcome == ldporter::DdsRebuildOutcome::kOriginalUnreadable && rebuilt.OriginalParse == parsed.Outcome,
        "an unreadable original is refused for the reason ParseDds gives");
    return {};
  }
  const bool sameSize = image.Width == parsed.Shape.Width && image.Height == parsed.Shape.Height;
  Check(rebuilt.Outcome == (sameSize ? ldporter::DdsRebuildOutcome::kRebuilt : ldporter::DdsRebuildOutcome::kOtherSize),
        "a DDS is rebuilt from an image of its size and no other");
  if (!sameSize) return {};
  Check(rebuilt.File.size() == kHeaderSize + parsed.Payload.size() &&
            std::equal(original.begin(), original.begin() + kHeaderSize, rebuilt.File.begin()),
        "a rebuilt DDS is the original's header and levels of the original's size");
  const ldporter::ParsedDds reread = ldporter::ParseDds(rebuilt.File);
  Check(reread.Outcome == ldporter::DdsParseOutcome::kParsed && reread.Payload.size() == parsed.Payload.size(),
        "a rebuilt DDS reads back in its shape");
  if (parsed.Shape.Kind == ldporter::TextureKind::kRgba32) {
    Check(ldporter::DecodeLevel(parsed.Shape.Kind, image.Width, image.Height, reread.Payload) == std::optional(image),
          "32-bit pixels are rebuilt exactly");
  }
  return std::move(rebuilt.File);
}

struct Place {
  std::size_t Offset = 0;
  std::size_t Size = 0;
};

// Where export found the payload of texture `index` of the container at `slice`.
std::optional<Place> PayloadOf(Span entry, const ldporter::ContainerSlice& slice, std::uint32_t index) {
  const Span container = entry.subspan(slice.Offset, slice.Size);
  const std::optional<ldporter::TextureContainer> table = ldporter::ReadTextureContainer(container);
  if (!table || index >= ldporter::ReachableTextureCount(*table, container.size())) return std::nullopt;
  const std::optional<ldporter::TextureHeader> header = ldporter::ReadTextureHeader(container, *table, index);
  if (!header) return std::nullopt;
  const std::optional<ldporter::TextureLayout> layout = ldporter::LayOutTexture(*header, container.size());
  if (!layout) return std::nullopt;
  return Place{slice.Offset + static_cast<std::size_t>(layout->PayloadStart),
               static_cast<std::size_t>(layout->PayloadSize)};
}

void CheckPack(Span entry, const ldporter::ContainerSlice& slice, std::uint32_t index, Span dds) {
  const std::vector<ldporter::TextureReplacement> replacement = {{slice.SubNumber, index, dds}};
  const ldporter::PackedEntry packed = ldporter::PackTextures(entry, replacement);
  Check(packed.Results.size() == 1, "one result for one replacement");
  const ldporter::ReplacementOutcome outcome = packed.Results[0].Outcome;
  const std::optional<Place> place = PayloadOf(entry, slice, index);
  Check(place.has_value() == (outcome != ldporter::ReplacementOutcome::kNoSuchTexture),
        "a texture is found where export finds it");
  const bool made =
      outcome == ldporter::ReplacementOutcome::kReplaced || outcome == ldporter::ReplacementOutcome::kUnchanged;
  Check((packed.Outcome == ldporter::PackOutcome::kPacked) == made,
        "an entry is packed exactly when nothing is refused");
  if (!made) return;
  const std::vector<std::uint8_t>& out = packed.Entry;
  const auto begin = static_cast<std::ptrdiff_t>(place->Offset);
  const auto end = static_cast<std::ptrdiff_t>(place->Offset + place->Size);
  Check(out.size() == entry.size() && std::equal(entry.begin(), entry.begin() + begin, out.begin()) &&
            std::equal(entry.begin() + end, entry.end(), out.begin() + end),
        "packing changes nothing but the texture's payload");
  const ldporter::ParsedDds parsed = ldporter::ParseDds(dds);
  Check(std::equal(parsed.Payload.begin(), parsed.Payload.end(), out.begin() + begin, out.begin() + end),
        "the texture's payload is the DDS file's");
  Check((outcome == ldporter::ReplacementOutcome::kUnchanged) ==
            std::equal(entry.begin() + begin, entry.begin() + end, out.begin() + begin),
        "unchanged says the payload was already the DDS file's");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Span input(data, size);
  const Span dds = TakePart(input);
  const Span png = TakePart(input);
  const Span entry = input;

  const ldporter::ParsedDds parsed = ldporter::ParseDds(dds);
  if (parsed.Outcome == ldporter::DdsParseOutcome::kParsed) {
    Check(parsed.Payload.data() == dds.data() + kHeaderSize && parsed.Payload.size() <= dds.size() - kHeaderSize &&
              parsed.Payload.size() == ldporter::PayloadSize(parsed.Shape),
          "a DDS payload lies behind the header and has its shape's size");
    const std::optional<ldporter::RgbaImage> fullSize =
        ldporter::DecodeLevel(parsed.Shape.Kind, parsed.Shape.Width, parsed.Shape.Height, parsed.Payload);
    Check(fullSize.has_value(), "a level the input holds decodes");
    CheckPngRoundTrip(*fullSize);
    CheckRebuild(dds, parsed, *fullSize);
  }

  std::vector<std::uint8_t> fromPng;
  const ldporter::PngRead read = ldporter::ReadPng(png);
  if (read.Outcome == ldporter::PngReadOutcome::kRead) {
    Check(read.Image.Width <= ldporter::kMaxPngSide && read.Image.Height <= ldporter::kMaxPngSide &&
              read.Image.Pixels.size() == std::size_t{read.Image.Width} * read.Image.Height * 4,
          "a PNG read is an image within the limits");
    CheckPngRoundTrip(read.Image);
    fromPng = CheckRebuild(dds, parsed, read.Image);
  }

  for (const ldporter::ContainerSlice& slice : ldporter::FindTextureContainers(entry)) {
    for (std::uint32_t index = 0; index < kTexturesTried; ++index) {
      CheckPack(entry, slice, index, dds);
      if (!fromPng.empty()) CheckPack(entry, slice, index, fromPng);
    }
  }
  return 0;
}

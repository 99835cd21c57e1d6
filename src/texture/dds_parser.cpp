/*
 * Checks a DDS file's header step by step and returns its shape with a view of its pixel data. The
 * length test comes first because the field reads after it do not check bounds. The first failed
 * test decides the outcome, and a refused result carries a default shape and an empty payload. The
 * payload points into the caller's bytes, which must outlive it.
 */
#include "texture/dds_parser.h"

#include <algorithm>
#include <optional>

#include "common/little_endian.h"
#include "texture/dds_format.h"
#include "texture/dds_header.h"

namespace ldporter {
namespace {

using namespace dds;

std::uint32_t Field(std::span<const std::uint8_t> file, std::size_t offset) { return LoadLe32(&file[offset]); }

// All wanted bits must be set: 0x40 alone does not satisfy 0x41.
bool HasFlags(std::uint32_t field, std::uint32_t wanted) { return (field & wanted) == wanted; }

std::optional<TextureKind> PixelFormatKind(std::span<const std::uint8_t> file) {
  const std::uint32_t flags = Field(file, kPixelFormatFlags);
  // Once the FourCC flag is set, the code alone decides; the masks are not consulted, even for an
  // unknown code.
  if (HasFlags(flags, kDdpfFourCC)) {
    const std::uint32_t fourCC = Field(file, kFourCC);
    if (fourCC == kFourCCDxt1) return TextureKind::kDxt1;
    if (fourCC == kFourCCDxt5) return TextureKind::kDxt5;
    return std::nullopt;
  }
  const bool argbMasks = Field(file, kRBitMask) == kRMask && Field(file, kGBitMask) == kGMask &&
                         Field(file, kBBitMask) == kBMask && Field(file, kABitMask) == kAMask;
  if (HasFlags(flags, kDdpfRgb | kDdpfAlphaPixels) && Field(file, kRgbBitCount) == kRgbaBitCount && argbMasks) {
    return TextureKind::kRgba32;
  }
  return std::nullopt;
}

std::uint32_t LevelCount(std::span<const std::uint8_t> file, TextureKind kind) {
  // A stored count without its flag is ignored, so a count of 5 is then read as 1.
  if (kind == TextureKind::kRgba32 || !HasFlags(Field(file, kFlags), kDdsdMipMapCount)) return 1;
  return std::max<std::uint32_t>(Field(file, kMipMapCount), 1);
}

ParsedDds Refused(DdsParseOutcome outcome) {
  ParsedDds parsed;
  parsed.Outcome = outcome;
  return parsed;
}

}  // namespace

ParsedDds ParseDds(std::span<const std::uint8_t> file) {
  if (file.size() < kDdsHeaderSize) return Refused(DdsParseOutcome::kTooShort);
  if (Field(file, 0) != kMagic) return Refused(DdsParseOutcome::kNotDds);
  if (Field(file, kSize) != kHeaderStructSize) return Refused(DdsParseOutcome::kBadHeader);
  if (Field(file, kPixelFormatSize) != kPixelFormatStructSize) return Refused(DdsParseOutcome::kBadHeader);
  const std::uint32_t width = Field(file, kWidth);
  const std::uint32_t height = Field(file, kHeight);
  if (width == 0 || height == 0) return Refused(DdsParseOutcome::kBadHeader);
  const std::optional<TextureKind> kind = PixelFormatKind(file);
  if (!kind) return Refused(DdsParseOutcome::kUnsupportedPixelFormat);

  const DdsShape shape{*kind, width, height, LevelCount(file, *kind)};
  const std::span<const std::uint8_t> levels = file.subspan(kDdsHeaderSize);
  // The size is bounded by the bytes present, so the cast below loses nothing. Bytes after the
  // levels are cut off by first().
  const std::optional<std::uint64_t> payloadSize = PayloadSizeWithin(shape, levels.size());
  if (!payloadSize) return Refused(DdsParseOutcome::kPayloadTooShort);
  return {DdsParseOutcome::kParsed, shape, levels.first(static_cast<std::size_t>(*payloadSize))};
}

}  // namespace ldporter

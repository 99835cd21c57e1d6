/*
 * Tells whether a PNG shows the same pixels as a DDS file's image. The overload for DDS bytes
 * decodes them and hands the image to the other, which reads the PNG and compares.
 */
#include "front/picture_match.h"

#include <optional>

#include "front/whole_files.h"
#include "platform/platform.h"
#include "texture/block_decode.h"
#include "texture/dds_parser.h"
#include "texture/png_codec.h"

namespace ldporter {

PictureMatch MatchPicture(const RgbaImage& level, const std::wstring& pngPath) {
  if (!platform::PathExists(pngPath)) return PictureMatch::kNoPicture;
  const FileRead file = ReadWholeFile(pngPath);
  // A PNG that exists but cannot be read or decoded counts as different, so it is never taken for
  // a match.
  if (file.Outcome != FileReadOutcome::kRead) return PictureMatch::kDiffers;
  const PngRead picture = ReadPng(file.Bytes);
  return picture.Outcome == PngReadOutcome::kRead && picture.Image == level ? PictureMatch::kSame
                                                                            : PictureMatch::kDiffers;
}

PictureMatch MatchPicture(std::span<const std::uint8_t> ddsFile, const std::wstring& pngPath) {
  // Tested before decoding, so a DDS file without a PNG costs no decoding.
  if (!platform::PathExists(pngPath)) return PictureMatch::kNoPicture;
  const ParsedDds parsed = ParseDds(ddsFile);
  // A DDS file that cannot be parsed or decoded leaves nothing to compare, and gives kNoPicture,
  // not kDiffers.
  if (parsed.Outcome != DdsParseOutcome::kParsed) return PictureMatch::kNoPicture;
  const std::optional<RgbaImage> level =
      DecodeLevel(parsed.Shape.Kind, parsed.Shape.Width, parsed.Shape.Height, parsed.Payload);
  return level ? MatchPicture(*level, pngPath) : PictureMatch::kNoPicture;
}

}  // namespace ldporter

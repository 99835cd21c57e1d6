/*
 * Reads a DDS file, decodes its full-size level and writes that as a PNG beside it. Reading,
 * parsing, decoding, comparing and encoding all come before the one write, so a run that ends at
 * any of them leaves the PNG as it was. Such an ending goes through Ended, with an outcome and a
 * sentence for the user.
 */
#include "front/png_conversion.h"

#include <optional>

#include "front/picture_match.h"
#include "front/texture_words.h"
#include "front/whole_files.h"
#include "texture/block_decode.h"
#include "texture/dds_parser.h"
#include "texture/png_codec.h"

namespace ldporter {

Conversion ConvertToPng(const std::wstring& ddsPath, bool force, const Words& say) {
  // pic.DDS gives pic.png; a path that does not end in .dds keeps its whole name and has .png
  // added.
  const std::wstring png = ReplaceSuffix(ddsPath, L".dds", L".png");
  Conversion conversion;
  conversion.Dds = ddsPath;
  conversion.Png = png;
  const FileRead file = ReadWholeFile(ddsPath);
  if (file.Outcome != FileReadOutcome::kRead) {
    return Ended(conversion, ConversionOutcome::kFailed, FileReadKey(file.Outcome),
                 DescribeFileRead(say, file.Outcome, ddsPath));
  }
  const ParsedDds parsed = ParseDds(file.Bytes);
  if (parsed.Outcome != DdsParseOutcome::kParsed) {
    return Ended(
        conversion, ConversionOutcome::kRefused, DdsParseKey(parsed.Outcome),
        say(L"{} is passed over: it is {}.", L"已跳过 {}：它{}。", {ddsPath, DescribeDdsParse(say, parsed.Outcome)}));
  }
  // Filled in before the decode, so that every ending below carries the shape. `shape` refers into
  // `conversion` and is read again for the last message.
  const DdsShape& shape = conversion.Shape.emplace(parsed.Shape);
  const std::optional<RgbaImage> image = DecodeLevel(shape.Kind, shape.Width, shape.Height, parsed.Payload);
  // Only kDiffers stops the run: kSame goes on and writes the PNG again, and an image that did not
  // decode is not compared at all.
  if (image && !force && MatchPicture(*image, png) == PictureMatch::kDiffers) {
    return Ended(conversion, ConversionOutcome::kKeptEdited, {},
                 say(L"Kept {}: its pixels are not those of {}, so it was edited since it was made (--force "
                     L"replaces it).",
                     L"保留 {}：其像素与 {} 的不同，说明生成后已被编辑（加 --force 可替换它）。", {png, ddsPath}));
  }
  // A level that did not decode is reported as kNoMemory, without a call to WritePng.
  const PngWrite written = image ? WritePng(*image) : PngWrite{PngWriteOutcome::kNoMemory, {}};
  switch (written.Outcome) {
    case PngWriteOutcome::kWritten: break;
    case PngWriteOutcome::kTooLarge:
      return Ended(
          conversion, ConversionOutcome::kRefused, "too_large_for_png",
          say(L"{} is passed over: a PNG holds at most {} pixels a side and 1 GiB of pixels.",
              L"已跳过 {}：PNG 的边长最多 {} 像素，像素数据最多 1 GiB。", {ddsPath, std::to_wstring(kMaxPngSide)}));
    case PngWriteOutcome::kNoMemory:
      return Ended(
          conversion, ConversionOutcome::kFailed, "no_memory",
          say(L"Not enough memory to make {} from {}.", L"内存不足，无法生成 {}（取自 {}）。", {png, ddsPath}));
  }
  if (const FileWriteOutcome wrote = WriteWholeFile(png, written.File); wrote != FileWriteOutcome::kWritten) {
    return Ended(conversion, ConversionOutcome::kFailed, FileWriteKey(wrote), DescribeFileWrite(say, wrote, png));
  }
  // Outcome is not set on this path: success is the value a Conversion starts with.
  conversion.Message =
      say(L"Wrote {} from {} ({}).", L"已写出 {}，取自 {}（{}）。", {png, ddsPath, DescribeShape(say, shape)});
  return conversion;
}

}  // namespace ldporter

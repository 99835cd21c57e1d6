/*
 * Rebuilds a DDS file from an edited picture, with the existing DDS file as the model for its
 * shape. ConvertToDds does the disk work: it reads both files, hands their bytes to
 * MakeDdsFromPicture and writes the result only when that ends as kWritten. MakeDdsFromPicture
 * works in memory, from the cheap checks to the costly ones: PNG header, DDS header and size,
 * pixels, rebuild, then the warnings. Each refusal or failure leaves through Ended, which moves
 * the conversion out, so every such path returns at once.
 */
#include "front/dds_conversion.h"

#include <optional>
#include <span>

#include "front/texture_words.h"
#include "front/whole_files.h"
#include "platform/platform.h"
#include "texture/block_decode.h"
#include "texture/dds_parser.h"
#include "texture/dds_rebuild.h"
#include "texture/png_codec.h"
#include "texture/png_header.h"

namespace ldporter {
namespace {

// Pixels holds four bytes each with alpha last, so the loop looks at bytes 3, 7, 11 and so on.
// Anything below 255 counts, even 254; an image without pixels counts as opaque.
bool HasTransparentPixels(const RgbaImage& image) {
  for (std::size_t alpha = 3; alpha < image.Pixels.size(); alpha += 4) {
    if (image.Pixels[alpha] != 0xFF) return true;
  }
  return false;
}

// Whether the full-size level of the DDS file has pixels that are not opaque.
bool TextureHasTransparency(std::span<const std::uint8_t> ddsFile) {
  const ParsedDds parsed = ParseDds(ddsFile);
  // A file that cannot be parsed, or a level that cannot be decoded below, counts as having no
  // transparency: the answer only decides a warning, so it must not stop the conversion.
  if (parsed.Outcome != DdsParseOutcome::kParsed) return false;
  const std::optional<RgbaImage> level =
      DecodeLevel(parsed.Shape.Kind, parsed.Shape.Width, parsed.Shape.Height, parsed.Payload);
  return level && HasTransparentPixels(*level);
}

std::wstring SizeText(std::uint32_t width, std::uint32_t height) {
  return std::to_wstring(width) + L"x" + std::to_wstring(height);
}

// Why the DDS file could not be made from the picture, or nothing once it is made.
std::optional<Conversion> Unmade(Conversion& conversion, const RebuiltDds& rebuilt, const PngSize& picture,
                                 const Words& say) {
  // These refer to strings inside the conversion. They serve while the arguments of Ended are
  // made, but not after it, when the strings have been moved out.
  const std::wstring& png = conversion.Png;
  const std::wstring& dds = conversion.Dds;
  switch (rebuilt.Outcome) {
    // The conversion is untouched in this case, so the caller can go on using it.
    case DdsRebuildOutcome::kRebuilt: return std::nullopt;
    case DdsRebuildOutcome::kOriginalUnreadable:
      // Reason gets the general name below, and this field the parser's own key for what is wrong
      // with the DDS file.
      conversion.DdsReason = DdsParseKey(rebuilt.OriginalParse);
      return Ended(conversion, ConversionOutcome::kRefused, "dds_unreadable",
                   say(L"{} is refused: {} is {}.", L"已拒绝 {}：{} {}。",
                       {png, dds, DescribeDdsParse(say, rebuilt.OriginalParse)}));
    case DdsRebuildOutcome::kOtherSize:
      // The picture's size is recorded only for this refusal. It comes from the PNG header, as the
      // rebuild result carries the shape of the DDS file alone.
      conversion.PngWidth = picture.Width;
      conversion.PngHeight = picture.Height;
      return Ended(conversion, ConversionOutcome::kRefused, "other_size",
                   say(L"{} is refused: it is {} pixels, and {} is {}.", L"已拒绝 {}：其尺寸为 {} 像素，而 {} 为 {}。",
                       {png, SizeText(picture.Width, picture.Height), dds,
                        SizeText(rebuilt.Shape.Width, rebuilt.Shape.Height)}));
    case DdsRebuildOutcome::kNoMemory:
      return Ended(conversion, ConversionOutcome::kFailed, "no_memory",
                   say(L"Not enough memory to make {} from {}.", L"内存不足，无法生成 {}（取自 {}）。", {dds, png}));
  }
  return std::nullopt;
}

// The refusals that the DDS file and the PNG file's header decide, before the picture
// is decoded, so that a picture of another size costs no memory for its pixels; kRebuilt
// when neither refuses it.
RebuiltDds JudgeBeforeDecoding(std::span<const std::uint8_t> original, const PngSize& picture) {
  const ParsedDds parsed = ParseDds(original);
  RebuiltDds judged;
  judged.OriginalParse = parsed.Outcome;
  // Outcome is not set on this path, so the refusal of an unreadable original rests on the value
  // that a new RebuiltDds starts with.
  if (parsed.Outcome != DdsParseOutcome::kParsed) return judged;
  judged.Shape = parsed.Shape;
  // Width and height must each match: a 256x512 picture is refused for a 512x256 texture although
  // the pixel count is the same.
  const bool sameSize = parsed.Shape.Width == picture.Width && parsed.Shape.Height == picture.Height;
  judged.Outcome = sameSize ? DdsRebuildOutcome::kRebuilt : DdsRebuildOutcome::kOtherSize;
  return judged;
}

// A PNG file that cannot be read: refused, or failed for want of memory.
Conversion RefusedPng(Conversion& conversion, PngReadOutcome outcome, const Words& say) {
  const std::wstring& png = conversion.Png;
  if (outcome == PngReadOutcome::kNoMemory) {
    return Ended(conversion, ConversionOutcome::kFailed, "no_memory",
                 say(L"Not enough memory to read {}.", L"内存不足，无法读取 {}。", {png}));
  }
  // Every outcome but want of memory is put down to the file itself, so this must not be called
  // with kRead.
  return Ended(conversion, ConversionOutcome::kRefused, PngReadKey(outcome),
               say(L"{} is refused: it is {}.", L"已拒绝 {}：它{}。", {png, DescribePngRead(say, outcome)}));
}

}  // namespace

Conversion MakeDdsFromPicture(Conversion conversion, std::span<const std::uint8_t> png,
                              std::span<const std::uint8_t> original, const Words& say,
                              std::vector<std::uint8_t>& made) {
  const std::wstring& pngPath = conversion.Png;
  const std::wstring& dds = conversion.Dds;
  const PngReadOutcome header = CheckPngHeader(png);
  if (header != PngReadOutcome::kRead) return RefusedPng(conversion, header, say);
  const PngSize picture = PngImageSize(png);
  const RebuiltDds judged = JudgeBeforeDecoding(original, picture);
  // Set before the size is judged, so a picture refused for its size still reports the shape of
  // the DDS file; an unreadable one leaves the field empty.
  if (judged.Outcome != DdsRebuildOutcome::kOriginalUnreadable) conversion.Shape = judged.Shape;
  if (std::optional<Conversion> unmade = Unmade(conversion, judged, picture, say)) return std::move(*unmade);

  const PngRead image = ReadPng(png);
  // A header that passed says nothing about the data behind it, so decoding can still refuse the
  // file or run out of memory.
  if (image.Outcome != PngReadOutcome::kRead) return RefusedPng(conversion, image.Outcome, say);
  RebuiltDds rebuilt = RebuildDds(original, image.Image);
  // The rebuild has outcomes of its own, such as kNoMemory, and they are worded by the same
  // function as the early judgement.
  if (std::optional<Conversion> unmade = Unmade(conversion, rebuilt, picture, say)) return std::move(*unmade);

  // stb_dxt makes four-colour blocks only, which keep no transparency.
  const bool alphaDropped = rebuilt.Shape.Kind == TextureKind::kDxt1 && HasTransparentPixels(image.Image);
  // Stored when false too: an empty optional means that the conversion ended before this was
  // known.
  conversion.AlphaDropped = alphaDropped;
  if (alphaDropped) {
    conversion.Warnings.push_back(
        say(L"{} has pixels that are not opaque: DXT1 keeps no transparency here, so they are opaque in {}.",
            L"{} 含有不完全不透明的像素：此处 DXT1 不保存透明度，这些像素在 {} 中将是不透明的。", {pngPath, dds}));
  }
  // A picture saved without its alpha channel is opaque everywhere.
  const bool transparencyLost = !HasTransparentPixels(image.Image) && TextureHasTransparency(original);
  // The original is decoded only when the picture is opaque, as the test above stops at its first
  // half otherwise. For the same reason at most one of the two warnings is given: one needs a
  // pixel that is not opaque, the other needs none.
  conversion.TransparencyLost = transparencyLost;
  if (transparencyLost) {
    conversion.Warnings.push_back(
        say(L"{} is opaque everywhere, but the texture in {} has pixels that are not: they are opaque now. Keep the "
            L"picture's alpha channel when you save it.",
            L"{} 完全不透明，而 {} 中的贴图含有不完全不透明的像素：这些像素现在将是不透明的。保存图片时请保留其 "
            L"alpha 通道。",
            {pngPath, dds}));
  }
  conversion.Message =
      say(L"Wrote {} from {} ({}).", L"已写出 {}，取自 {}（{}）。", {dds, pngPath, DescribeShape(say, rebuilt.Shape)});
  // Assigned only here, so a refusal leaves the caller's buffer as it was. Outcome is not set on
  // success: the conversion must come in with its default, kWritten.
  made = std::move(rebuilt.File);
  return conversion;
}

Conversion ConvertToDds(const std::wstring& pngPath, const Words& say) {
  // A string of its own, because the conversion is moved away and replaced below while this path
  // is still needed for the write.
  const std::wstring dds = ReplaceSuffix(pngPath, L".png", L".dds");
  Conversion conversion;
  conversion.Dds = dds;
  conversion.Png = pngPath;
  // A missing DDS file is a refusal with its own reason, while one that exists but cannot be read
  // is a failure further down.
  if (!platform::PathExists(dds)) {
    return Ended(conversion, ConversionOutcome::kRefused, "no_dds",
                 say(L"{} is refused: there is no {} beside it.", L"已拒绝 {}：旁边没有 {}。", {pngPath, dds}));
  }
  const FileRead pngFile = ReadWholeFile(pngPath);
  if (pngFile.Outcome != FileReadOutcome::kRead) {
    return Ended(conversion, ConversionOutcome::kFailed, FileReadKey(pngFile.Outcome),
                 DescribeFileRead(say, pngFile.Outcome, pngPath));
  }
  // Told before the DDS file is read, as a picture that is none is the first thing wrong.
  if (const PngReadOutcome header = CheckPngHeader(pngFile.Bytes); header != PngReadOutcome::kRead) {
    return RefusedPng(conversion, header, say);
  }
  const FileRead original = ReadWholeFile(dds);
  if (original.Outcome != FileReadOutcome::kRead) {
    return Ended(conversion, ConversionOutcome::kFailed, FileReadKey(original.Outcome),
                 DescribeFileRead(say, original.Outcome, dds));
  }
  std::vector<std::uint8_t> made;
  conversion = MakeDdsFromPicture(std::move(conversion), pngFile.Bytes, original.Bytes, say, made);
  // Leaves before the write, so a refused or failed rebuild does not touch the existing DDS file.
  if (conversion.Outcome != ConversionOutcome::kWritten) return conversion;
  if (const FileWriteOutcome wrote = WriteWholeFile(dds, made); wrote != FileWriteOutcome::kWritten) {
    // Replaces the success sentence that is already in the conversion; its shape and warnings
    // stay.
    return Ended(conversion, ConversionOutcome::kFailed, FileWriteKey(wrote), DescribeFileWrite(say, wrote, dds));
  }
  return conversion;
}

}  // namespace ldporter

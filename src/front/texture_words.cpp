/*
 * Turns texture kinds, shapes and read outcomes into text. The Describe functions give phrases in
 * the language of `say`, to be set into a caller's sentence, while the Key functions give fixed
 * strings that do not change with the language. An outcome that has no phrase falls out of its
 * switch and gives an empty string, so callers check for success first.
 */
#include "front/texture_words.h"

namespace ldporter {

std::wstring KindName(TextureKind kind) {
  switch (kind) {
    case TextureKind::kDxt1: return L"DXT1";
    case TextureKind::kDxt5: return L"DXT5";
    case TextureKind::kRgba32: return L"RGBA";
  }
  // Reached only by a value that is none of the kinds above.
  return {};
}

std::wstring DescribeShape(const Words& say, const DdsShape& shape) {
  const std::wstring size = std::to_wstring(shape.Width) + L"x" + std::to_wstring(shape.Height);
  const std::wstring levels = std::to_wstring(shape.LevelCount);
  // The singular has its 1 written in the text, so `levels` is not passed: an RGBA texture of 16
  // by 16 gives "RGBA 16x16, 1 level".
  if (shape.LevelCount == 1) return say(L"{} {}, 1 level", L"{} {}，1 级", {KindName(shape.Kind), size});
  return say(L"{} {}, {} levels", L"{} {}，{} 级", {KindName(shape.Kind), size, levels});
}

std::wstring DescribeDdsParse(const Words& say, DdsParseOutcome outcome) {
  switch (outcome) {
    case DdsParseOutcome::kParsed: break;
    case DdsParseOutcome::kTooShort: return say(L"shorter than a DDS header", L"比 DDS 文件头还短");
    case DdsParseOutcome::kNotDds: return say(L"not a DDS file", L"不是 DDS 文件");
    case DdsParseOutcome::kBadHeader: return say(L"a DDS file with a damaged header", L"是文件头已损坏的 DDS 文件");
    case DdsParseOutcome::kUnsupportedPixelFormat:
      // The Chinese phrase begins with 的 because it follows 它 with no verb between; the phrases
      // that need a verb bring their own.
      return say(L"of a pixel format other than DXT1, DXT5 and 32-bit RGBA",
                 L"的像素格式既非 DXT1、DXT5 也非 32 位 RGBA");
    case DdsParseOutcome::kPayloadTooShort:
      return say(L"cut short: it ends before the levels its header describes",
                 L"不完整：在文件头所述的各级数据之前就结束了");
  }
  return {};
}

const char* DdsParseKey(DdsParseOutcome outcome) {
  switch (outcome) {
    case DdsParseOutcome::kParsed: break;
    case DdsParseOutcome::kTooShort: return "dds_too_short";
    case DdsParseOutcome::kNotDds: return "not_dds";
    case DdsParseOutcome::kBadHeader: return "dds_bad_header";
    case DdsParseOutcome::kUnsupportedPixelFormat: return "unsupported_pixel_format";
    case DdsParseOutcome::kPayloadTooShort: return "dds_cut_short";
  }
  return "parsed";
}

std::wstring DescribePngRead(const Words& say, PngReadOutcome outcome) {
  switch (outcome) {
    case PngReadOutcome::kRead:
    // No phrase for want of memory, though PngReadKey has a key for it: a caller must word this
    // case before it asks here.
    case PngReadOutcome::kNoMemory: break;
    case PngReadOutcome::kNotPng: return say(L"not a PNG file", L"不是 PNG 文件");
    case PngReadOutcome::kTooLarge:
      // Only the side length is filled in from its constant. The 1 GiB is plain text in both
      // languages and does not follow a change of the limit.
      return say(L"larger than {} pixels a side or 1 GiB of pixels", L"的边长超过 {} 像素或像素数据超过 1 GiB",
                 {std::to_wstring(kMaxPngSide)});
    case PngReadOutcome::kDamaged: return say(L"a damaged PNG file", L"是已损坏的 PNG 文件");
  }
  return {};
}

const char* PngReadKey(PngReadOutcome outcome) {
  switch (outcome) {
    case PngReadOutcome::kRead: break;
    case PngReadOutcome::kNotPng: return "not_png";
    case PngReadOutcome::kTooLarge: return "png_too_large";
    case PngReadOutcome::kDamaged: return "png_damaged";
    case PngReadOutcome::kNoMemory: return "no_memory";
  }
  return "read";
}

}  // namespace ldporter

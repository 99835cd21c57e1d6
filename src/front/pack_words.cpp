/*
 * Words the verdict on each DDS file and the end of an entry's packing. DescribeJudgedTexture
 * handles the two accepted outcomes itself and wraps WhyRefused for the rest; DescribePackedEntry
 * builds the closing sentence from counts its caller has kept.
 */
#include "front/pack_words.h"

#include <string_view>

#include "front/texture_words.h"
#include "front/whole_files.h"

namespace ldporter {
namespace {

// Returns a clause without a capital or full stop, because DescribeJudgedTexture sets it between
// "is refused: " and the final stop. Accepted outcomes give an empty string.
std::wstring WhyRefused(const Words& say, const ReplacementResult& result, const std::wstring* overlapped) {
  switch (result.Outcome) {
    case ReplacementOutcome::kUnchanged:
    case ReplacementOutcome::kReplaced: break;
    case ReplacementOutcome::kNoSuchTexture:
      return say(L"the entry has no texture that export names so", L"条目中没有导出时以此命名的贴图");
    case ReplacementOutcome::kUnreadableDds: return say(L"it is {}", L"它{}", {DescribeDdsParse(say, result.DdsParse)});
    // One sentence serves all three mismatches, as it describes both shapes in full and the user
    // can see which part differs.
    case ReplacementOutcome::kOtherFormat:
    case ReplacementOutcome::kOtherSize:
    case ReplacementOutcome::kOtherLevelCount:
      return say(L"it is {}, and the texture is {}", L"它是 {}，而贴图是 {}",
                 {DescribeShape(say, result.File), DescribeShape(say, result.Texture)});
    case ReplacementOutcome::kSameTexture:
      return say(L"another file is for the same texture", L"另一个文件对应同一贴图");
    case ReplacementOutcome::kOverlapsOther:
      return say(
          L"its pixel data shares bytes of the entry with that of {}, and the two files differ there; give "
          L"both the same pixels",
          L"它的像素数据与 {} 的共用条目中的字节，而两个文件在此处不同；请让两者的像素相同",
          {overlapped != nullptr ? std::wstring_view(*overlapped) : std::wstring_view()});
  }
  return {};
}

}  // namespace

std::wstring DescribePassedOverTexture(const Words& say, const std::wstring& path) {
  return say(L"{} is passed over: export names its files <sub-file>_<index>.dds.",
             L"已跳过 {}：导出的文件名形如 <子文件>_<序号>.dds。", {path});
}

// Replaced and unchanged files return from the switch, so WhyRefused is asked only about refusals.
// overlapped may be null for outcomes other than kOverlapsOther, which do not read it.
std::wstring DescribeJudgedTexture(const Words& say, const std::wstring& path, const ReplacementResult& result,
                                   const std::wstring* overlapped) {
  switch (result.Outcome) {
    case ReplacementOutcome::kReplaced: return say(L"{}: replaced.", L"{}：已替换。", {path});
    case ReplacementOutcome::kUnchanged: return say(L"{}: unchanged.", L"{}：未改变。", {path});
    default: break;
  }
  return say(L"{} is refused: {}.", L"已拒绝 {}：{}。", {path, WhyRefused(say, result, overlapped)});
}

std::wstring DescribePictureDiffers(const Words& say, const std::wstring& png, const std::wstring& dds) {
  // Only the last part of each path is shown: a path ending in \12\0_3.png gives 0_3.png.
  const std::wstring pngName = png.substr(FileNameStart(png));
  const std::wstring ddsName = dds.substr(FileNameStart(dds));
  return say(L"{} differs from {}: make its DDS with ldkit dds, or pack with --png",
             L"{} 与 {} 不同：请用 ldkit dds 生成其 DDS，或加 --png 打包", {pngName, ddsName});
}

// The counts are used as given: Replaced and Unchanged for a written entry, Refused for a refused
// one.
std::wstring DescribePackedEntry(const Words& say, EntryOutcome outcome, std::uint32_t entry,
                                 const PackedCounts& counts, const std::wstring& importFile) {
  const std::wstring number = std::to_wstring(entry);
  switch (outcome) {
    case EntryOutcome::kWritten:
      return say(L"Entry {}: {} replaced, {} unchanged; wrote {}.", L"条目 {}：替换 {} 个，未改变 {} 个；已写出 {}。",
                 {number, std::to_wstring(counts.Replaced), std::to_wstring(counts.Unchanged), importFile});
    case EntryOutcome::kUnchanged:
      return say(L"Entry {}: no texture changed, so {} is not written.", L"条目 {}：没有贴图改变，因此不写出 {}。",
                 {number, importFile});
    case EntryOutcome::kRefused:
      return say(L"Entry {}: {} refused, so {} is not written.", L"条目 {}：拒绝了 {} 个 DDS 文件，因此不写出 {}。",
                 {number, say.Counted(counts.Refused, L"DDS file", L"DDS files"), importFile});
    // These two return an empty string, since their sentence already came as the message of
    // EndEntry; a caller has to print that one instead.
    case EntryOutcome::kNoTextures:
    case EntryOutcome::kFailed: break;
  }
  return {};
}

}  // namespace ldporter

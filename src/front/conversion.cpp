/*
 * Closes a conversion that was not written and words the totals of a run; the counts are taken as
 * given and never added up or compared here.
 */
#include "front/conversion.h"

namespace ldporter {

Conversion Ended(Conversion& conversion, ConversionOutcome outcome, const char* reason, std::wstring message) {
  conversion.Outcome = outcome;
  conversion.Reason = reason;
  conversion.Message = std::move(message);
  // The parameter is a reference, so a plain return would copy. The caller's object is left moved
  // from: return the result at once.
  return std::move(conversion);
}

std::wstring DescribeConversionCounts(const Words& say, std::uint64_t written, std::uint64_t refused,
                                      std::uint64_t failed) {
  return say(L"{} written, {} refused, {} could not be read or written.",
             L"写出 {} 个，拒绝 {} 个，{} 个无法读取或写入。",
             {std::to_wstring(written), std::to_wstring(refused), std::to_wstring(failed)});
}

std::wstring DescribeKeptPictures(const Words& say, std::uint64_t kept) {
  return say(L"{} edited pictures kept.", L"保留了 {} 张已编辑的图片。", {std::to_wstring(kept)});
}

std::wstring DescribeNoDdsBelow(const Words& say, std::wstring_view folder) {
  return say(L"No DDS files below {}.", L"{} 下没有 DDS 文件。", {folder});
}

}  // namespace ldporter

/*
 * Words the findings of a verify run, from the fault of one entry up to the census and the ending
 * of the run. Each function picks an English and Chinese pair of templates and leaves the choice
 * between them to `say`. Arguments are filled in by position, so both templates of a pair must
 * name the same values in the same order. Cases with nothing to tell give an empty string.
 */
#include "front/verify_words.h"

namespace ldporter {

std::wstring DescribeFault(const Words& say, EntryFault fault, std::uint32_t entry) {
  switch (fault) {
    case EntryFault::kBadRecord:
      return say(L"Entry {}: a record of its data is damaged.", L"条目 {}：数据中有损坏的记录。", {Number(entry)});
    case EntryFault::kLengthMismatch:
      return say(L"Entry {}: its records decode to another length than its length field says.",
                 L"条目 {}：记录解码后的长度与其长度字段不符。", {Number(entry)});
    case EntryFault::kPastEnd:
      return say(L"Entry {}: its data runs past the end of the archive.", L"条目 {}：数据超出了存档的末尾。",
                 {Number(entry)});
    // An entry without a fault has no sentence, so the caller gets an empty string and not a line
    // saying that all is well.
    case EntryFault::kNone: break;
  }
  return {};
}

std::wstring DescribeTextureFindings(const Words& say, const CheckedEntry& entry) {
  const TextureCensus& census = entry.Textures;
  // The second count leans on the noun of the first, so it is a bare number: 3, 0 and 2 give "3
  // textures with their header outside their container, 0 with their pixel data outside it, 2
  // containers too short for their table."
  return say(
      L"Entry {}: {} with their header outside their container, {} with their pixel data "
      L"outside it, {} too short for their table.",
      L"条目 {}：{} 个贴图的头部超出容器，{} 个贴图的像素数据超出容器，{} 个容器短于其表头。",
      {Number(entry.Entry), say.Counted(census.HeaderOutside, L"texture", L"textures"), Number(census.PixelsOutside),
       say.Counted(census.CutContainers, L"container", L"containers")});
}

std::wstring DescribeCutTable(const Words& say, std::uint32_t entriesInFile) {
  // One number serves as both the count of records present and the first entry without one, as
  // entries count from 0: with 100 records, 0 to 99 are there and the text says "from 100 on".
  return say(
      L"The file ends inside the entry table: entries from {} on have no record in it and read "
      L"as empty.",
      L"文件在条目表中间结束：从条目 {} 起在文件中没有记录，按空条目读取。", {Number(entriesInFile)});
}

std::wstring DescribeCensus(const Words& say, const TextureCensus& census) {
  // Eight values for eight places in each language. Counted gives a bare number in Chinese, where
  // the template holds the measure word itself.
  return say(
      L"Textures: {}; {} DXT1, {} DXT5, {} RGBA32; {} of other kinds passed over; {} "
      L"with their header outside their container, {} with their pixel data outside it; {} "
      L"too short for their table.",
      L"贴图：{} 个容器；DXT1 {} 个，DXT5 {} 个，RGBA32 {} 个；跳过其他类型 {} 个；头部超出容器 {} "
      L"个，像素数据超出容器 {} 个；短于其表头的容器 {} 个。",
      {say.Counted(census.Containers, L"container", L"containers"), Number(census.Dxt1), Number(census.Dxt5),
       Number(census.Rgba32), Number(census.PassedOver), Number(census.HeaderOutside), Number(census.PixelsOutside),
       say.Counted(census.CutContainers, L"container", L"containers")});
}

std::wstring DescribeChecked(const Words& say, std::wstring_view fileName, const EntryRange& range,
                             std::uint64_t damaged) {
  // An empty range has no last entry, so End - 1 below would name a wrong one.
  if (range.Size() == 0) return say(L"{}: no entry in the range.", L"{}：范围内没有条目。", {fileName});
  // End is one past the last entry: Begin 10 and End 20 read as "entries 10 to 19 checked (10 in
  // all)".
  return say(L"{}: entries {} to {} checked ({} in all), {} damaged.",
             L"{}：已检查条目 {} 到 {}（共 {} 个），{} 个已损坏。",
             {fileName, Number(range.Begin), Number(range.End - 1), Number(range.Size()), Number(damaged)});
}

std::wstring DescribeVerifyEnding(const Words& say, const VerifyEnding& ending, std::wstring_view archivePath) {
  const std::wstring entry = Number(ending.Entry);
  switch (ending.Why) {
    case VerifyEnding::Reason::kFinished:
    case VerifyEnding::Reason::kStopped: break;  // asked for: the one who asked words it
    case VerifyEnding::Reason::kEntryUnreadable:
      return say(L"Cannot read {} at the data of entry {}.", L"无法读取 {} 中条目 {} 的数据。", {archivePath, entry});
    case VerifyEnding::Reason::kNoMemory:
      return say(L"Not enough memory to check entry {}.", L"内存不足，无法检查条目 {}。", {entry});
  }
  return {};
}

}  // namespace ldporter

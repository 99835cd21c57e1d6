#include "gui/outcome_text.h"

#include "kit/kit_archive.h"

namespace ldporter::gui {
namespace {

std::wstring Number(std::uint64_t value) { return std::to_wstring(value); }

std::wstring DescribeFault(const kit::Words& say, EntryFault fault, std::uint32_t entry) {
  switch (fault) {
    case EntryFault::kBadRecord:
      return say(L"Entry {}: a record of its data is damaged.", L"条目 {}：数据中有损坏的记录。", {Number(entry)});
    case EntryFault::kLengthMismatch:
      return say(L"Entry {}: its records decode to another length than its length field says.",
                 L"条目 {}：记录解码后的长度与其长度字段不符。", {Number(entry)});
    case EntryFault::kPastEnd:
      return say(L"Entry {}: its data runs past the end of the archive.", L"条目 {}：数据超出了存档的末尾。",
                 {Number(entry)});
    case EntryFault::kNone: break;
  }
  return {};
}

}  // namespace

std::wstring OpeningProblem(const kit::Words& say, const std::wstring& path, bool exists,
                            const IndexFailure* failure) {
  if (!exists) return say(L"{} does not exist.", L"{} 不存在。", {path});
  if (failure != nullptr) return kit::DescribeIndexFailure(say, *failure, path);
  return say(L"Cannot read {}.", L"无法读取 {}。", {path});
}

std::wstring ExportOutcome(const kit::Words& say, const ExportResult& result, const std::wstring& archivePath,
                           bool& problem) {
  using Reason = ExportEnding::Reason;
  const ExportEnding& ending = result.Ending;
  const std::wstring entry = Number(ending.Entry);
  problem = ending.Why != Reason::kFinished;
  switch (ending.Why) {
    case Reason::kFinished: break;
    case Reason::kArchiveMissing: return say(L"{} does not exist.", L"{} 不存在。", {archivePath});
    case Reason::kIndexUnreadable: return kit::DescribeIndexFailure(say, ending.Index, archivePath);
    case Reason::kEntryUnreadable:
      return say(L"Cannot read {} at the data of entry {}.", L"无法读取 {} 中条目 {} 的数据。", {archivePath, entry});
    case Reason::kEntryUndecodable:
      return DescribeFault(say,
                           ending.Decoding == DecodeStatus::kLengthMismatch ? EntryFault::kLengthMismatch
                                                                            : EntryFault::kBadRecord,
                           ending.Entry);
    case Reason::kFileNotCreated:
      return say(L"Cannot create the file of entry {}.", L"无法创建条目 {} 的文件。", {entry});
    case Reason::kFileNotWritten:
      return say(L"Cannot write the file of entry {}.", L"无法写入条目 {} 的文件。", {entry});
    case Reason::kNoMemory:
      return say(L"Not enough memory to export entry {}.", L"内存不足，无法导出条目 {}。", {entry});
  }
  std::wstring line = result.Cancelled
                          ? say(L"Export stopped: {} entries exported.", L"导出已停止：已导出 {} 个条目。",
                                {Number(result.Exported)})
                          : say(L"{} entries exported.", L"已导出 {} 个条目。", {Number(result.Exported)});
  if (result.TexturesFailed != 0) {
    line += L" " + say(L"{} textures could not be written.", L"{} 个纹理无法写入。", {Number(result.TexturesFailed)});
  }
  return line;
}

std::wstring VerifyReport(const kit::Words& say, const VerifyResult& result, const std::wstring& archivePath,
                          const std::wstring& fileName) {
  if (!result.Opened) return kit::DescribeIndexFailure(say, result.Index, archivePath);
  const std::wstring entry = Number(result.Ending.Entry);
  switch (result.Ending.Why) {
    case VerifyEnding::Reason::kFinished: break;
    case VerifyEnding::Reason::kEntryUnreadable:
      return say(L"Cannot read {} at the data of entry {}.", L"无法读取 {} 中条目 {} 的数据。", {archivePath, entry});
    case VerifyEnding::Reason::kNoMemory:
      return say(L"Not enough memory to check entry {}.", L"内存不足，无法检查条目 {}。", {entry});
  }
  TextureCensus census;
  std::wstring failures;
  std::uint64_t damaged = 0;
  for (const CheckedEntry& checked : result.Checked) {
    census += checked.Textures;
    if (checked.Fault == EntryFault::kNone) continue;
    ++damaged;
    failures += DescribeFault(say, checked.Fault, checked.Entry) + L"\n";
  }
  std::wstring report;
  if (result.Cancelled) report += say(L"Verify stopped.", L"校验已停止。") + L"\n";
  if (result.Checked.empty()) {
    report += say(L"{}: no entry in the range.", L"{}：范围内没有条目。", {fileName});
  } else {
    report += say(L"{}: entries {} to {} checked ({} in all), {} damaged.",
                  L"{}：已检查条目 {} 到 {}（共 {} 个），{} 个已损坏。",
                  {fileName, Number(result.Checked.front().Entry), Number(result.Checked.back().Entry),
                   Number(result.Checked.size()), Number(damaged)});
  }
  report += L"\n";
  if (result.EntriesInFile < result.EntryCount) {
    report += say(L"The file ends inside the entry table: entries from {} on have no record in it and read "
                  L"as empty.",
                  L"文件在条目表中间结束：从条目 {} 起在文件中没有记录，按空条目读取。",
                  {Number(result.EntriesInFile)}) +
              L"\n";
  }
  report += say(L"Textures: {} containers; {} DXT1, {} DXT5, {} RGBA32; {} of other kinds passed over; {} "
                L"with their header outside their container, {} with their pixel data outside it; {} "
                L"containers too short for their table.",
                L"纹理：{} 个容器；DXT1 {} 个，DXT5 {} 个，RGBA32 {} 个；跳过其他类型 {} 个；头部超出容器 {} "
                L"个，像素数据超出容器 {} 个；短于其表头的容器 {} 个。",
                {Number(census.Containers), Number(census.Dxt1), Number(census.Dxt5), Number(census.Rgba32),
                 Number(census.PassedOver), Number(census.HeaderOutside), Number(census.PixelsOutside),
                 Number(census.CutContainers)}) +
            L"\n";
  return report + failures;
}

}  // namespace ldporter::gui

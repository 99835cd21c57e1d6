/*
 * Turns the finished results of opening, exporting and verifying into text for the status bar and
 * the reports. The functions keep no state: each gets the Words to speak with and the result, so
 * the same result can be worded again in another language. Fatal endings return early with a
 * description of their own, while finished and cancelled runs go on to the counts. The export's
 * picture texts share one counter, and the longer report closes with the shorter summary.
 */
#include "gui/outcome_text.h"

#include "front/conversion.h"
#include "front/named_archive.h"
#include "front/verify_words.h"

namespace ldporter::gui {
namespace {

// Walks the pictures once per outcome asked for, so PicturesOutcome goes over them four times.
std::uint64_t CountOf(const ExportResult& result, ConversionOutcome outcome) {
  std::uint64_t count = 0;
  for (const Conversion& picture : result.Pictures) count += picture.Outcome == outcome ? 1 : 0;
  return count;
}

}  // namespace

// A break goes before a line once there is text, so none trails at the end: {"a", "", "b"} gives
// "a\n\nb", and an empty list gives an empty text. Empty lines at the start leave no trace.
std::wstring Lines(const std::vector<std::wstring>& lines) {
  std::wstring text;
  for (const std::wstring& line : lines) text += (text.empty() ? L"" : L"\n") + line;
  return text;
}

std::wstring DescribeUnreadableEntry(const Words& say, std::uint32_t entry) {
  return say(L"Entry {}: it cannot be read or decoded.", L"条目 {}：无法读取或解码。", {Number(entry)});
}

// The most basic cause wins: a missing file is told before an index failure, and `failure` may be
// null when the index gave no reason.
std::wstring OpeningProblem(const Words& say, const std::wstring& path, bool exists, const IndexFailure* failure) {
  if (!exists) return DescribeMissing(say, path);
  if (failure != nullptr) return DescribeIndexFailure(say, *failure, path);
  return DescribeUnreadable(say, path);
}

std::wstring ExportOutcome(const Words& say, const ExportResult& result, const std::wstring& archivePath,
                           bool& problem) {
  using Reason = ExportEnding::Reason;
  const ExportEnding& ending = result.Ending;
  const std::wstring entry = Number(ending.Entry);
  // Set before the switch, because most cases return from inside it.
  problem = ending.Why != Reason::kFinished;
  switch (ending.Why) {
    case Reason::kFinished:
    case Reason::kStopped: break;  // the job tells a stop as Cancelled
    case Reason::kArchiveMissing: return DescribeMissing(say, archivePath);
    case Reason::kIndexUnreadable: return DescribeIndexFailure(say, ending.Index, archivePath);
    case Reason::kEntryUnreadable:
      return say(L"Cannot read {} at the data of entry {}.", L"无法读取 {} 中条目 {} 的数据。", {archivePath, entry});
    case Reason::kEntryUndecodable:
      // The length mismatch keeps its own wording; any other decoding status is told as a bad
      // record.
      return DescribeFault(
          say, ending.Decoding == DecodeStatus::kLengthMismatch ? EntryFault::kLengthMismatch : EntryFault::kBadRecord,
          ending.Entry);
    case Reason::kFileNotCreated:
      return say(L"Cannot create the file of entry {}.", L"无法创建条目 {} 的文件。", {entry});
    case Reason::kFileNotWritten:
      return say(L"Cannot write the file of entry {}.", L"无法写入条目 {} 的文件。", {entry});
    case Reason::kNoMemory:
      return say(L"Not enough memory to export entry {}.", L"内存不足，无法导出条目 {}。", {entry});
  }
  const std::wstring exported = say.Counted(result.Exported, L"entry", L"entries");
  std::wstring line = result.Cancelled
                          ? say(L"Export stopped: {} exported.", L"导出已停止：已导出 {} 个条目。", {exported})
                          : say(L"{} exported.", L"已导出 {} 个条目。", {exported});
  // Textures that failed are added to the line, after a stop as well, and leave `problem` as it
  // is.
  if (result.TexturesFailed != 0) {
    line += L" " + say(L"{} could not be written.", L"{} 个贴图无法写入。",
                       {say.Counted(result.TexturesFailed, L"texture", L"textures")});
  }
  return line;
}

std::wstring PicturesOutcome(const Words& say, const ExportResult& result) {
  std::wstring line;
  // The sentence about kept files is left out at zero, while the other three counts are passed on
  // even when they are zero.
  if (const std::uint64_t kept = CountOf(result, ConversionOutcome::kKeptEdited); kept != 0) {
    line += DescribeKeptPictures(say, kept) + L" ";
  }
  return line + DescribeConversionCounts(say, CountOf(result, ConversionOutcome::kWritten),
                                         CountOf(result, ConversionOutcome::kRefused),
                                         CountOf(result, ConversionOutcome::kFailed));
}

std::wstring PicturesReport(const Words& say, const ExportResult& result) {
  // An export cancelled before its first picture is not told as one without textures; it falls
  // through and gives an empty report.
  if (result.Pictures.empty() && !result.Cancelled) {
    return say(L"The entries exported hold no textures, so no PNG files were written.",
               L"所导出的条目中没有贴图，因此没有写出 PNG 文件。");
  }
  std::wstring report;
  for (const Conversion& picture : result.Pictures) {
    for (const std::wstring& warning : picture.Warnings) report += warning + L"\n";
    // Warnings are told for written pictures too, so a single warning is enough to make the
    // report, and the counts after it, appear.
    if (picture.Outcome != ConversionOutcome::kWritten) report += picture.Message + L"\n";
  }
  return report.empty() ? report : report + PicturesOutcome(say, result);
}

std::wstring VerifyReport(const Words& say, const VerifyResult& result, const std::wstring& archivePath,
                          const std::wstring& fileName) {
  if (!result.Opened) return DescribeIndexFailure(say, result.Index, archivePath);
  // An ending other than kFinished replaces the whole report, and findings gathered until then are
  // not shown. A cancelled run that has kFinished here goes on and reports what it checked.
  if (result.Ending.Why != VerifyEnding::Reason::kFinished)
    return DescribeVerifyEnding(say, result.Ending, archivePath);
  TextureCensus census;
  std::wstring findings;
  std::uint64_t damaged = 0;
  for (const CheckedEntry& checked : result.Checked) {
    census += checked.Textures;
    // One entry can add two lines, its fault and its texture findings, but counts once as damaged.
    // The findings are collected apart because the totals have to stand above them.
    if (checked.Fault != EntryFault::kNone) {
      ++damaged;
      findings += DescribeFault(say, checked.Fault, checked.Entry) + L"\n";
    }
    if (checked.Textures.HasFindings()) findings += DescribeTextureFindings(say, checked) + L"\n";
  }
  const EntryRange checked =
      result.Checked.empty() ? EntryRange{} : EntryRange{result.Checked.front().Entry, result.Checked.back().Entry + 1};
  std::wstring report;
  if (result.Cancelled) report += say(L"Verify stopped.", L"校验已停止。") + L"\n";
  report += DescribeChecked(say, fileName, checked, damaged) + L"\n";
  if (result.EntriesInFile < result.EntryCount) report += DescribeCutTable(say, result.EntriesInFile) + L"\n";
  return report + DescribeCensus(say, census) + L"\n" + findings;
}

}  // namespace ldporter::gui

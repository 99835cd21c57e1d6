/*
 * Turns what an import reports, planned or run, into table rows and sentences for the user.
 * ImportRows is the reporter: its callbacks append one row for each file skipped or imported, and
 * AddEnding then adds the file that stopped the run, so it has to be called last. The free
 * functions only read those rows and the ImportEnding. EndingWhy and DescribeImportFailure divide
 * the endings between them: one that gets no Why from the first is worded by the second.
 */
#include "front/import_rows.h"

#include "archive/import_file_name.h"
#include "front/named_archive.h"

namespace ldporter {
namespace {

using Reason = ImportEnding::Reason;

// The return after the switch is reached only by a value outside the three cases; it gives an
// empty key, not a null one.
Why SkipWhy(const Words& say, SkipReason reason) {
  switch (reason) {
    case SkipReason::kDirectory: return {"directory", say(L"a directory", L"目录")};
    case SkipReason::kNotAnEntryFile: return {"not_an_entry_file", say(L"not an entry file", L"非条目文件")};
    case SkipReason::kNoSuchEntry: return {"no_such_entry", say(L"no such entry", L"无此条目")};
  }
  return {"", {}};
}

}  // namespace

// The first three endings have an empty text because the sentences below word them without it:
// EndsEarly is false for kFinished and kNoFiles, and PlanSummary and ImportOutcome answer
// kBlockSizeNot2048 with a sentence of their own.
std::optional<Why> EndingWhy(const Words& say, Reason reason) {
  switch (reason) {
    case Reason::kFinished: return Why{"finished", {}};
    case Reason::kNoFiles: return Why{"no_files", {}};
    case Reason::kBlockSizeNot2048: return Why{"block_size_not_2048", {}};
    case Reason::kArchiveNotWritable: return Why{"archive_not_writable", say(L"archive not writable", L"存档不可写")};
    case Reason::kFileNotOpened: return Why{"file_not_opened", say(L"cannot be opened", L"无法打开")};
    case Reason::kFileNotRead: return Why{"file_not_read", say(L"cannot be read", L"无法读取")};
    case Reason::kFileTooLarge: return Why{"file_too_large", say(L"4 GiB or more", L"达到 4 GiB")};
    case Reason::kFileNotEncoded: return Why{"file_not_encoded", say(L"cannot be compressed", L"无法压缩")};
    case Reason::kFileTooFarPastTheEnd:
      return Why{"damaged_table", say(L"the archive's entry table runs far past its end: it is damaged",
                                      L"存档的条目表远远超出文件末尾：存档已损坏")};
    case Reason::kWriteFailed: return Why{"write_failed", say(L"archive not written", L"无法写入存档")};
    case Reason::kInterrupted: return Why{"interrupted", say(L"interrupted", L"被中断")};
    // These five give no Why. A reason added here needs a case in DescribeImportFailure as well,
    // or it is told there as a lack of memory.
    case Reason::kImportDirMissing:
    case Reason::kArchiveMissing:
    case Reason::kIndexUnreadable:
    case Reason::kArchiveInUse:
    case Reason::kNoMemory: break;
  }
  return std::nullopt;
}

std::wstring ActionWords(const Words& say, Action action) {
  switch (action) {
    case Action::kInPlace: return say(L"in place", L"原位");
    case Action::kAppend: return say(L"append", L"追加");
    case Action::kSkip: return say(L"skip", L"跳过");
    case Action::kEndRun: return say(L"end run", L"结束");
  }
  return {};
}

// A skipped row carries a Reason and no Data, an imported one Data and no Reason. PlanCells relies
// on this: it reads the Reason of a row that has no Data without testing it.
void ImportRows::FileSkipped(const std::wstring& name, SkipReason reason) {
  Rows.push_back({name, Action::kSkip, std::nullopt, SkipWhy(say_, reason), std::nullopt});
  if (reason == SkipReason::kNoSuchEntry) RefusedANumber = true;
}

// Any placement other than kInPlace is shown as an append. The row sets the new data's stored size
// and position beside the slot size of the record it replaces, so that the plan can show both.
void ImportRows::FileImported(const ImportedFile& file) {
  const Action action = file.Placement.Where == Placement::kInPlace ? Action::kInPlace : Action::kAppend;
  const Placed placed{file.Compressed, file.Placement.Record.StoredSize, SlotSize(file.Old), file.Placement.Position};
  Rows.push_back({file.Name, action, file.Entry, std::nullopt, placed});
}

// An ending that names no file adds no row. PlanSummary looks for the kEndRun row at the back
// alone, so no row may be added after this one.
void ImportRows::AddEnding(const ImportEnding& ending, const Why& ended) {
  if (ending.File.empty()) return;
  // A file that ends the run has passed the number check, so its number is its entry.
  const std::optional<std::int64_t> number = ImportEntryNumber(ending.File);
  Rows.push_back({ending.File, Action::kEndRun,
                  number ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(*number)) : std::nullopt, ended,
                  std::nullopt});
}

// The order has to match the eight cells that PlanCells returns, as nothing else ties a cell to
// its title.
std::vector<std::wstring> PlanColumnTitles(const Words& say) {
  return {say(L"file", L"文件"),       say(L"entry", L"条目"),    say(L"action", L"操作"), say(L"compressed", L"压缩"),
          say(L"stored", L"存储大小"), say(L"slot", L"原槽大小"), say(L"offset", L"偏移"), say(L"reason", L"原因")};
}

std::vector<std::wstring> PlanCells(const Words& say, const PlanRow& row) {
  const std::wstring entry = row.Entry ? std::to_wstring(*row.Entry) : L"-";
  // Skip and end-run rows have no Data, so the four size and place columns get dashes and the last
  // one the reason.
  if (!row.Data) return {row.File, entry, ActionWords(say, row.Act), L"-", L"-", L"-", L"-", row.Reason->Text};
  const Placed& data = *row.Data;
  return {row.File,
          entry,
          ActionWords(say, row.Act),
          data.Compressed ? say(L"yes", L"是") : say(L"no", L"否"),
          std::to_wstring(data.StoredSize),
          std::to_wstring(data.SlotSize),
          std::to_wstring(data.Offset),
          L"-"};
}

// An entry that was already empty does not count: stored size 0 over a slot of 4096 is true, 0
// over 0 is false. A true result also means that Entry is set, since only FileImported fills Data
// and it fills Entry with it; FolderWarnings depends on that.
bool EmptiesAnEntry(const PlanRow& row) { return row.Data && row.Data->StoredSize == 0 && row.Data->SlotSize > 0; }

// True for kBlockSizeNot2048 and for the endings without a Why too, so callers that word those
// differently must test for them first, as ImportOutcome does.
bool EndsEarly(const ImportEnding& ending) { return ending.Why != Reason::kFinished && ending.Why != Reason::kNoFiles; }

std::vector<std::wstring> FolderWarnings(const Words& say, const std::vector<PlanRow>& rows,
                                         const std::vector<std::wstring>& ignored) {
  std::vector<std::wstring> lines;
  lines.reserve(ignored.size());
  for (const std::wstring& name : ignored) {
    lines.push_back(say(L"{} is ignored: import takes the files named <entry>.data alone.",
                        L"已忽略 {}：导入只接受名为 <条目>.data 的文件。", {name}));
  }
  for (const PlanRow& row : rows) {
    if (!EmptiesAnEntry(row)) continue;
    lines.push_back(say(L"Warning: {} is empty, so entry {} will be empty; its data now takes {}.",
                        L"警告：{} 是空文件，条目 {} 将变为空；其数据现在占用 {} 字节。",
                        {row.File, std::to_wstring(*row.Entry), say.Counted(row.Data->SlotSize, L"byte", L"bytes")}));
  }
  return lines;
}

std::vector<std::wstring> PlanSummary(const Words& say, std::wstring_view archiveFileName, std::wstring_view importDir,
                                      const std::vector<PlanRow>& rows, const ImportEnding& ending) {
  std::size_t inPlace = 0;
  std::size_t appended = 0;
  std::size_t skipped = 0;
  // A kEndRun row falls under none of the three counts, as its file would not be written.
  for (const PlanRow& row : rows) {
    inPlace += row.Act == Action::kInPlace ? 1 : 0;
    appended += row.Act == Action::kAppend ? 1 : 0;
    skipped += row.Act == Action::kSkip ? 1 : 0;
  }
  // These two endings mean that nothing would be written, so they replace the whole summary
  // instead of adding a line to it.
  switch (ending.Why) {
    case Reason::kNoFiles:
      return {say(L"{} holds no .data file: import would do nothing.", L"{} 中没有 .data 文件：导入不会做任何事。",
                  {importDir})};
    case Reason::kBlockSizeNot2048:
      return {say(L"The block size of {} is not 2048: import would refuse it and write nothing.",
                  L"{} 的块大小不是 2048：导入会拒绝它，不写入任何内容。", {archiveFileName})};
    default: break;
  }
  std::vector<std::wstring> lines;
  // Reason can be read here without a test, because AddEnding sets it on each kEndRun row.
  if (!rows.empty() && rows.back().Act == Action::kEndRun) {
    lines.push_back(say(L"Import would end at {} ({}); the files before it would be written.",
                        L"导入会在 {} 处结束（{}）；之前的文件会被写入。",
                        {rows.back().File, rows.back().Reason->Text}));
  }
  // With 3 rows in place, 2 appended and 1 skipped, this tells of 5 files, 3, 2 and 1. After an
  // early end it counts only the rows before the ending.
  lines.push_back(
      say(L"Import would write {} into {} ({} in place, {} appended) and pass over {}; the archive would grow by {}.",
          L"导入会将 {} 个文件写入 {}（原位 {} 个，追加 {} 个），跳过 {} 个；存档将增长 {} 字节。",
          {say.Counted(inPlace + appended, L"file", L"files"), archiveFileName, std::to_wstring(inPlace),
           std::to_wstring(appended), std::to_wstring(skipped), say.Counted(ending.Growth, L"byte", L"bytes")}));
  return lines;
}

std::vector<std::wstring> ImportOutcome(const Words& say, std::wstring_view archiveFileName,
                                        const std::vector<PlanRow>& taken, const ImportEnding& ending,
                                        const Why& ended) {
  if (ending.Why == Reason::kNoFiles || ending.Why == Reason::kBlockSizeNot2048) {
    return {say(L"Nothing was imported.", L"未导入任何文件。")};
  }
  std::vector<std::wstring> lines;
  if (EndsEarly(ending)) {
    // An ending without a file, such as an interruption between files, gets the shorter sentence,
    // since there is no name to put in it.
    lines.push_back(ending.File.empty()
                        ? say(L"The import ended early ({}).", L"导入提前结束（{}）。", {ended.Text})
                        : say(L"The import ended at {} ({}); the files after it were not imported.",
                              L"导入在 {} 处结束（{}）；其后的文件未导入。", {ending.File, ended.Text}));
  }
  std::size_t imported = 0;
  // Each row that is not a skip counts as imported, a kEndRun row included, so taken must hold
  // only files that were skipped or written. Of 6 rows with 2 skips, 4 are imported and 6 - 4 = 2
  // passed over.
  for (const PlanRow& row : taken) imported += row.Act == Action::kSkip ? 0 : 1;
  lines.push_back(say(L"Imported {} into {}, passed over {}; the archive grew by {}.",
                      L"已将 {} 个文件导入 {}，跳过 {} 个；存档增长了 {} 字节。",
                      {say.Counted(imported, L"file", L"files"), archiveFileName,
                       std::to_wstring(taken.size() - imported), say.Counted(ending.Growth, L"byte", L"bytes")}));
  return lines;
}

std::wstring DescribeImportProgress(const Words& say, std::uint64_t done, std::uint64_t total) {
  return say(L"Importing: {} of {}", L"正在导入：{}/{} 个文件", {std::to_wstring(done), say.Counted(total, L"file", L"files")});
}

// Meant for the endings to which EndingWhy gives nothing. Whatever has no case here falls through
// to the memory sentence, the only one that depends on ran; with ran set, it names ending.File.
std::wstring DescribeImportFailure(const Words& say, const ImportEnding& ending, std::wstring_view archivePath,
                                   std::wstring_view importDir, bool ran) {
  switch (ending.Why) {
    case Reason::kArchiveInUse: return DescribeInUse(say, archivePath);
    case Reason::kImportDirMissing: return DescribeMissing(say, importDir);
    case Reason::kArchiveMissing: return DescribeMissing(say, archivePath);
    case Reason::kIndexUnreadable: return DescribeIndexFailure(say, ending.Index, archivePath);
    default: break;
  }
  return ran ? say(L"Not enough memory to import {}; the files before it were imported.",
                   L"内存不足，无法导入 {}；之前的文件已导入。", {ending.File})
             : say(L"Not enough memory to plan the import.", L"内存不足，无法预演导入。");
}

}  // namespace ldporter

#include "kit/import_words.h"

#include <nlohmann/json.hpp>

#include "archive/import_file_name.h"
#include "kit/json_or_null.h"
#include "platform/platform.h"

namespace ldporter::kit {
namespace {

using Reason = ImportEnding::Reason;

Why SkipWhy(const Words& say, SkipReason reason) {
  switch (reason) {
    case SkipReason::kDirectory: return {"directory", say(L"a directory", L"目录")};
    case SkipReason::kNotAnEntryFile: return {"not_an_entry_file", say(L"not an entry file", L"非条目文件")};
    case SkipReason::kNoSuchEntry: return {"no_such_entry", say(L"no such entry", L"无此条目")};
  }
  return {"", {}};
}

}  // namespace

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
    case Reason::kImportDirMissing:
    case Reason::kArchiveMissing:
    case Reason::kIndexUnreadable:
    case Reason::kArchiveInUse:
    case Reason::kNoMemory: break;
  }
  return std::nullopt;
}

const char* ActionKey(Action action) {
  switch (action) {
    case Action::kInPlace: return "in_place";
    case Action::kAppend: return "append";
    case Action::kSkip: return "skip";
    case Action::kEndRun: return "end_run";
  }
  return "";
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

void ImportRows::FileSkipped(const std::wstring& name, SkipReason reason) {
  Rows.push_back({name, Action::kSkip, std::nullopt, SkipWhy(say_, reason), std::nullopt});
  if (reason == SkipReason::kNoSuchEntry) RefusedANumber = true;
}

void ImportRows::FileImported(const ImportedFile& file) {
  const Action action = file.Placement.Where == Placement::kInPlace ? Action::kInPlace : Action::kAppend;
  const Placed placed{file.Compressed, file.Placement.Record.StoredSize, SlotSize(file.Old), file.Placement.Position};
  Rows.push_back({file.Name, action, file.Entry, std::nullopt, placed});
}

void ImportRows::AddEnding(const ImportEnding& ending, const Why& ended) {
  if (ending.File.empty()) return;
  // A file that ends the run has passed the number check, so its number is its entry.
  const std::optional<std::int64_t> number = ImportEntryNumber(ending.File);
  Rows.push_back({ending.File, Action::kEndRun,
                  number ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(*number)) : std::nullopt, ended,
                  std::nullopt});
}

bool EmptiesAnEntry(const PlanRow& row) { return row.Data && row.Data->StoredSize == 0 && row.Data->SlotSize > 0; }

nlohmann::json IgnoredAsJson(const std::vector<std::wstring>& ignored) {
  nlohmann::json names = nlohmann::json::array();
  for (const std::wstring& name : ignored) names.push_back(platform::TextToUtf8(name));
  return names;
}

void PrintFolderWarnings(const std::vector<PlanRow>& rows, const std::vector<std::wstring>& ignored,
                         const KitContext& context) {
  const Words& say = context.Say;
  for (const std::wstring& name : ignored) {
    context.Out.Line(say(L"{} is ignored: import takes the files named <entry>.data alone.",
                         L"已忽略 {}：导入只接受名为 <条目>.data 的文件。", {name}));
  }
  for (const PlanRow& row : rows) {
    if (!EmptiesAnEntry(row)) continue;
    context.Out.Line(say(L"Warning: {} is empty, so entry {} will be empty; its data now takes {} bytes.",
                         L"警告：{} 是空文件，条目 {} 将变为空；其数据现在占用 {} 字节。",
                         {row.File, std::to_wstring(*row.Entry), std::to_wstring(row.Data->SlotSize)}));
  }
}

nlohmann::json RowAsJson(const PlanRow& row) {
  const std::optional<Placed>& data = row.Data;
  return {{"file", platform::TextToUtf8(row.File)},
          {"entry", JsonOrNull(row.Entry)},
          {"action", ActionKey(row.Act)},
          {"reason", JsonOrNull(row.Reason, &Why::Key)},
          {"compressed", JsonOrNull(data, &Placed::Compressed)},
          {"stored_size", JsonOrNull(data, &Placed::StoredSize)},
          {"slot_size", JsonOrNull(data, &Placed::SlotSize)},
          {"offset", JsonOrNull(data, &Placed::Offset)},
          {"empties_entry", EmptiesAnEntry(row)}};
}

bool EndsEarly(const ImportEnding& ending) { return ending.Why != Reason::kFinished && ending.Why != Reason::kNoFiles; }

void PrintPlanSummary(const NamedArchive& archive, const ImportRequest& request, const std::vector<PlanRow>& rows,
                      const ImportEnding& ending, SummaryNouns nouns, const KitContext& context) {
  const Words& say = context.Say;
  std::size_t inPlace = 0;
  std::size_t appended = 0;
  std::size_t skipped = 0;
  for (const PlanRow& row : rows) {
    inPlace += row.Act == Action::kInPlace ? 1 : 0;
    appended += row.Act == Action::kAppend ? 1 : 0;
    skipped += row.Act == Action::kSkip ? 1 : 0;
  }
  switch (ending.Why) {
    case Reason::kNoFiles:
      context.Out.Line(say(L"{} holds no .data file: import would do nothing.",
                           L"{} 中没有 .data 文件：导入不会做任何事。", {request.ImportDir}));
      return;
    case Reason::kBlockSizeNot2048:
      context.Out.Line(say(L"The block size of {} is not 2048: import would refuse it and write nothing.",
                           L"{} 的块大小不是 2048：导入会拒绝它，不写入任何内容。", {archive.FileName}));
      return;
    default: break;
  }
  if (!rows.empty() && rows.back().Act == Action::kEndRun) {
    context.Out.Line(say(L"Import would end at {} ({}); the files before it would be written.",
                         L"导入会在 {} 处结束（{}）；之前的文件会被写入。",
                         {rows.back().File, rows.back().Reason->Text}));
  }
  const auto counted = [&](std::uint64_t count, std::wstring_view one, std::wstring_view many) {
    return nouns == SummaryNouns::kCounted ? say.Counted(count, one, many) : say.Counted(count, many, many);
  };
  context.Out.Line(
      say(L"Import would write {} into {} ({} in place, {} appended) and pass over {}; the archive would grow by {}.",
          L"导入会将 {} 个文件写入 {}（原位 {} 个，追加 {} 个），跳过 {} 个；存档将增长 {} 字节。",
          {counted(inPlace + appended, L"file", L"files"), archive.FileName, std::to_wstring(inPlace),
           std::to_wstring(appended), std::to_wstring(skipped), counted(ending.Growth, L"byte", L"bytes")}));
}

void TellPlanFailure(const ImportEnding& ending, const NamedArchive& archive, const ImportRequest& request, bool json,
                     KitContext& context) {
  const Words& say = context.Say;
  switch (ending.Why) {
    case Reason::kArchiveInUse: TellInUse(archive, json, context); return;
    case Reason::kImportDirMissing: context.Out.Problem(DescribeMissing(say, request.ImportDir)); break;
    case Reason::kArchiveMissing: context.Out.Problem(DescribeMissing(say, archive.Path)); break;
    case Reason::kIndexUnreadable: context.Out.Problem(DescribeIndexFailure(say, ending.Index, archive.Path)); break;
    default: context.Out.Problem(say(L"Not enough memory to plan the import.", L"内存不足，无法预演导入。")); break;
  }
  context.Worsen(ExitStatus::kCannotRun);
}

}  // namespace ldporter::kit

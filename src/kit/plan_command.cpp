#include "kit/plan_command.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "archive/import.h"
#include "archive/import_file_name.h"
#include "kit/json_writer.h"
#include "kit/kit_archive.h"
#include "kit/kit_options.h"
#include "kit/kit_table.h"
#include "platform/platform.h"

namespace ldporter::kit {
namespace {

using Reason = ImportEnding::Reason;

struct PlanOptions {
  std::string Archive;
  bool Json = false;
};

enum class Action { kInPlace, kAppend, kSkip, kEndRun };

// Why a file is passed over or the run ends there: a stable key and the user's words.
struct Why {
  const char* Key;
  std::wstring Text;
};

// Where a file taken into the archive goes.
struct Placed {
  bool Compressed = false;
  std::uint32_t StoredSize = 0;  // of the new data
  std::uint64_t SlotSize = 0;    // of the old data
  std::uint64_t Offset = 0;      // of the new data
};

// A row of the plan: what the import does with one name of the folder, in numbers.
struct PlanRow {
  std::wstring File;
  Action Act = Action::kInPlace;
  std::optional<std::uint32_t> Entry;
  SkipReason Skipped = SkipReason::kDirectory;  // for skip
  Reason Ending = Reason::kFinished;            // for end_run
  std::optional<Placed> Data;                   // for in_place and append
};

Why SkipWhy(const Words& say, SkipReason reason) {
  switch (reason) {
    case SkipReason::kDirectory: return {"directory", say(L"a directory", L"目录")};
    case SkipReason::kNotAnEntryFile: return {"not_an_entry_file", say(L"not an entry file", L"非条目文件")};
    case SkipReason::kNoSuchEntry: return {"no_such_entry", say(L"no such entry", L"无此条目")};
  }
  return {"", {}};
}

// The endings that a plan tells as its outcome; the others mean it could not be made.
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

// Why a skipped or last file is so; nothing for one written.
std::optional<Why> RowWhy(const Words& say, const PlanRow& row) {
  switch (row.Act) {
    case Action::kSkip: return SkipWhy(say, row.Skipped);
    case Action::kEndRun: return EndingWhy(say, row.Ending);
    case Action::kInPlace:
    case Action::kAppend: break;
  }
  return std::nullopt;
}

// The rows of the plan in the order the import takes the files: the names of the folder
// with a few numbers each, kept until the plan's ending, which the JSON names first, and
// the widths of the text's columns are known.
class PlanRows final : public ImportReporter {
 public:
  void FileSkipped(const std::wstring& name, SkipReason reason) override {
    Rows.push_back({name, Action::kSkip, std::nullopt, reason, Reason::kFinished, std::nullopt});
    if (reason == SkipReason::kNoSuchEntry) RefusedANumber = true;
  }

  void FileImported(const ImportedFile& file) override {
    const Action action = file.Placement.Where == Placement::kInPlace ? Action::kInPlace : Action::kAppend;
    const Placed placed{file.Compressed, file.Placement.Record.StoredSize, SlotSize(file.Old), file.Placement.Position};
    Rows.push_back({file.Name, action, file.Entry, SkipReason::kDirectory, Reason::kFinished, placed});
  }

  std::vector<PlanRow> Rows;
  bool RefusedANumber = false;  // a file whose number lies outside the table
};

const char* ActionKey(Action action) {
  switch (action) {
    case Action::kInPlace: return "in_place";
    case Action::kAppend: return "append";
    case Action::kSkip: return "skip";
    case Action::kEndRun: return "end_run";
  }
  return "";
}

void WriteRowJson(JsonWriter& json, const PlanRow& row, const Words& say) {
  const std::optional<Placed>& data = row.Data;
  const std::optional<Why> why = RowWhy(say, row);
  json.BeginObject();
  json.Member("action", ActionKey(row.Act));
  json.Member("compressed", data ? std::optional<bool>(data->Compressed) : std::nullopt);
  json.Member("entry", row.Entry);
  json.Member("file", platform::TextToUtf8(row.File));
  json.Member("offset", data ? std::optional<std::uint64_t>(data->Offset) : std::nullopt);
  json.Member("reason", why ? std::optional<std::string_view>(why->Key) : std::nullopt);
  json.Member("slot_size", data ? std::optional<std::uint64_t>(data->SlotSize) : std::nullopt);
  json.Member("stored_size", data ? std::optional<std::uint32_t>(data->StoredSize) : std::nullopt);
  json.EndObject();
}

void WritePlanJson(const NamedArchive& archive, const ImportRequest& request, const std::vector<PlanRow>& rows,
                   const ImportEnding& ending, const Why& ended, const KitContext& context) {
  JsonWriter json(context.Out);
  json.BeginObject();
  json.Member("archive", platform::TextToUtf8(archive.Path));
  json.Member("ending", ended.Key);
  json.BeginArray("files");
  for (const PlanRow& row : rows) WriteRowJson(json, row, context.Say);
  json.EndArray();
  json.Member("growth", ending.Growth);
  json.Member("import_dir", platform::TextToUtf8(request.ImportDir));
  json.EndObject();
}

std::wstring ActionWords(const Words& say, const PlanRow& row) {
  switch (row.Act) {
    case Action::kInPlace: return say(L"in place", L"原位");
    case Action::kAppend: return say(L"append", L"追加");
    case Action::kSkip: return say(L"skip", L"跳过");
    case Action::kEndRun: return say(L"end run", L"结束");
  }
  return {};
}

// The cells of a row of the text, given to `use`: once to measure the columns, once to
// write the row.
template <class Use>
void WithCells(const PlanRow& row, const Words& say, Use use) {
  const std::wstring action = ActionWords(say, row);
  const TableCell entry = row.Entry ? TableCell(*row.Entry) : TableCell(L"-");
  if (!row.Data) {
    use({row.File, entry, action, L"-", L"-", L"-", L"-", RowWhy(say, row)->Text});
    return;
  }
  const Placed& data = *row.Data;
  use({row.File, entry, action, data.Compressed ? say(L"yes", L"是") : say(L"no", L"否"), data.StoredSize,
       data.SlotSize, data.Offset, L"-"});
}

void PrintRows(const std::vector<PlanRow>& rows, const Words& say, const KitOutput& out) {
  std::vector<TextTable::Column> columns = {{say(L"file", L"文件"), 0},       {say(L"entry", L"条目"), 0},
                                            {say(L"action", L"操作"), 0},     {say(L"compressed", L"压缩"), 0},
                                            {say(L"stored", L"存储大小"), 0}, {say(L"slot", L"原槽大小"), 0},
                                            {say(L"offset", L"偏移"), 0},     {say(L"reason", L"原因"), 0}};
  for (const PlanRow& row : rows) {
    WithCells(row, say, [&columns](std::initializer_list<TableCell> cells) { WidenColumns(columns, cells); });
  }
  TextTable table(out, std::move(columns));
  for (const PlanRow& row : rows) {
    WithCells(row, say, [&table](std::initializer_list<TableCell> cells) { table.Row(cells); });
  }
}

void PrintPlan(const NamedArchive& archive, const ImportRequest& request, const std::vector<PlanRow>& rows,
               const ImportEnding& ending, const KitContext& context) {
  const Words& say = context.Say;
  if (!rows.empty()) PrintRows(rows, say, context.Out);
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
                         {rows.back().File, RowWhy(say, rows.back())->Text}));
  }
  context.Out.Line(
      say(L"Import would write {} files into {} ({} in place, {} appended) and pass over {}; the archive would grow by "
          L"{} bytes.",
          L"导入会将 {} 个文件写入 {}（原位 {} 个，追加 {} 个），跳过 {} 个；存档将增长 {} 字节。",
          {std::to_wstring(inPlace + appended), archive.FileName, std::to_wstring(inPlace), std::to_wstring(appended),
           std::to_wstring(skipped), std::to_wstring(ending.Growth)}));
}

// Why the plan could not be made, for the endings that mean it.
void TellFailure(const ImportEnding& ending, const NamedArchive& archive, const ImportRequest& request, bool json,
                 KitContext& context) {
  const Words& say = context.Say;
  switch (ending.Why) {
    case Reason::kArchiveInUse: TellInUse(archive, json, context); return;
    case Reason::kImportDirMissing:
      context.Out.Problem(say(L"{} does not exist.", L"{} 不存在。", {request.ImportDir}));
      break;
    case Reason::kArchiveMissing:
      context.Out.Problem(say(L"{} does not exist.", L"{} 不存在。", {archive.Path}));
      break;
    case Reason::kIndexUnreadable: context.Out.Problem(DescribeIndexFailure(say, ending.Index, archive.Path)); break;
    default: context.Out.Problem(say(L"Not enough memory to plan the import.", L"内存不足，无法预演导入。")); break;
  }
  context.Worsen(ExitStatus::kCannotRun);
}

void RunPlan(const PlanOptions& options, KitContext& context) {
  const NamedArchive archive = NameArchive(platform::TextFromUtf8(options.Archive));
  const Workspace* folders = WorkspaceOf(archive, context);
  if (folders == nullptr) return;
  const ImportRequest request{archive.Path, folders->ImportDir};
  PlanRows planned;
  const ImportEnding ending = PlanImport(request, planned);
  const std::optional<Why> ended = EndingWhy(context.Say, ending.Why);
  if (!ended) {
    TellFailure(ending, archive, request, options.Json, context);
    return;
  }
  std::vector<PlanRow>& rows = planned.Rows;
  if (!ending.File.empty()) {
    // A file that ends the run has passed the number check, so its number is its entry.
    const std::optional<std::int64_t> number = ImportEntryNumber(ending.File);
    rows.push_back({ending.File, Action::kEndRun,
                    number ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(*number)) : std::nullopt,
                    SkipReason::kDirectory, ending.Why, std::nullopt});
  }
  if (options.Json) {
    WritePlanJson(archive, request, rows, ending, *ended, context);
  } else {
    PrintPlan(archive, request, rows, ending, context);
  }
  const bool endsEarly = ending.Why != Reason::kFinished && ending.Why != Reason::kNoFiles;
  if (planned.RefusedANumber || endsEarly) context.Worsen(ExitStatus::kFoundProblems);
}

}  // namespace

void AddPlanCommand(CLI::App& app, KitContext& context) {
  auto options = std::make_shared<PlanOptions>();
  const Words& say = context.Say;
  CLI::App* command = app.add_subcommand(
      "plan", Utf8(say(L"Show what ldporter's import would do with the files in Import/<name>, writing nothing",
                       L"显示 ldporter 导入 Import/<名称> 中的文件时会做什么，不写入任何内容")));
  AddArchiveArgument(*command, options->Archive, say);
  AddJsonFlag(*command, options->Json, say);
  command->callback([options, &context] { RunPlan(*options, context); });
}

}  // namespace ldporter::kit

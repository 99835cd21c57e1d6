#include "kit/plan_command.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "archive/import.h"
#include "archive/import_file_name.h"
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

struct PlanRow {
  std::wstring File;
  Action Act = Action::kInPlace;
  std::optional<std::uint32_t> Entry;
  std::optional<Why> Reason;   // for skip and end_run
  std::optional<Placed> Data;  // for in_place and append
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

// The rows of the plan in the order the import takes the files.
class PlanRows final : public ImportReporter {
 public:
  explicit PlanRows(const Words& say) : say_(say) {}

  void FileSkipped(const std::wstring& name, SkipReason reason) override {
    Rows.push_back({name, Action::kSkip, std::nullopt, SkipWhy(say_, reason), std::nullopt});
    if (reason == SkipReason::kNoSuchEntry) RefusedANumber = true;
  }

  void FileImported(const ImportedFile& file) override {
    const Action action = file.Placement.Where == Placement::kInPlace ? Action::kInPlace : Action::kAppend;
    const Placed placed{file.Compressed, file.Placement.Record.StoredSize, SlotSize(file.Old), file.Placement.Position};
    Rows.push_back({file.Name, action, file.Entry, std::nullopt, placed});
  }

  std::vector<PlanRow> Rows;
  bool RefusedANumber = false;  // a file whose number lies outside the table

 private:
  const Words& say_;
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

template <class T>
nlohmann::json OrNull(const std::optional<T>& value) {
  return value ? nlohmann::json(*value) : nlohmann::json();
}

nlohmann::json RowAsJson(const PlanRow& row) {
  const std::optional<Placed>& data = row.Data;
  return {{"file", platform::TextToUtf8(row.File)},
          {"entry", OrNull(row.Entry)},
          {"action", ActionKey(row.Act)},
          {"reason", row.Reason ? nlohmann::json(row.Reason->Key) : nlohmann::json()},
          {"compressed", data ? nlohmann::json(data->Compressed) : nlohmann::json()},
          {"stored_size", data ? nlohmann::json(data->StoredSize) : nlohmann::json()},
          {"slot_size", data ? nlohmann::json(data->SlotSize) : nlohmann::json()},
          {"offset", data ? nlohmann::json(data->Offset) : nlohmann::json()}};
}

nlohmann::json PlanAsJson(const NamedArchive& archive, const ImportRequest& request, const std::vector<PlanRow>& rows,
                          const ImportEnding& ending, const Why& ended) {
  nlohmann::json files = nlohmann::json::array();
  for (const PlanRow& row : rows) files.push_back(RowAsJson(row));
  return {{"archive", platform::TextToUtf8(archive.Path)},
          {"import_dir", platform::TextToUtf8(request.ImportDir)},
          {"files", std::move(files)},
          {"growth", ending.Growth},
          {"ending", ended.Key}};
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

void PrintRows(const std::vector<PlanRow>& rows, const Words& say, const KitOutput& out) {
  TextTable table({say(L"file", L"文件"), say(L"entry", L"条目"), say(L"action", L"操作"), say(L"compressed", L"压缩"),
                   say(L"stored", L"存储大小"), say(L"slot", L"原槽大小"), say(L"offset", L"偏移"),
                   say(L"reason", L"原因")});
  for (const PlanRow& row : rows) {
    const std::wstring entry = row.Entry ? std::to_wstring(*row.Entry) : L"-";
    if (!row.Data) {
      table.Add({row.File, entry, ActionWords(say, row), L"-", L"-", L"-", L"-", row.Reason->Text});
      continue;
    }
    const Placed& data = *row.Data;
    table.Add({row.File, entry, ActionWords(say, row), data.Compressed ? say(L"yes", L"是") : say(L"no", L"否"),
               std::to_wstring(data.StoredSize), std::to_wstring(data.SlotSize), std::to_wstring(data.Offset), L"-"});
  }
  table.Print(out);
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
                         {rows.back().File, rows.back().Reason->Text}));
  }
  context.Out.Line(
      say(L"Import would write {} into {} ({} in place, {} appended) and pass over {}; the archive would grow by {}.",
          L"导入会将 {} 个文件写入 {}（原位 {} 个，追加 {} 个），跳过 {} 个；存档将增长 {} 字节。",
          {say.Counted(inPlace + appended, L"file", L"files"), archive.FileName, std::to_wstring(inPlace),
           std::to_wstring(appended), std::to_wstring(skipped), say.Counted(ending.Growth, L"byte", L"bytes")}));
}

// The archive cannot be opened for writing now: the import would fail before its first
// file. Why, and what to do.
void TellNotWritable(const NamedArchive& archive, KitContext& context) {
  const Words& say = context.Say;
  if (platform::IsReadOnly(archive.Path)) {
    context.Out.Problem(
        say(L"Import would fail now: {} is read-only, so it cannot be opened for writing. Clear its "
            L"read-only attribute (Properties, or attrib -r) and run again.",
            L"导入现在会失败：{} 是只读文件，无法以写入方式打开。请清除它的只读属性（在“属性”中，或用 "
            L"attrib -r），然后再运行。",
            {archive.Path}));
  } else {
    context.Out.Problem(
        say(L"Import would fail now: {} cannot be opened for writing. Another program, such as the "
            L"game, has it open, or you may not write to it. Close the game and run again.",
            L"导入现在会失败：无法以写入方式打开 {}。可能有其他程序（例如游戏）正打开着它，或者你没有写入"
            L"它的权限。请关闭游戏，然后再运行。",
            {archive.Path}));
  }
  context.Worsen(ExitStatus::kCannotRun);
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
  PlanRows planned(context.Say);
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
                    number ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(*number)) : std::nullopt, ended,
                    std::nullopt});
  }
  if (options.Json) context.Out.Json(PlanAsJson(archive, request, rows, ending, *ended));
  if (ending.Why == Reason::kArchiveNotWritable) {
    TellNotWritable(archive, context);
    return;
  }
  if (!options.Json) PrintPlan(archive, request, rows, ending, context);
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

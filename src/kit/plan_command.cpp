/*
 * Adds the plan command, which asks PlanImport what an import would do and shows the answer as a
 * table or as JSON. RunPlan finds the archive and its folders, lets an ImportRows gather the rows,
 * adds the ending to them, and only then looks for mistaken files and prints. An ending for which
 * EndingWhy has no words goes to TellPlanFailure instead. An archive that cannot be written to is
 * told by TellNotWritable, in either mode.
 */
#include "kit/plan_command.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "archive/import.h"
#include "front/mistaken_files.h"
#include "kit/import_words.h"
#include "kit/json_writer.h"
#include "kit/kit_archive.h"
#include "kit/kit_options.h"
#include "kit/kit_table.h"
#include "platform/platform.h"

namespace ldporter::kit {
namespace {

// Filled by the parser while it reads the command line, and read by RunPlan when the command's
// callback runs.
struct PlanOptions {
  std::string Archive;
  bool Json = false;
};

void WritePlanJson(const NamedArchive& archive, const ImportRequest& request, const std::vector<PlanRow>& rows,
                   const std::vector<std::wstring>& ignored, const ImportEnding& ending, const Why& ended,
                   const KitContext& context) {
  // The members are written in alphabetical order, which is also how nlohmann::json orders the
  // keys of its own objects by default.
  JsonWriter json(context.Out);
  json.BeginObject();
  json.Member("archive", platform::TextToUtf8(archive.Path));
  json.Member("ending", ended.Key);
  json.BeginArray("files");
  for (const PlanRow& row : rows) WriteRowJson(json, row);
  json.EndArray();
  json.Member("growth", ending.Growth);
  json.Key("ignored");
  json.Value(IgnoredAsJson(ignored));
  json.Member("import_dir", platform::TextToUtf8(request.ImportDir));
  json.EndObject();
}

// The cells of a row of the text, given to `use`: once to measure the columns, once to
// write the row.
template <class Use>
void WithCells(const PlanRow& row, const Words& say, Use use) {
  const std::wstring action = ActionWords(say, row.Act);
  const TableCell entry = row.Entry ? TableCell(*row.Entry) : TableCell(L"-");
  // A row without Data has to carry a Reason, since it is read here unchecked. Both branches give
  // eight cells, with the reason last, and must stay in step with PlanColumnTitles.
  if (!row.Data) {
    // The cells belong to a temporary list that ends with this call, so `use` must not keep a
    // reference to them.
    use({row.File, entry, action, L"-", L"-", L"-", L"-", row.Reason->Text});
    return;
  }
  const Placed& data = *row.Data;
  use({row.File, entry, action, YesOrNo(say, data.Compressed), data.StoredSize, data.SlotSize, data.Offset, L"-"});
}

void PrintRows(const std::vector<PlanRow>& rows, const Words& say, const KitOutput& out) {
  std::vector<TextTable::Column> columns;
  for (std::wstring& title : PlanColumnTitles(say)) columns.push_back({std::move(title), 0});
  for (const PlanRow& row : rows) {
    WithCells(row, say, [&columns](std::initializer_list<TableCell> cells) { WidenColumns(columns, cells); });
  }
  // The columns are moved away here, so each row has to be measured before this point.
  TextTable table(out, std::move(columns));
  for (const PlanRow& row : rows) {
    WithCells(row, say, [&table](std::initializer_list<TableCell> cells) { table.Row(cells); });
  }
}

// The archive cannot be opened for writing now: the import would fail before its first
// file. Why, and what to do.
void TellNotWritable(const NamedArchive& archive, KitContext& context) {
  const Words& say = context.Say;
  // Read-only is tested first because it has a remedy of its own; for what remains the cause is
  // not known, so the other message names both an open file and missing rights.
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

void RunPlan(const PlanOptions& options, KitContext& context) {
  const NamedArchive archive = NameArchive(platform::TextFromUtf8(options.Archive));
  const Workspace* folders = WorkspaceOf(archive, context);
  if (folders == nullptr) return;
  const ImportRequest request{archive.Path, folders->ImportDir};
  ImportRows planned(context.Say);
  const ImportEnding ending = PlanImport(request, planned);
  // No value means there is no plan to show, so neither the table nor the JSON of WritePlanJson is
  // written.
  const std::optional<Why> ended = EndingWhy(context.Say, ending.Why);
  if (!ended) {
    TellPlanFailure(ending, archive, request, options.Json, context);
    return;
  }
  planned.AddEnding(ending, *ended);
  const std::vector<PlanRow>& rows = planned.Rows;
  const std::vector<std::wstring> ignored = MistakenFiles(request.ImportDir);
  if (options.Json) WritePlanJson(archive, request, rows, ignored, ending, *ended, context);
  // With JSON the document is already out, carrying the ending, and the problem is told besides.
  // In text mode the message replaces the table, the warnings and the summary.
  if (ending.Why == ImportEnding::Reason::kArchiveNotWritable) {
    TellNotWritable(archive, context);
    return;
  }
  if (!options.Json) {
    if (!rows.empty()) PrintRows(rows, context.Say, context.Out);
    PrintFolderWarnings(rows, ignored, context);
    PrintPlanSummary(archive, request, rows, ending, context);
  }
  // Outside the text branch, so a refused number or an early end sets the exit status with JSON as
  // well.
  if (planned.RefusedANumber || EndsEarly(ending)) context.Worsen(ExitStatus::kFoundProblems);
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
  // The callback runs after this function has returned. Its copy of the shared pointer keeps alive
  // the fields the parser writes to, while `context` is held by reference and has to outlive the
  // parsing.
  command->callback([options, &context] { RunPlan(*options, context); });
}

}  // namespace ldporter::kit

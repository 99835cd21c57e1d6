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
#include "kit/kit_archive.h"
#include "kit/kit_options.h"
#include "kit/kit_table.h"
#include "platform/platform.h"

namespace ldporter::kit {
namespace {

struct PlanOptions {
  std::string Archive;
  bool Json = false;
};

nlohmann::json PlanAsJson(const NamedArchive& archive, const ImportRequest& request, const std::vector<PlanRow>& rows,
                          const std::vector<std::wstring>& ignored, const ImportEnding& ending, const Why& ended) {
  nlohmann::json files = nlohmann::json::array();
  for (const PlanRow& row : rows) files.push_back(RowAsJson(row));
  return {{"archive", platform::TextToUtf8(archive.Path)},
          {"import_dir", platform::TextToUtf8(request.ImportDir)},
          {"files", std::move(files)},
          {"ignored", IgnoredAsJson(ignored)},
          {"growth", ending.Growth},
          {"ending", ended.Key}};
}

void PrintRows(const std::vector<PlanRow>& rows, const Words& say, const KitOutput& out) {
  TextTable table(PlanColumnTitles(say));
  for (const PlanRow& row : rows) table.Add(PlanCells(say, row));
  table.Print(out);
}

void RunPlan(const PlanOptions& options, KitContext& context) {
  const NamedArchive archive = NameArchive(platform::TextFromUtf8(options.Archive));
  const Workspace* folders = WorkspaceOf(archive, context);
  if (folders == nullptr) return;
  const ImportRequest request{archive.Path, folders->ImportDir};
  ImportRows planned(context.Say);
  const ImportEnding ending = PlanImport(request, planned);
  const std::optional<Why> ended = EndingWhy(context.Say, ending.Why);
  if (!ended) {
    TellPlanFailure(ending, archive, request, options.Json, context);
    return;
  }
  planned.AddEnding(ending, *ended);
  const std::vector<PlanRow>& rows = planned.Rows;
  const std::vector<std::wstring> ignored = MistakenFiles(request.ImportDir);
  if (options.Json) {
    context.Out.Json(PlanAsJson(archive, request, rows, ignored, ending, *ended));
  } else {
    if (!rows.empty()) PrintRows(rows, context.Say, context.Out);
    PrintFolderWarnings(rows, ignored, context);
    PrintPlanSummary(archive, request, rows, ending, context);
  }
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
  command->callback([options, &context] { RunPlan(*options, context); });
}

}  // namespace ldporter::kit

#include "kit/import_words.h"

#include <nlohmann/json.hpp>

#include "kit/json_or_null.h"
#include "platform/platform.h"

namespace ldporter::kit {
namespace {

using Reason = ImportEnding::Reason;

}  // namespace

const char* ActionKey(Action action) {
  switch (action) {
    case Action::kInPlace: return "in_place";
    case Action::kAppend: return "append";
    case Action::kSkip: return "skip";
    case Action::kEndRun: return "end_run";
  }
  return "";
}

nlohmann::json IgnoredAsJson(const std::vector<std::wstring>& ignored) {
  nlohmann::json names = nlohmann::json::array();
  for (const std::wstring& name : ignored) names.push_back(platform::TextToUtf8(name));
  return names;
}

void PrintFolderWarnings(const std::vector<PlanRow>& rows, const std::vector<std::wstring>& ignored,
                         const KitContext& context) {
  for (const std::wstring& line : FolderWarnings(context.Say, rows, ignored)) context.Out.Line(line);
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

void PrintPlanSummary(const NamedArchive& archive, const ImportRequest& request, const std::vector<PlanRow>& rows,
                      const ImportEnding& ending, const KitContext& context) {
  for (const std::wstring& line : PlanSummary(context.Say, archive.FileName, request.ImportDir, rows, ending)) {
    context.Out.Line(line);
  }
}

void TellPlanFailure(const ImportEnding& ending, const NamedArchive& archive, const ImportRequest& request, bool json,
                     KitContext& context) {
  if (ending.Why == Reason::kArchiveInUse) {
    TellInUse(archive, json, context);
    return;
  }
  context.Out.Problem(DescribeImportFailure(context.Say, ending, archive.Path, request.ImportDir, false));
  context.Worsen(ExitStatus::kCannotRun);
}

}  // namespace ldporter::kit

/*
 * Turns import rows and endings into what the user gets: JSON objects with stable keys, printed
 * lines, or a problem with its exit status. The wording comes from functions that return text in
 * the user's language, and the code here sends it to the context's output. The import command uses
 * these functions both for its plan and for the run that follows.
 */
#include "kit/import_words.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <type_traits>

#include "kit/json_writer.h"
#include "platform/platform.h"

namespace ldporter::kit {
namespace {

using Reason = ImportEnding::Reason;

}  // namespace

// These strings are part of the JSON output, so changing one breaks its readers. The last return
// is only for a value outside the enumeration.
const char* ActionKey(Action action) {
  switch (action) {
    case Action::kInPlace: return "in_place";
    case Action::kAppend: return "append";
    case Action::kSkip: return "skip";
    case Action::kEndRun: return "end_run";
  }
  return "";
}

// Starts as an explicit array so that no names give [] and not null, which a default nlohmann
// value would be.
nlohmann::json IgnoredAsJson(const std::vector<std::wstring>& ignored) {
  nlohmann::json names = nlohmann::json::array();
  for (const std::wstring& name : ignored) names.push_back(platform::TextToUtf8(name));
  return names;
}

void PrintFolderWarnings(const std::vector<PlanRow>& rows, const std::vector<std::wstring>& ignored,
                         const KitContext& context) {
  for (const std::wstring& line : FolderWarnings(context.Say, rows, ignored)) context.Out.Line(line);
}

void WriteRowJson(JsonWriter& json, const PlanRow& row, const char* outcome) {
  // A field of the row's data, or nothing when it has none.
  const auto placed = [&data = row.Data](auto member) {
    using Field = std::remove_cvref_t<decltype((*data).*member)>;
    // Data is tested before it is read through; the optional lets the members below be written for
    // rows with and without data alike.
    return data ? std::optional<Field>((*data).*member) : std::nullopt;
  };
  json.BeginObject();
  json.Member("action", ActionKey(row.Act));
  json.Member("compressed", placed(&Placed::Compressed));
  json.Member("empties_entry", EmptiesAnEntry(row));
  json.Member("entry", row.Entry);
  json.Member("file", platform::TextToUtf8(row.File));
  json.Member("offset", placed(&Placed::Offset));
  // Without an outcome the key is left out altogether, whereas a missing reason keeps its key and
  // passes null.
  if (outcome != nullptr) json.Member("outcome", outcome);
  json.Member("reason", row.Reason ? row.Reason->Key : nullptr);
  json.Member("slot_size", placed(&Placed::SlotSize));
  json.Member("stored_size", placed(&Placed::StoredSize));
  json.EndObject();
}

void PrintPlanSummary(const NamedArchive& archive, const ImportRequest& request, const std::vector<PlanRow>& rows,
                      const ImportEnding& ending, const KitContext& context) {
  for (const std::wstring& line : PlanSummary(context.Say, archive.FileName, request.ImportDir, rows, ending)) {
    context.Out.Line(line);
  }
}

// Also serves a run's failures, through TellRunFailure. An archive in use is left wholly to
// TellInUse, so nothing more is printed for it here.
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

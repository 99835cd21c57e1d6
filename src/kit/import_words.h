// What import does with each file of Import/<name>, as ldkit tells it: the rows' stable
// JSON names, and the plan's warnings and summary printed.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "archive/import.h"
#include "front/import_rows.h"
#include "kit/kit_archive.h"
#include "kit/kit_command.h"

namespace ldporter::kit {

const char* ActionKey(Action action);

class JsonWriter;

// A row as a JSON object, written: action, compressed, empties_entry, entry, file, offset,
// and with `outcome` (an import's) that, reason, slot_size, stored_size.
void WriteRowJson(JsonWriter& json, const PlanRow& row, const char* outcome = nullptr);

// The names as JSON strings.
nlohmann::json IgnoredAsJson(const std::vector<std::wstring>& ignored);

// The warnings of a folder before its import: the files that look put there by mistake
// (see MistakenFiles), and each empty file that empties an entry.
void PrintFolderWarnings(const std::vector<PlanRow>& rows, const std::vector<std::wstring>& ignored,
                         const KitContext& context);

// The lines that sum up a plan: where the run would end, and what it would write.
void PrintPlanSummary(const NamedArchive& archive, const ImportRequest& request, const std::vector<PlanRow>& rows,
                      const ImportEnding& ending, const KitContext& context);

// Why the plan could not be made, told, for the endings that have no Why (an archive in
// use as TellInUse tells it, with its document when `json`).
void TellPlanFailure(const ImportEnding& ending, const NamedArchive& archive, const ImportRequest& request, bool json,
                     KitContext& context);

}  // namespace ldporter::kit

// What import does with each file of Import/<name>, as its plan and its run tell it: the
// rows, their stable JSON names, and the words of the plan's summary.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "archive/import.h"
#include "kit/kit_archive.h"
#include "kit/kit_command.h"

namespace ldporter::kit {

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

// The endings that a plan or a run tells as its outcome; nothing for those that mean it
// could not be made at all.
std::optional<Why> EndingWhy(const Words& say, ImportEnding::Reason reason);

const char* ActionKey(Action action);
std::wstring ActionWords(const Words& say, Action action);

// The rows in the order the import takes the files.
class ImportRows final : public ImportReporter {
 public:
  explicit ImportRows(const Words& say) : say_(say) {}

  void FileSkipped(const std::wstring& name, SkipReason reason) override;
  void FileImported(const ImportedFile& file) override;

  // The row of the file that ends the run, if one does, after the others.
  void AddEnding(const ImportEnding& ending, const Why& ended);

  std::vector<PlanRow> Rows;
  bool RefusedANumber = false;  // a file whose number lies outside the table

 private:
  const Words& say_;
};

// Whether the row's file is empty and takes the place of an entry's data.
bool EmptiesAnEntry(const PlanRow& row);

// A row's keys in JSON: file, entry, action, reason, compressed, stored_size, slot_size,
// offset, empties_entry.
nlohmann::json RowAsJson(const PlanRow& row);

// The names as JSON strings.
nlohmann::json IgnoredAsJson(const std::vector<std::wstring>& ignored);

// The warnings of a folder before its import: the files that look put there by mistake
// (see MistakenFiles), and each empty file that empties an entry.
void PrintFolderWarnings(const std::vector<PlanRow>& rows, const std::vector<std::wstring>& ignored,
                         const KitContext& context);

// How an import that ran or would run ended early: a file named no entry, or the run ended
// before the last file.
bool EndsEarly(const ImportEnding& ending);

// How the summary words its numbers of files and bytes: with their nouns in the singular
// for one ("1 file"), as ldkit plan does, or always in the plural, as ldkit import's preview.
enum class SummaryNouns { kCounted, kPlural };

// The lines that sum up a plan: where the run would end, and what it would write.
void PrintPlanSummary(const NamedArchive& archive, const ImportRequest& request, const std::vector<PlanRow>& rows,
                      const ImportEnding& ending, SummaryNouns nouns, const KitContext& context);

// Why the plan could not be made, told, for the endings that have no Why (an archive in
// use as TellInUse tells it, with its document when `json`).
void TellPlanFailure(const ImportEnding& ending, const NamedArchive& archive, const ImportRequest& request, bool json,
                     KitContext& context);

}  // namespace ldporter::kit

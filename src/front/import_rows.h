// What import does with each file of Import/<name>, as its plan and its run tell it: the
// rows in the order the import takes the files, and the sentences that sum them up, the
// same from every front end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/import.h"
#include "front/words.h"

namespace ldporter {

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

// The plan's table: its column titles, and a row's cells ("-" where it has none).
std::vector<std::wstring> PlanColumnTitles(const Words& say);
std::vector<std::wstring> PlanCells(const Words& say, const PlanRow& row);

// Whether the row's file is empty and takes the place of an entry's data.
bool EmptiesAnEntry(const PlanRow& row);

// How an import that ran or would run ended early: a file named no entry, or the run ended
// before the last file.
bool EndsEarly(const ImportEnding& ending);

// The warnings of a folder before its import: the files that look put there by mistake
// (see MistakenFiles), and each empty file that empties an entry.
std::vector<std::wstring> FolderWarnings(const Words& say, const std::vector<PlanRow>& rows,
                                         const std::vector<std::wstring>& ignored);

// The sentences that sum up a plan: where the run would end, and what it would write.
std::vector<std::wstring> PlanSummary(const Words& say, std::wstring_view archiveFileName, std::wstring_view importDir,
                                      const std::vector<PlanRow>& rows, const ImportEnding& ending);

// The sentences that tell how a run went: where it ended early, and what it wrote.
std::vector<std::wstring> ImportOutcome(const Words& say, std::wstring_view archiveFileName,
                                        const std::vector<PlanRow>& taken, const ImportEnding& ending,
                                        const Why& ended);

// "Importing: 3 of 10 files", for the progress of a run.
std::wstring DescribeImportProgress(const Words& say, std::uint64_t done, std::uint64_t total);

// Why a plan (or, with `ran`, a run) could not be made at all, for the endings that have
// no Why: the archive or the folder missing, its index, another program holding it, memory.
std::wstring DescribeImportFailure(const Words& say, const ImportEnding& ending, std::wstring_view archivePath,
                                   std::wstring_view importDir, bool ran);

}  // namespace ldporter

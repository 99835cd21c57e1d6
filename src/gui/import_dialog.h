// Before an import: its plan, made by import's own decision without writing anything, shown
// in a dialog (each file's row, the folder's warnings, the summary) with a box to back the
// archive up first, and Import or Cancel.
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>

#include "front/words.h"
#include "gui/import_job.h"

namespace ldporter::gui {

struct ImportChoice {
  bool BackUpFirst = false;
  std::size_t Files = 0;  // the files the plan takes or passes over
};

struct ImportTarget {
  std::wstring ArchivePath;
  std::wstring ArchiveFileName;
  std::wstring ImportDir;
};

struct ImportAnswer {
  std::optional<ImportChoice> Choice;  // nothing when the user cancels or there is a problem
  std::wstring Problem;                // why the plan could not be made, to be told
};

// Shows the plan and asks; tells the problem instead when the plan could not be made.
ImportAnswer AskToImport(HWND owner, const Words& say, const ImportTarget& target, ImportPlan plan);

}  // namespace ldporter::gui

// ldporter's words for what import does: a line for each file taken into the archive or
// refused for its number, and the run's ending.
#pragma once

#include <string>

#include "archive/import.h"

namespace ldporter {

class ImportConsole final : public ImportReporter {
 public:
  explicit ImportConsole(std::wstring archiveFileName) : archiveFileName_(std::move(archiveFileName)) {}

  void FileSkipped(const std::wstring& name, SkipReason reason) override;
  void FileImported(const ImportedFile& file) override;
  void Ended(const ImportEnding& ending) const;

 private:
  std::wstring archiveFileName_;
};

}  // namespace ldporter

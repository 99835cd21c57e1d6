// ldporter's words for what export does: a line for each entry file as it is written, a
// line for each texture that could not be, and the run's ending.
#pragma once

#include <string>

#include "archive/export.h"

namespace ldporter {

class ExportConsole final : public ExportReporter {
 public:
  explicit ExportConsole(std::wstring archiveFileName) : archiveFileName_(std::move(archiveFileName)) {}

  void EntryExported(std::uint32_t entry, const std::wstring& path) override;
  void TextureFailed(TextureFailure failure) override;
  void Ended(const ExportEnding& ending) const;

 private:
  std::wstring archiveFileName_;
};

}  // namespace ldporter

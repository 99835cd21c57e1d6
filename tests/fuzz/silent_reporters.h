// Reporters for the fuzz targets of the operations: what the operations report is not what
// the targets check, so it is dropped.
#pragma once

#include <string>

#include "archive/export.h"
#include "archive/import.h"

namespace ldporter::fuzz {

class SilentExportReporter final : public ExportReporter {
 public:
  void EntryExported(std::uint32_t /*entry*/, const std::wstring& /*path*/) override {}
  void TextureFailed(TextureFailure /*failure*/) override {}
};

class SilentImportReporter final : public ImportReporter {
 public:
  void FileSkipped(const std::wstring& /*name*/, SkipReason /*reason*/) override {}
  void FileImported(const ImportedFile& /*file*/) override {}
};

}  // namespace ldporter::fuzz

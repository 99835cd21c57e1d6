#include "common/staged_file.h"

namespace ldporter {

std::optional<StagedFile> StagedFile::Create(std::wstring path, const std::wstring& permissionsOf) {
  const std::wstring temporaryPath = path + std::wstring(kTemporarySuffix);
  // A name left over by a run that was cut off, or put there by anyone else, is never
  // written through: it goes, and the file is made anew.
  platform::RemoveFile(temporaryPath);
  std::optional<platform::File> file = platform::File::Open(temporaryPath, platform::File::Mode::kCreateNew);
  if (!file) return std::nullopt;
  file->TakePermissionsOf(permissionsOf);
  return StagedFile(std::move(path), std::move(*file));
}

StagedFile::~StagedFile() {
  if (placed_) return;
  file_.reset();  // Windows removes no file that is open
  platform::RemoveFile(TemporaryPath());
}

bool StagedFile::Finish() {
  const bool flushed = file_->Flush();
  file_.reset();
  return flushed;
}

bool StagedFile::Place() {
  // Windows refuses to replace a read-only file, wine does not: neither replaces one here.
  if (TargetIsReadOnly() || !platform::RenameReplacing(TemporaryPath(), path_)) return false;
  placed_ = true;
  return true;
}

}  // namespace ldporter

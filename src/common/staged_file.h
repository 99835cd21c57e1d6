// A file written under a temporary name beside its own, and given its own name only once
// it is whole and on the disk: a write cut off part-way never looks like the file, and a
// file of that name is replaced only by a whole one.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/platform.h"

namespace ldporter {

class StagedFile {
 public:
  // Creates the temporary file (`path` and kTemporarySuffix) afresh, in place of anything
  // of that name left over by a run that was cut off, with the permissions of the file at
  // `permissionsOf` where there is one; nothing when it cannot be created.
  static std::optional<StagedFile> Create(std::wstring path, const std::wstring& permissionsOf);
  // The same with the permissions of the file it is to replace.
  static std::optional<StagedFile> Create(std::wstring path) {
    const std::wstring replaced = path;
    return Create(std::move(path), replaced);
  }

  StagedFile(StagedFile&& other) noexcept
      : path_(std::move(other.path_)), file_(std::move(other.file_)), placed_(std::exchange(other.placed_, true)) {}
  StagedFile& operator=(StagedFile&&) = delete;
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;
  // Removes the temporary file unless it has been placed.
  ~StagedFile();

  // The temporary file, open for writing until Finish.
  const platform::File& File() const { return *file_; }

  // Puts what was written on the disk and closes the file; false when the system could
  // not flush it.
  bool Finish();

  // Renames the finished file over `path`; false when it cannot, or `path` is a read-only
  // file, and `path` is then as it was.
  bool Place();

  // Whether `path` is a read-only file, which Place refuses to replace.
  bool TargetIsReadOnly() const { return platform::IsReadOnly(path_); }

  static constexpr std::wstring_view kTemporarySuffix = L".partial";

 private:
  StagedFile(std::wstring path, platform::File file) : path_(std::move(path)), file_(std::move(file)) {}
  std::wstring TemporaryPath() const { return path_ + std::wstring(kTemporarySuffix); }

  std::wstring path_;
  std::optional<platform::File> file_;
  bool placed_ = false;
};

}  // namespace ldporter

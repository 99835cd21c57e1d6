// What the import tests share: a folder holding archive A (LINKDATA_A_ENG.BIN) and its
// workspace, runs of import and export on it, and the archive bytes that a run should
// leave behind, worked out step by step from the bytes before it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "support/archive_builder.h"
#include "support/archive_edit.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"

namespace ldporter::testing {

inline constexpr const wchar_t* kCompressedInPlace = L" 中导入压缩文件 ";
inline constexpr const wchar_t* kCompressedAppended = L" 中添加压缩文件 ";
inline constexpr const wchar_t* kPlainInPlace = L" 中导入未压缩文件 ";
inline constexpr const wchar_t* kPlainAppended = L" 中添加未压缩文件 ";

// The name export gives entry n's file: 00042.data.
std::string EntryFileName(std::uint32_t entry);

// The line import prints for a file of archive A, with one of the four infixes above.
std::wstring ImportedLine(const wchar_t* infix, const std::string& foundName);

// A found name followed by one of import's messages about that file.
std::wstring FileMessage(const std::string& foundName, const wchar_t* message);

struct ImportFile {
  std::string Name;  // in Import/A
  Bytes Content;
};

class ImportWorkspace : public ::testing::Test {
 protected:
  const std::filesystem::path& Folder() const { return folder_.Path(); }
  std::filesystem::path ArchivePath() const { return Folder() / "LINKDATA_A_ENG.BIN"; }
  std::filesystem::path ImportDir() const { return Folder() / "Import" / "A"; }

  void WriteArchive(const Bytes& archive) const;
  Bytes Archive() const { return ReadFileBytes(ArchivePath()); }
  // Writes the file into Import/A, making the directory when missing.
  void PutImportFile(const ImportFile& file) const;

  // Runs `i 3` to its end.
  RunOutcome RunImport(const Restrictions& restrictions = {}) const;
  // What a run of import prints when it prints `text`: the text, then the wait for a key.
  std::string ImportOutput(const std::wstring& text) const;
  // Exports entry n of archive A (its file is replaced) and gives the file's content.
  std::optional<Bytes> ExportEntry(std::uint32_t entry) const;

 private:
  TempDir folder_;
};

}  // namespace ldporter::testing

// What the end-to-end tests of ldkit share: a fresh folder, ldkit run there in either
// language, and its JSON read back by a JSON parser.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/archive_builder.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"

namespace ldporter::testing {

enum class KitLanguage { kEnglish, kChinese };

class KitTest : public ::testing::Test {
 protected:
  const std::filesystem::path& Folder() const { return folder_.Path(); }
  std::filesystem::path ArchivePath() const { return Folder() / "LINKDATA_A_ENG.BIN"; }
  void WriteArchive(const Bytes& archive) const { WriteFileBytes(ArchivePath(), archive); }

  // ldkit with `arguments`, in `language`, in the folder.
  RunOutcome Kit(const std::vector<std::wstring>& arguments, KitLanguage language = KitLanguage::kEnglish) const;
  // How Kit starts ldkit, for a test that starts it otherwise.
  static Launch KitLaunch(KitLanguage language = KitLanguage::kEnglish);
  // ldporter of the same build, as RunProgram runs it.
  RunOutcome Ldporter(const std::vector<std::wstring>& arguments) const { return LdporterIn(Folder(), arguments); }
  // The same in another folder.
  static RunOutcome LdporterIn(const std::filesystem::path& folder, const std::vector<std::wstring>& arguments);

  // The bytes ldkit writes for `lines`, each followed by a line feed.
  static std::string Lines(const std::vector<std::wstring>& lines);

  // Standard output as JSON; a test failure when it is not one JSON document.
  static nlohmann::json Json(const RunOutcome& outcome);

  // Every file and folder below `folder` by its path from there ("/" between names, a
  // folder's with "/" at its end), with a file's bytes.
  static std::map<std::string, Bytes> Tree(const std::filesystem::path& folder);

 private:
  TempDir folder_;
};

}  // namespace ldporter::testing

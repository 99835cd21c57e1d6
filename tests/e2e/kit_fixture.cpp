#include "e2e/kit_fixture.h"

namespace ldporter::testing {

RunOutcome KitTest::Kit(const std::vector<std::wstring>& arguments, KitLanguage language) const {
  return RunProgram(arguments, Folder(), KitLaunch(language));
}

Launch KitTest::KitLaunch(KitLanguage language) {
  Launch launch;
  // Under wine, C gives an English user interface and zh_CN.UTF-8 a Chinese one.
  launch.Language = language == KitLanguage::kChinese ? "zh_CN.UTF-8" : TheProgram().UnderWine() ? "C" : "C.UTF-8";
  return launch;
}

RunOutcome KitTest::LdporterIn(const std::filesystem::path& folder, const std::vector<std::wstring>& arguments) {
  Launch launch;
  launch.Run = testing::Launch::Executable::kCompanion;
  return RunProgram(arguments, folder, launch);
}

std::string KitTest::Lines(const std::vector<std::wstring>& lines) {
  std::string bytes;
  for (const std::wstring& line : lines) bytes += TheProgram().ConsoleBytes(line + L"\n");
  return bytes;
}

nlohmann::json KitTest::Json(const RunOutcome& outcome) {
  nlohmann::json document = nlohmann::json::parse(outcome.Output, nullptr, /*allow_exceptions=*/false);
  EXPECT_FALSE(document.is_discarded()) << "not one JSON document: " << outcome.Output;
  return document;
}

std::map<std::string, Bytes> KitTest::Tree(const std::filesystem::path& folder) {
  std::map<std::string, Bytes> tree;
  for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string name = std::filesystem::relative(item.path(), folder).generic_string();
    if (item.is_directory()) {
      tree[name + "/"] = {};
    } else {
      tree[name] = ReadFileBytes(item.path());
    }
  }
  return tree;
}

}  // namespace ldporter::testing

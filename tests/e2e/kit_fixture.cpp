/*
 * Starts ldkit for the end-to-end tests in the fixture's own folder and prepares both sides of a
 * comparison: expected lines go through the program's console encoding, and JSON output goes
 * through a parser.
 */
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

RunOutcome KitTest::Ldporter(const std::vector<std::wstring>& arguments) const {
  Launch launch;
  launch.Run = testing::Launch::Executable::kCompanion;
  return RunProgram(arguments, Folder(), launch);
}

std::string KitTest::Lines(const std::vector<std::wstring>& lines) {
  std::string bytes;
  for (const std::wstring& line : lines) bytes += TheProgram().ConsoleBytes(line + L"\n");
  return bytes;
}

nlohmann::json KitTest::Json(const RunOutcome& outcome) {
  // A parse error gives a discarded value instead of an exception; the check below is not fatal,
  // so the caller still gets that value back.
  nlohmann::json document = nlohmann::json::parse(outcome.Output, nullptr, /*allow_exceptions=*/false);
  EXPECT_FALSE(document.is_discarded()) << "not one JSON document: " << outcome.Output;
  return document;
}

}  // namespace ldporter::testing

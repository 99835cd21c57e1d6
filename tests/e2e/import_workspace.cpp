/*
 * Sets up a test's folder with an archive and import files, runs the program's import or export on
 * it, and builds the exact text those runs should print. RunImport's output is meant to be
 * compared with ImportOutput, and ExportEntry reads an entry back through the program itself
 * rather than by parsing the archive.
 */
#include "e2e/import_workspace.h"

namespace ldporter::testing {
namespace {

std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

}  // namespace

std::string EntryFileName(std::uint32_t entry) {
  std::string digits = std::to_string(entry);
  // Pads to five digits: entry 7 gets four zeros and gives 00007.data. The test on the size keeps
  // 5 - size from wrapping for longer numbers, which stay whole.
  if (digits.size() < 5) digits.insert(0, 5 - digits.size(), '0');
  return digits + ".data";
}

std::wstring ImportedLine(const wchar_t* infix, const std::string& foundName) {
  return std::wstring(L"向 LINKDATA_A_ENG.BIN") + infix + Wide(foundName) + L" 成功！\n";
}

std::wstring FileMessage(const std::string& foundName, const wchar_t* message) { return Wide(foundName) + message; }

void ImportWorkspace::WriteArchive(const Bytes& archive) const { WriteFileBytes(ArchivePath(), archive); }

void ImportWorkspace::PutImportFile(const ImportFile& file) const {
  std::filesystem::create_directories(ImportDir());
  WriteFileBytes(ImportDir() / file.Name, file.Content);
}

RunOutcome ImportWorkspace::RunImport(const Restrictions& restrictions) const {
  return RunProgram({L"i", L"3"}, Folder(), restrictions);
}

std::string ImportWorkspace::ImportOutput(const std::wstring& text) const {
  return TheProgram().ConsoleBytes(text) + TheProgram().WaitPrompt();
}

std::optional<Bytes> ImportWorkspace::ExportEntry(std::uint32_t entry) const {
  const std::string number = std::to_string(entry);
  const RunOutcome outcome = RunProgram({L"e", L"3", Wide(number), Wide(number)}, Folder());
  const std::string name = EntryFileName(entry);
  const std::wstring printed = TheProgram().PrintedPath(L"Extracted/A/" + Wide(name));
  // The printed line decides whether the export counts as done. Any other output records a failure
  // and gives nullopt, which compares unequal to whatever content the caller expects.
  if (outcome.Output != TheProgram().ConsoleBytes(L"从 LINKDATA_A_ENG.BIN 中导出文件 " + printed + L" 成功！\n")) {
    ADD_FAILURE() << "export of entry " << entry << " printed: " << outcome.Output;
    return std::nullopt;
  }
  return ReadFileBytes(Folder() / "Extracted" / "A" / name);
}

}  // namespace ldporter::testing

#include "e2e/import_workspace.h"

#include <algorithm>

#include "common/little_endian.h"

namespace ldporter::testing {
namespace {

constexpr std::uint64_t kBlock = 2048;

std::uint64_t RoundUpToBlock(std::uint64_t size) { return (size + kBlock - 1) / kBlock * kBlock; }

std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

}  // namespace

std::string EntryFileName(std::uint32_t entry) {
  std::string digits = std::to_string(entry);
  if (digits.size() < 5) digits.insert(0, 5 - digits.size(), '0');
  return digits + ".data";
}

std::wstring ImportedLine(const wchar_t* infix, const std::string& foundName) {
  return std::wstring(L"向 LINKDATA_A_ENG.BIN") + infix + Wide(foundName) + L" 成功！\n";
}

std::wstring FileMessage(const std::string& foundName, const wchar_t* message) { return Wide(foundName) + message; }

ArchiveEdit& ArchiveEdit::Overwrite(std::uint64_t position, std::span<const std::uint8_t> data) {
  if (bytes_.size() < position + data.size()) bytes_.resize(position + data.size(), 0);
  std::ranges::copy(data, bytes_.begin() + static_cast<std::ptrdiff_t>(position));
  return *this;
}

std::int64_t ArchiveEdit::Append(std::span<const std::uint8_t> data, std::uint64_t position) {
  const std::uint64_t start = RoundUpToBlock(std::max<std::uint64_t>(bytes_.size(), position));
  bytes_.resize(start, 0);
  bytes_.insert(bytes_.end(), data.begin(), data.end());
  bytes_.resize(RoundUpToBlock(bytes_.size()), 0);
  return static_cast<std::int64_t>(start / kBlock);
}

ArchiveEdit& ArchiveEdit::SetRecord(std::uint32_t entry, BuiltRecord record) {
  Bytes fields(16);
  StoreLe64(&fields[0], static_cast<std::uint64_t>(record.Offset));
  StoreLe32(&fields[8], record.StoredSize);
  StoreLe32(&fields[12], record.UnpackedSize);
  return Overwrite(16 + 16 * std::uint64_t{entry}, fields);
}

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
  if (outcome.Output != TheProgram().ConsoleBytes(L"从 LINKDATA_A_ENG.BIN 中导出文件 " + printed + L" 成功！\n")) {
    ADD_FAILURE() << "export of entry " << entry << " printed: " << outcome.Output;
    return std::nullopt;
  }
  return ReadFileBytes(Folder() / "Extracted" / "A" / name);
}

}  // namespace ldporter::testing

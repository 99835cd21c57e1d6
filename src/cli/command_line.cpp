/*
 * Turns the argument list into a refusal or a filled command. The count is checked before the mode
 * is read, and the mode then picks the parser for the rest. Each parser returns at its first
 * failed check, so the order of the checks decides which refusal the user sees.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "common/decimal.h"
#include "common/workspace.h"

namespace ldporter {
namespace {

constexpr std::size_t kModePosition = 1;
constexpr std::size_t kArchivePosition = 2;
constexpr std::size_t kFirstPosition = 3;
constexpr std::size_t kLastPosition = 4;
constexpr std::size_t kTexturePosition = 5;

// Keywords are ASCII letters; other characters stay as they are.
std::wstring AsciiUpper(std::wstring_view text) {
  std::wstring upper(text);
  for (wchar_t& c : upper) {
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  }
  return upper;
}

CommandLine ParseExport(const std::vector<std::wstring>& arguments) {
  // The count includes the program path: `e 2 0 10` makes five arguments and passes, `e 2 0` makes
  // four and is refused. Past this line every index up to kLastPosition is in range.
  if (arguments.size() <= kLastPosition) return Refusal::kTooFewArguments;
  const std::optional<std::uint32_t> archiveIndex = ParseArchiveIndex(arguments[kArchivePosition]);
  if (!archiveIndex) return Refusal::kBadArchiveNumber;
  ExportCommand command;
  command.ArchiveIndex = *archiveIndex;
  // The count is tested first, so the optional argument is read only when it is there.
  command.WithTextures = arguments.size() > kTexturePosition && AsciiUpper(arguments[kTexturePosition]) == L"Y";
  command.First = ParseEntryNumber(arguments[kFirstPosition]);
  command.Last = ParseEntryNumber(arguments[kLastPosition]);
  if (command.First < 0 || command.Last < 0) return Refusal::kNegativeEntryNumber;
  return command;
}

CommandLine ParseImport(const std::vector<std::wstring>& arguments) {
  // Needs no count check of its own, since ParseCommandLine has already made sure of
  // kArchivePosition.
  const std::optional<std::uint32_t> archiveIndex = ParseArchiveIndex(arguments[kArchivePosition]);
  if (!archiveIndex) return Refusal::kBadArchiveNumber;
  return ImportCommand{*archiveIndex};
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::wstring>& arguments) {
  if (arguments.size() <= kArchivePosition) return Refusal::kUsage;
  const std::wstring mode = AsciiUpper(arguments[kModePosition]);
  if (mode == L"E") return ParseExport(arguments);
  if (mode == L"I") return ParseImport(arguments);
  return Refusal::kUsage;
}

std::int32_t ParseEntryNumber(std::wstring_view text) {
  // Clamped in 64 bits before narrowing: 3000000000 becomes 2147483647 instead of wrapping to a
  // negative number, which ParseExport would refuse.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(ReadDecimalPrefix(text).Value,
                                                            std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

}  // namespace ldporter

// Reading the command line: what the user asked for, or why it was refused. Nothing
// here prints or touches files, so every rule can be checked on its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ldporter {

struct ExportCommand {
  std::uint32_t ArchiveIndex = 0;
  std::int32_t First = 0;
  std::int32_t Last = 0;
  bool WithTextures = false;
  friend bool operator==(const ExportCommand&, const ExportCommand&) = default;
};

struct ImportCommand {
  std::uint32_t ArchiveIndex = 0;
  friend bool operator==(const ImportCommand&, const ImportCommand&) = default;
};

// Why a command line was refused, in the order the checks run.
enum class Refusal {
  kUsage,                // too few arguments, or a mode other than e or i
  kTooFewArguments,      // export without first and last entry numbers
  kBadArchiveNumber,     // not exactly one digit from 1 to 5
  kNegativeEntryNumber,  // first or last below zero
};

using CommandLine = std::variant<Refusal, ExportCommand, ImportCommand>;

// `arguments` holds the program path first, as the entry point received it.
CommandLine ParseCommandLine(const std::vector<std::wstring>& arguments);

// Leading white space, one optional sign, then decimal digits up to the first other
// character; no digits give 0, and values beyond 32 bits saturate.
std::int32_t ParseEntryNumber(std::wstring_view text);

}  // namespace ldporter

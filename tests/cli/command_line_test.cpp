/*
 * Runs ParseCommandLine over a table of argument lists and compares each result with the command
 * or the refusal that the row expects. The test body puts a program name before the row's
 * arguments, so the parser sees the list as a process would get it. The comparison takes in the
 * whole decision, and the printers below make a mismatch readable by field.
 */
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_name.h"

namespace ldporter {

// GoogleTest finds this by argument-dependent lookup, so it must stay outside the unnamed
// namespace. The archive shows as its index, one less than the number typed.
void PrintTo(const ExportCommand& r, std::ostream* os) {
  *os << "export archive " << r.ArchiveIndex << " entries " << r.First << ".." << r.Last
      << (r.WithTextures ? " with textures" : "");
}
void PrintTo(const ImportCommand& r, std::ostream* os) { *os << "import archive " << r.ArchiveIndex; }

namespace {

// The name lies in the base, so each row opens with inner braces of its own for it.
struct CommandLineCase : testing::NamedCase<CommandLineCase> {
  std::vector<std::wstring> Arguments;  // after the program path
  CommandLine Expected;
};

// Takes the archive's index, not the typed number: "5" is expected as 4. First and last are not
// put in order, as a row with 2147483647 and 0 shows.
ExportCommand Export(std::uint32_t index, std::int32_t first, std::int32_t last, bool textures = false) {
  return ExportCommand{index, first, last, textures};
}

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, GivesTheExpectedDecision) {
  const CommandLineCase& c = GetParam();
  std::vector<std::wstring> arguments{L"ldporter"};
  arguments.insert(arguments.end(), c.Arguments.begin(), c.Arguments.end());
  EXPECT_EQ(ParseCommandLine(arguments), c.Expected);
}

// Some rows break two rules at once to fix the order of the checks: "e 9" is too few arguments
// although 9 is no archive, and "e 9 -1 5" is a bad archive although -1 is negative. Entry numbers
// are read leniently, "7xyz" as 7 and "abc" as 0, while the archive must be exactly one digit from
// 1 to 5.
const CommandLineCase kCommandLineCases[] = {
    {{"NoArguments"}, {}, Refusal::kUsage},
    {{"ModeOnly"}, {L"e"}, Refusal::kUsage},
    {{"UnknownMode"}, {L"x", L"1", L"0", L"5"}, Refusal::kUsage},
    {{"EmptyMode"}, {L"", L"1", L"0", L"5"}, Refusal::kUsage},
    {{"ModeOfTwoLetters"}, {L"ee", L"1", L"0", L"5"}, Refusal::kUsage},
    {{"UpperCaseExport"}, {L"E", L"1", L"0", L"0"}, Export(0, 0, 0)},
    {{"LowerCaseExport"}, {L"e", L"1", L"0", L"0"}, Export(0, 0, 0)},
    {{"ExportWithoutNumbers"}, {L"e", L"3"}, Refusal::kTooFewArguments},
    {{"ExportWithoutLast"}, {L"e", L"3", L"0"}, Refusal::kTooFewArguments},
    {{"TooFewBeatsBadArchive"}, {L"e", L"9"}, Refusal::kTooFewArguments},
    {{"ArchiveCheckedBeforeNumbers"}, {L"e", L"9", L"-1", L"5"}, Refusal::kBadArchiveNumber},
    {{"ArchiveWithLeadingZero"}, {L"e", L"01", L"0", L"5"}, Refusal::kBadArchiveNumber},
    {{"ArchiveZero"}, {L"e", L"0", L"0", L"5"}, Refusal::kBadArchiveNumber},
    {{"ArchiveSix"}, {L"e", L"6", L"0", L"5"}, Refusal::kBadArchiveNumber},
    {{"ArchiveWithLeadingSpace"}, {L"e", L" 1", L"0", L"5"}, Refusal::kBadArchiveNumber},
    {{"ArchiveWithSign"}, {L"e", L"+1", L"0", L"5"}, Refusal::kBadArchiveNumber},
    {{"ArchiveFullWidthDigit"}, {L"e", L"１", L"0", L"5"}, Refusal::kBadArchiveNumber},
    {{"NegativeFirst"}, {L"e", L"5", L"-3", L"10"}, Refusal::kNegativeEntryNumber},
    {{"NegativeLast"}, {L"e", L"5", L"3", L"-10"}, Refusal::kNegativeEntryNumber},
    {{"NegativeZeroIsZero"}, {L"e", L"5", L"-0", L"10"}, Export(4, 0, 10)},
    {{"FirstWithoutDigits"}, {L"e", L"5", L"abc", L"10"}, Export(4, 0, 10)},
    {{"FirstWithTrailingText"}, {L"e", L"5", L"7xyz", L"10"}, Export(4, 7, 10)},
    {{"LeadingWhiteSpaceAndPlus"}, {L"e", L"2", L" \t+12", L"0013"}, Export(1, 12, 13)},
    {{"SpaceBetweenSignAndDigits"}, {L"e", L"2", L"- 5", L"1"}, Export(1, 0, 1)},
    {{"BeyondInt32Saturates"}, {L"e", L"2", L"99999999999", L"2147483648"}, Export(1, 2147483647, 2147483647)},
    {{"Int32MaxExactly"}, {L"e", L"2", L"2147483647", L"0"}, Export(1, 2147483647, 0)},
    {{"BelowInt32Saturates"}, {L"e", L"2", L"-99999999999", L"1"}, Refusal::kNegativeEntryNumber},
    {{"TexturesLowerY"}, {L"e", L"2", L"0", L"10", L"y"}, Export(1, 0, 10, true)},
    {{"TexturesUpperY"}, {L"e", L"2", L"0", L"10", L"Y"}, Export(1, 0, 10, true)},
    {{"TexturesYes"}, {L"e", L"2", L"0", L"10", L"yes"}, Export(1, 0, 10)},
    {{"TexturesN"}, {L"e", L"2", L"0", L"10", L"n"}, Export(1, 0, 10)},
    {{"ExtraExportArgumentsIgnored"}, {L"e", L"2", L"0", L"10", L"y", L"more"}, Export(1, 0, 10, true)},
    {{"ImportB"}, {L"i", L"4"}, ImportCommand{3}},
    {{"ImportUpperCase"}, {L"I", L"1"}, ImportCommand{0}},
    {{"ImportExtraArgumentsIgnored"}, {L"i", L"4", L"0", L"10", L"y"}, ImportCommand{3}},
    {{"ImportBadArchive"}, {L"i", L"7"}, Refusal::kBadArchiveNumber},
};

// Each row runs as a test of its own; GoogleTest rejects duplicate names within the suite.
INSTANTIATE_TEST_SUITE_P(Table, CommandLineTest, ::testing::ValuesIn(kCommandLineCases), testing::CaseName());

}  // namespace
}  // namespace ldporter

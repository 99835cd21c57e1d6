/*
 * Checks how a file name becomes an entry number: BaseName drops the extension, then
 * ImportEntryNumber must read all that is left as one decimal number, or give nothing.
 */
#include "archive/import_file_name.h"

#include <gtest/gtest.h>

#include <optional>

#include "support/case_name.h"

namespace ldporter {
namespace {

// Only the last dot cuts, so "12.5.data" keeps "12.5", which the table below expects to be refused
// as a number.
TEST(BaseNameTest, CutsAtTheLastDot) {
  EXPECT_EQ(BaseName(L"00012.data"), L"00012");
  EXPECT_EQ(BaseName(L"12.5.data"), L"12.5");
  EXPECT_EQ(BaseName(L"12"), L"12");
  EXPECT_EQ(BaseName(L".data"), L"");
  EXPECT_EQ(BaseName(L"12."), L"12");
}

// Stays an aggregate: the inner braces of each row fill the base, then the fields follow in order.
struct NameCase : testing::NamedCase<NameCase> {
  const wchar_t* FileName;
  // Empty when the name holds no number, which differs from a 0 that was read.
  std::optional<std::int64_t> Number;
};

class ImportEntryNumberTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ImportEntryNumberTest, ReadsTheWholeBaseName) {
  const NameCase& c = GetParam();
  EXPECT_EQ(ImportEntryNumber(c.FileName), c.Number);
}

// One past the largest 32-bit entry number, 4294967295, so a saturated result never equals a real
// entry.
constexpr std::int64_t kLimit = std::int64_t{1} << 32;

// The ideographic space stands in a literal of its own, since "\x300012" would be read as one
// hexadecimal escape.
const NameCase kNameCases[] = {
    {{"AsExportWritesIt"}, L"00012.data", 12},
    {{"WithoutLeadingZeros"}, L"12.data", 12},
    {{"Zero"}, L"00000.data", 0},
    {{"SixDigits"}, L"123456.data", 123456},
    {{"AnyExtension"}, L"7.DATA", 7},
    {{"PlusSign"}, L"+12.data", 12},
    {{"MinusSign"}, L"-1.data", -1},
    {{"MinusZero"}, L"-0.data", 0},
    {{"SpacesAround"}, L" 12 .data", 12},
    {{"TabsAndLineBreaksAround"}, L"\t\r\n12\v\f.data", 12},
    {{"LargestEntryNumber"}, L"4294967295.data", 4294967295},
    {{"BeyondThirtyTwoBitsSaturates"}, L"99999999999.data", kLimit},
    {{"FarBelowSaturates"}, L"-99999999999999999999999.data", -kLimit},
    {{"TrailingLetter"}, L"12a.data", std::nullopt},
    {{"DotInTheBaseName"}, L"12.5.data", std::nullopt},
    {{"Letters"}, L"x.data", std::nullopt},
    {{"Hidden"}, L".12.data", std::nullopt},
    {{"HiddenEvenWhenItReads"}, L".data", std::nullopt},
    {{"EmptyBaseName"}, L"", std::nullopt},
    {{"SpacesOnly"}, L"  .data", std::nullopt},
    {{"SignAlone"}, L"-.data", std::nullopt},
    {{"TwoSigns"}, L"+-12.data", std::nullopt},
    {{"SpaceBetweenSignAndDigits"}, L"- 12.data", std::nullopt},
    {{"SpaceInsideTheNumber"}, L"1 2.data", std::nullopt},
    {{"HexadecimalIsLetters"}, L"0x1F.data", std::nullopt},
    {{"FullWidthDigits"}, L"\xFF11\xFF12.data", std::nullopt},
    {{"IdeographicSpace"},
     L"\x3000"
     L"12.data",
     std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Table, ImportEntryNumberTest, ::testing::ValuesIn(kNameCases), testing::CaseName());

}  // namespace
}  // namespace ldporter
